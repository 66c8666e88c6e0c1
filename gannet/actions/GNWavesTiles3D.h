#pragma once

#include "gannet/actions/GNTiledGrid3DAction.h"
#include "gannet/actions/GNWaveEffect.h"

namespace gannet {

// Waves of whole tiles: each tile rises and falls flat with the time and its position.
class GNWavesTiles3D : public GNWaveEffect<GNWavesTiles3D, GNTiledGrid3DAction> {
public:
    GNWavesTiles3D();
    ~GNWavesTiles3D() override;

    void update(float t) override;
};

} // namespace gannet
