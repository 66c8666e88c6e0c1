#pragma once

#include "gannet/base_nodes/GNRGBACascade.h"
#include "gannet/layers_scenes/GNLayer.h"

namespace gannet {

// A layer with colour and opacity that can pass them down to RGBA children.
class GNLayerRGBA : public GNRGBACascade<GNLayer> {
public:
    GNLayerRGBA();
    ~GNLayerRGBA() override;

    static GNLayerRGBA* create();
};

} // namespace gannet
