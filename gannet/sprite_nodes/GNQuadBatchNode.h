#pragma once

#include "gannet/base_nodes/GNNode.h"

namespace gannet {

// A plain node whose children draw through one open quad batch (GNQuadBatch): many small sprites, bars and
// labels over a few textures, such as the overlays of a hundred units, cost a few draw calls instead of
// one each. What the children draw and in which order stays as without it. Main thread only.
class GNQuadBatchNode : public GNNode {
public:
    // Autoreleased.
    static GNQuadBatchNode* create();

    void visit() override;
};

} // namespace gannet
