/*
 * Turns an end position into the distance that GNJumpBy works with, and leaves the movement to its
 * update. The inherited reverse makes a plain GNJumpBy over the negated distance of the last
 * start.
 */
#include "gannet/actions/GNJumpTo.h"

#include "gannet/base_nodes/GNNode.h"

namespace gannet {

GNJumpTo::GNJumpTo() = default;

GNJumpTo::~GNJumpTo() = default;

GNJumpTo* GNJumpTo::create(float duration, const GNPoint& position, float height, uint32_t jumps) {
    auto* action = new GNJumpTo();
    action->initWithDuration(duration, position, height, jumps);
    action->autorelease();
    return action;
}

bool GNJumpTo::initWithDuration(float duration, const GNPoint& position, float height, uint32_t jumps) {
    GNJumpBy::initWithDuration(duration, GNPointZero, height, jumps);
    mEndPosition = position;
    return true;
}

GNObject* GNJumpTo::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNJumpTo>(zone, temporaryZone);
    GNJumpBy::copyWithZone(zone);
    // Hands over the end position, not the distance; the copy measures its own when it starts.
    copy->initWithDuration(mDuration, mEndPosition, mHeight, mJumps);
    return copy;
}

void GNJumpTo::startWithTarget(GNNode* target) {
    GNJumpBy::startWithTarget(target);
    // Needs the start position that the base has just recorded.
    mDelta = mEndPosition - mStartPosition;
}

} // namespace gannet
