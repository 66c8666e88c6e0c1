#pragma once

#include "gannet/actions/GNGrid3DAction.h"
#include "gannet/actions/GNWaveEffect.h"

namespace gannet {

// Waves over the picture: every vertex rises and falls with the time and its position.
class GNWaves3D : public GNWaveEffect<GNWaves3D, GNGrid3DAction> {
public:
    GNWaves3D();
    ~GNWaves3D() override;

    void update(float t) override;
};

} // namespace gannet
