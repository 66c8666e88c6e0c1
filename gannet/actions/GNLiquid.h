#pragma once

#include "gannet/actions/GNAmplitudeEffect.h"
#include "gannet/actions/GNGrid3DAction.h"

namespace gannet {

// A liquid wobble of the inner vertices; the border stays in place.
class GNLiquid : public GNGrid3DAction, public GNAmplitudeEffect {
public:
    GN_AMPLITUDE_EFFECT_ACCESSORS;

    GNLiquid();
    ~GNLiquid() override;

    // Autoreleased; null for a grid size the grid kind cannot have.
    static GNLiquid* create(float duration, const GNSize& gridSize, uint32_t waves, float amplitude);

    using GNGrid3DAction::initWithDuration;
    virtual bool initWithDuration(float duration, const GNSize& gridSize, uint32_t waves, float amplitude);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;

protected:
    uint32_t mWaves{};
};

} // namespace gannet
