/*
 * Moves a node along a cubic curve by adding the curve's offset at the current time to a start
 * position. Each update first shifts that start by whatever distance the node was moved since the
 * last update, which lets several moves on one node add up.
 */
#include "gannet/actions/GNBezierBy.h"

#include "gannet/base_nodes/GNNode.h"

#include <cmath>

namespace gannet {

namespace {

// One axis of the curve: a at t = 0, d at t = 1. At t = 0.5 the four weights are 1/8, 3/8, 3/8 and
// 1/8.
float bezierAt(float a, float b, float c, float d, float t) {
    return std::pow(1.0f - t, 3.0f) * a + 3.0f * t * std::pow(1.0f - t, 2.0f) * b +
           3.0f * std::pow(t, 2.0f) * (1.0f - t) * c + std::pow(t, 3.0f) * d;
}

} // namespace

GNBezierBy::GNBezierBy() = default;

GNBezierBy::~GNBezierBy() = default;

GNBezierBy* GNBezierBy::create(float duration, const gnBezierConfig& config) {
    auto* action = new GNBezierBy();
    action->initWithDuration(duration, config);
    action->autorelease();
    return action;
}

bool GNBezierBy::initWithDuration(float duration, const gnBezierConfig& config) {
    GNActionInterval::initWithDuration(duration);
    mConfig = config;
    return true;
}

GNObject* GNBezierBy::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNBezierBy>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    copy->initWithDuration(mDuration, mConfig);
    return copy;
}

void GNBezierBy::startWithTarget(GNNode* target) {
    GNActionInterval::startWithTarget(target);
    if (target) {
        // Both begin at the same point, so the first update counts only movement made after the
        // start.
        mPreviousPosition = mStartPosition = target->getPosition();
    }
}

void GNBezierBy::update(float t) {
    if (!mTarget) {
        return;
    }
    const float x =
        bezierAt(0.0f, mConfig.controlPoint_1.x, mConfig.controlPoint_2.x, mConfig.endPosition.x, t);
    const float y =
        bezierAt(0.0f, mConfig.controlPoint_1.y, mConfig.controlPoint_2.y, mConfig.endPosition.y, t);

    const GNPoint current = mTarget->getPosition();
    // If the last update left x at 10 and something else moved it to 13, the start shifts by 3.
    mStartPosition = mStartPosition + (current - mPreviousPosition);
    const GNPoint newPosition = mStartPosition + GNPoint(x, y);
    mTarget->setPosition(newPosition);
    mPreviousPosition = newPosition;
}

GNFiniteTimeAction* GNBezierBy::reverse() {
    gnBezierConfig reversed;
    // Points are relative to the start, which is now the old end, so the control points swap and
    // have the end subtracted. On one axis, end 10 with controls 2 and 7 becomes end -10 with
    // controls -3 and -8.
    reversed.endPosition = -mConfig.endPosition;
    reversed.controlPoint_1 = mConfig.controlPoint_2 - mConfig.endPosition;
    reversed.controlPoint_2 = mConfig.controlPoint_1 - mConfig.endPosition;
    return create(mDuration, reversed);
}

} // namespace gannet
