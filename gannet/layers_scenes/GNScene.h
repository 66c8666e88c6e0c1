#pragma once

#include "gannet/base_nodes/GNNode.h"

namespace gannet {

// The root node of what the director runs; fills the window.
class GNScene : public GNNode {
public:
    GNScene();
    ~GNScene() override;

    static GNScene* create();

    // Takes the director's window size as content size.
    bool init() override;
};

} // namespace gannet
