/*
 * Moves a node along a straight line with a parabolic arc added to y. startWithTarget records
 * where the node stands; each update works out the whole offset for t from that start, not a step
 * from the last frame. Before that it shifts the start by whatever else moved the node, so a start
 * must come before the first update.
 */
#include "gannet/actions/GNJumpBy.h"

#include "gannet/base_nodes/GNNode.h"

#include <cmath>

namespace gannet {

GNJumpBy::GNJumpBy() = default;

GNJumpBy::~GNJumpBy() = default;

GNJumpBy* GNJumpBy::create(float duration, const GNPoint& position, float height, uint32_t jumps) {
    auto* action = new GNJumpBy();
    action->initWithDuration(duration, position, height, jumps);
    action->autorelease();
    return action;
}

bool GNJumpBy::initWithDuration(float duration, const GNPoint& position, float height, uint32_t jumps) {
    GNActionInterval::initWithDuration(duration);
    mDelta = position;
    mHeight = height;
    mJumps = jumps;
    return true;
}

GNObject* GNJumpBy::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNJumpBy>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    copy->initWithDuration(mDuration, mDelta, mHeight, mJumps);
    return copy;
}

void GNJumpBy::startWithTarget(GNNode* target) {
    GNActionInterval::startWithTarget(target);
    if (target) {
        mPreviousPosition = mStartPosition = target->getPosition();
    }
}

void GNJumpBy::update(float t) {
    if (!mTarget) {
        return;
    }
    // How far the current jump has got: with 2 jumps, t = 0.25 gives 0.5, where 4 * 0.5 * 0.5
    // reaches the full height. At t = 1 it is 0 again, so the node ends on the line.
    const float frac = std::fmod(t * static_cast<float>(mJumps), 1.0f);
    float y = mHeight * 4.0f * frac * (1.0f - frac);
    y += mDelta.y * t;
    const float x = mDelta.x * t;

    const GNPoint current = mTarget->getPosition();
    mStartPosition = mStartPosition + (current - mPreviousPosition);
    const GNPoint newPosition = mStartPosition + GNPoint(x, y);
    mTarget->setPosition(newPosition);
    mPreviousPosition = newPosition;
}

GNFiniteTimeAction* GNJumpBy::reverse() {
    return create(mDuration, -mDelta, mHeight, mJumps);
}

} // namespace gannet
