#pragma once

#include "gannet/actions/GNAmplitudeEffect.h"
#include "gannet/actions/GNTiledGrid3DAction.h"

namespace gannet {

// Waves of whole tiles: each tile rises and falls flat with the time and its position.
class GNWavesTiles3D : public GNTiledGrid3DAction, public GNAmplitudeEffect {
public:
    GN_AMPLITUDE_EFFECT_ACCESSORS;

    GNWavesTiles3D();
    ~GNWavesTiles3D() override;

    // Autoreleased; null for a grid size the grid kind cannot have.
    static GNWavesTiles3D* create(float duration, const GNSize& gridSize, uint32_t waves, float amplitude);

    using GNTiledGrid3DAction::initWithDuration;
    virtual bool initWithDuration(float duration, const GNSize& gridSize, uint32_t waves, float amplitude);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;

protected:
    uint32_t mWaves{};
};

} // namespace gannet
