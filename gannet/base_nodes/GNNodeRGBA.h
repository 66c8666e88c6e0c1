#pragma once

#include "gannet/base_nodes/GNNode.h"
#include "gannet/base_nodes/GNRGBACascade.h"

namespace gannet {

// A node with colour and opacity that can pass them down to RGBA children.
class GNNodeRGBA : public GNRGBACascade<GNNode> {
public:
    GNNodeRGBA();
    ~GNNodeRGBA() override;

    // Autoreleased, with the constructor's values (init is not called).
    static GNNodeRGBA* create();
};

} // namespace gannet
