#pragma once

#include "gannet/actions/GNTiledGrid3DAction.h"
#include "gannet/actions/GNWaveEffect.h"

namespace gannet {

// Tiles jump up and down, neighbours in opposite phase.
class GNJumpTiles3D : public GNWaveEffect<GNJumpTiles3D, GNTiledGrid3DAction> {
public:
    GNJumpTiles3D();
    ~GNJumpTiles3D() override;

    void update(float t) override;
};

} // namespace gannet
