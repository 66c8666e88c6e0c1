/*
 * Moves children at individual speeds by rewriting their positions just before drawing. Adding a
 * child with a ratio and offset stores a registration beside the normal child list, and removal
 * takes it out of both. visit sums the positions up the parent chain and, when the sum differs
 * from the last one, repositions each registered child before the base class draws.
 */
#include "gannet/misc_nodes/GNParallaxNode.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNRawArray.h"
#include "gannet/misc_nodes/GNPointObject.h"

namespace gannet {

// The starting last position differs from the origin, so a node resting at (0, 0) still places its
// children on its first visit.
GNParallaxNode::GNParallaxNode() : mParallaxArray(gnArrayNew(5)), mLastPosition(-100.0f, -100.0f) {}

GNParallaxNode::~GNParallaxNode() {
    if (mParallaxArray) {
        gnArrayFree(mParallaxArray);
    }
}

GNParallaxNode* GNParallaxNode::create() {
    return gnCreateAutoreleased<GNParallaxNode>([](GNParallaxNode* node) { return node->init(); });
}

void GNParallaxNode::addChild(GNNode* child, unsigned int zOrder, const GNPoint& ratio, const GNPoint& offset) {
    if (!gnCheck(child != nullptr, "Argument must be non-nil")) {
        return;
    }
    GNPointObject* registration = GNPointObject::create(ratio, offset);
    registration->setChild(child);
    if (!mParallaxArray) {
        mParallaxArray = gnArrayNew(5);
    }
    gnArrayAppendObjectWithResize(mParallaxArray, registration);

    const GNPoint& position = getPosition();
    child->setPosition(GNPoint(position.x * ratio.x + offset.x, position.y * ratio.y + offset.y));
    GNNode::addChild(child, static_cast<int>(zOrder), child->getTag());
}

void GNParallaxNode::addChild(GNNode* child, unsigned int zOrder, int tag) {
    (void)child;
    (void)zOrder;
    (void)tag;
    GNAssert(false, "ParallaxNode: use addChild:z:parallaxRatio:positionOffset instead");
}

void GNParallaxNode::removeChild(GNNode* child, bool cleanup) {
    for (uint32_t i = 0; mParallaxArray && i < mParallaxArray->num; ++i) {
        auto* registration = dynamic_cast<GNPointObject*>(mParallaxArray->arr[i]);
        if (registration && registration->getChild() == child) {
            // The registration goes first, so later visits no longer move the child; a child
            // without one is simply passed to the base class.
            gnArrayRemoveObjectAtIndex(mParallaxArray, i, true);
            break;
        }
    }
    GNNode::removeChild(child, cleanup);
}

void GNParallaxNode::removeAllChildrenWithCleanup(bool cleanup) {
    if (mParallaxArray) {
        gnArrayRemoveAllObjects(mParallaxArray);
    }
    GNNode::removeAllChildrenWithCleanup(cleanup);
}

// Ancestors count too, so scrolling a parent layer also triggers the parallax.
GNPoint GNParallaxNode::absolutePosition() {
    GNPoint position = mPosition;
    for (GNNode* node = getParent(); node; node = node->getParent()) {
        position = position + node->getPosition();
    }
    return position;
}

void GNParallaxNode::visit() {
    const GNPoint position = absolutePosition();
    if (!position.equals(mLastPosition)) {
        for (uint32_t i = 0; mParallaxArray && i < mParallaxArray->num; ++i) {
            auto* registration = dynamic_cast<GNPointObject*>(mParallaxArray->arr[i]);
            if (!registration || !registration->getChild()) {
                continue;
            }
            const GNPoint& ratio = registration->getRatio();
            const GNPoint& offset = registration->getOffset();
            // The node's own movement is subtracted because the child inherits it. At x 100 with
            // ratio 0.5 and offset 10 the child gets -40, which lands at 60 overall: 100 * 0.5 +
            // 10.
            registration->getChild()->setPosition(GNPoint(position.x * ratio.x - position.x + offset.x,
                                                          position.y * ratio.y - position.y + offset.y));
        }
        mLastPosition = position;
    }
    GNNode::visit();
}

gnArray* GNParallaxNode::getParallaxArray() const {
    return mParallaxArray;
}

void GNParallaxNode::setParallaxArray(gnArray* parallaxArray) {
    mParallaxArray = parallaxArray;
}

} // namespace gannet
