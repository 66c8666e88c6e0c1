#pragma once

#include "gannet/actions/GNAmplitudeEffect.h"
#include "gannet/actions/GNGrid3DAction.h"

namespace gannet {

// Sideways waves: vertical waves move x with y, horizontal waves move y with the moved x.
class GNWaves : public GNGrid3DAction, public GNAmplitudeEffect {
public:
    GN_AMPLITUDE_EFFECT_ACCESSORS;

    GNWaves();
    ~GNWaves() override;

    // Autoreleased; null for a grid size the grid kind cannot have.
    static GNWaves* create(float duration, const GNSize& gridSize, uint32_t waves, float amplitude,
                           bool horizontal, bool vertical);

    using GNGrid3DAction::initWithDuration;
    virtual bool initWithDuration(float duration, const GNSize& gridSize, uint32_t waves, float amplitude,
                                  bool horizontal, bool vertical);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;

protected:
    uint32_t mWaves{};
    bool mHorizontal{};
    bool mVertical{};
};

} // namespace gannet
