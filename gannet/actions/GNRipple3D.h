#pragma once

#include "gannet/actions/GNAmplitudeEffect.h"
#include "gannet/actions/GNGrid3DAction.h"
#include "gannet/base/GNGeometry.h"

namespace gannet {

// Concentric ripples around a position, fading towards the radius.
class GNRipple3D : public GNGrid3DAction, public GNAmplitudeEffect {
public:
    GN_AMPLITUDE_EFFECT_ACCESSORS;

    GNRipple3D();
    ~GNRipple3D() override;

    // Autoreleased; null for a grid size the grid kind cannot have.
    static GNRipple3D* create(float duration, const GNSize& gridSize, const GNPoint& position, float radius,
                              uint32_t waves, float amplitude);

    using GNGrid3DAction::initWithDuration;
    virtual bool initWithDuration(float duration, const GNSize& gridSize, const GNPoint& position,
                                  float radius, uint32_t waves, float amplitude);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;

    const GNPoint& getPosition() const { return mPosition; }
    void setPosition(const GNPoint& position) { mPosition = position; }

protected:
    GNPoint mPosition{};
    float mRadius{};
    uint32_t mWaves{};
};

} // namespace gannet
