/*
 * Moves a node by a share t of a fixed distance. startWithTarget records the node's position as
 * both start and previous position; each update compares the node with the previous position,
 * corrects the start and then places the node. This needs a start before the first update.
 */
#include "gannet/actions/GNMoveBy.h"

#include "gannet/base_nodes/GNNode.h"

namespace gannet {

GNMoveBy::GNMoveBy() = default;

GNMoveBy::~GNMoveBy() = default;

GNMoveBy* GNMoveBy::create(float duration, const GNPoint& deltaPosition) {
    auto* action = new GNMoveBy();
    action->initWithDuration(duration, deltaPosition);
    action->autorelease();
    return action;
}

bool GNMoveBy::initWithDuration(float duration, const GNPoint& deltaPosition) {
    GNActionInterval::initWithDuration(duration);
    mPositionDelta = deltaPosition;
    return true;
}

GNObject* GNMoveBy::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNMoveBy>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    copy->initWithDuration(mDuration, mPositionDelta);
    return copy;
}

void GNMoveBy::startWithTarget(GNNode* target) {
    GNActionInterval::startWithTarget(target);
    if (target) {
        mPreviousPosition = mStartPosition = target->getPosition();
    }
}

void GNMoveBy::update(float t) {
    if (!mTarget) {
        return;
    }
    const GNPoint current = mTarget->getPosition();
    // Takes over foreign movement. With start 0 and distance 100, t = 0.5 puts the node at 50; if
    // something else moves it to 60, the start becomes 10 and t = 0.6 gives 70.
    mStartPosition = mStartPosition + (current - mPreviousPosition);
    const GNPoint newPosition = mStartPosition + mPositionDelta * t;
    mTarget->setPosition(newPosition);
    mPreviousPosition = newPosition;
}

GNFiniteTimeAction* GNMoveBy::reverse() {
    return create(mDuration, -mPositionDelta);
}

} // namespace gannet
