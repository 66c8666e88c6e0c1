/*
 * Turns a node to absolute angles. At start the current rotation is reduced to less than a full
 * turn and a signed difference is worked out for each axis; update then interpolates from the one
 * along the other. As the axes are independent, they may turn in opposite directions.
 */
#include "gannet/actions/GNRotateTo.h"

#include "gannet/base_nodes/GNNode.h"

#include <cmath>

namespace gannet {

namespace {

// The start angle within (-360, 360) and the turn from it to the destination, at most half a turn.
void shortestTurn(float current, float destination, float& start, float& difference) {
    // The result of fmod takes the sign of the current angle, so 450 becomes 90 and -450 becomes
    // -90.
    start = std::fmod(current, current > 0.0f ? 360.0f : -360.0f);
    difference = destination - start;
    // From 10 to 350 the raw difference is 340, which becomes -20, and the node ends at -10, the
    // same direction as 350. A difference of exactly 180 is left as it is.
    if (difference > 180.0f) {
        difference -= 360.0f;
    }
    // From 350 to 10 the raw difference is -340, which becomes 20, and the node ends at 370.
    if (difference < -180.0f) {
        difference += 360.0f;
    }
}

} // namespace

GNRotateTo::GNRotateTo() = default;

GNRotateTo::~GNRotateTo() = default;

GNRotateTo* GNRotateTo::create(float duration, float angle) {
    return create(duration, angle, angle);
}

GNRotateTo* GNRotateTo::create(float duration, float angleX, float angleY) {
    auto* action = new GNRotateTo();
    action->initWithDuration(duration, angleX, angleY);
    action->autorelease();
    return action;
}

bool GNRotateTo::initWithDuration(float duration, float angle) {
    return initWithDuration(duration, angle, angle);
}

bool GNRotateTo::initWithDuration(float duration, float angleX, float angleY) {
    GNActionInterval::initWithDuration(duration);
    mDstAngleX = angleX;
    mDstAngleY = angleY;
    return true;
}

GNObject* GNRotateTo::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNRotateTo>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    copy->initWithDuration(mDuration, mDstAngleX, mDstAngleY);
    return copy;
}

void GNRotateTo::startWithTarget(GNNode* target) {
    GNActionInterval::startWithTarget(target);
    if (target) {
        shortestTurn(target->getRotationX(), mDstAngleX, mStartAngleX, mDiffAngleX);
        shortestTurn(target->getRotationY(), mDstAngleY, mStartAngleY, mDiffAngleY);
    }
}

void GNRotateTo::update(float t) {
    if (mTarget) {
        mTarget->setRotationX(mStartAngleX + mDiffAngleX * t);
        mTarget->setRotationY(mStartAngleY + mDiffAngleY * t);
    }
}

} // namespace gannet
