#pragma once

#include "gannet/actions/GNAmplitudeEffect.h"
#include "gannet/actions/GNGrid3DAction.h"
#include "gannet/base/GNGeometry.h"

namespace gannet {

// Twirls the picture around a position, more the further a vertex lies from the grid centre.
class GNTwirl : public GNGrid3DAction, public GNAmplitudeEffect {
public:
    GN_AMPLITUDE_EFFECT_ACCESSORS;

    GNTwirl();
    ~GNTwirl() override;

    // Autoreleased; null for a grid size the grid kind cannot have.
    static GNTwirl* create(float duration, const GNSize& gridSize, const GNPoint& position, uint32_t twirls,
                           float amplitude);

    using GNGrid3DAction::initWithDuration;
    virtual bool initWithDuration(float duration, const GNSize& gridSize, const GNPoint& position,
                                  uint32_t twirls, float amplitude);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;

    const GNPoint& getPosition() const { return mPosition; }
    void setPosition(const GNPoint& position) { mPosition = position; }

protected:
    GNPoint mPosition{};
    uint32_t mTwirls{};
};

} // namespace gannet
