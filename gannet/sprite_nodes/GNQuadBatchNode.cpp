/*
 * Brackets the ordinary traversal of the children with an open and a close of the shared quad
 * batch; a hidden node opens nothing.
 */
#include "gannet/sprite_nodes/GNQuadBatchNode.h"

#include "gannet/sprite_nodes/GNQuadBatch.h"

namespace gannet {

GNQuadBatchNode* GNQuadBatchNode::create() {
    return gnCreateAutoreleased<GNQuadBatchNode>([](GNQuadBatchNode* node) { return node->init(); });
}

void GNQuadBatchNode::visit() {
    if (!isVisible()) {
        return;
    }
    GNQuadBatch* batch = GNQuadBatch::sharedBatch();
    batch->open();
    GNNode::visit();
    batch->close();
}

} // namespace gannet
