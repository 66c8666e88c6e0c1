#pragma once

#include "gannet/actions/GNAmplitudeEffect.h"
#include "gannet/actions/GNTiledGrid3DAction.h"

namespace gannet {

// Tiles jump up and down, neighbours in opposite phase.
class GNJumpTiles3D : public GNTiledGrid3DAction, public GNAmplitudeEffect {
public:
    GN_AMPLITUDE_EFFECT_ACCESSORS;

    GNJumpTiles3D();
    ~GNJumpTiles3D() override;

    // Autoreleased; null for a grid size the grid kind cannot have.
    static GNJumpTiles3D* create(float duration, const GNSize& gridSize, uint32_t jumps, float amplitude);

    using GNTiledGrid3DAction::initWithDuration;
    virtual bool initWithDuration(float duration, const GNSize& gridSize, uint32_t jumps, float amplitude);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;

protected:
    uint32_t mJumps{};
};

} // namespace gannet
