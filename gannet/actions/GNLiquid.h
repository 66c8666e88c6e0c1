#pragma once

#include "gannet/actions/GNGrid3DAction.h"
#include "gannet/actions/GNWaveEffect.h"

namespace gannet {

// A liquid wobble of the inner vertices; the border stays in place.
class GNLiquid : public GNWaveEffect<GNLiquid, GNGrid3DAction> {
public:
    GNLiquid();
    ~GNLiquid() override;

    void update(float t) override;
};

} // namespace gannet
