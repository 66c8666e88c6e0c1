/*
 * Draws a node's children under another node's transform by wrapping the normal visit in one more
 * matrix level.
 */
#include "src/object/NodeContainer.h"

#include "gannet/support/mxGLMatrix.h"

namespace kestrelmoor {

NodeContainer* NodeContainer::create(gannet::GNNode* target, int32_t value) {
    if (!target) {
        return nullptr;
    }
    return gannet::gnCreateAutoreleased<NodeContainer>([target, value](NodeContainer* container) {
        container->mTarget = target;
        container->mValue = value;
        return container->init();
    });
}

void NodeContainer::visit() {
    // Without this push and its pop, the target's transform would leak into whatever is drawn
    // next.
    gannet::mxGLPushMatrix();
    mTarget->transform();
    gannet::GNNode::visit();
    gannet::mxGLPopMatrix();
}

} // namespace kestrelmoor
