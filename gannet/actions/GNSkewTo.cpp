/*
 * Moves a target's skew in a straight line to given end angles. startWithTarget reads the current
 * skew, normalises it and stores start and delta per axis; update only evaluates start + delta *
 * t, so it depends on that start having run.
 */
#include "gannet/actions/GNSkewTo.h"

#include "gannet/base_nodes/GNNode.h"

#include <cmath>

namespace gannet {

namespace {

// Wraps a skew change into [-180, 180].
float shorterWay(float delta) {
    // A change of 350 becomes -10, while exactly 180 or -180 is left as it is.
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    if (delta < -180.0f) {
        delta += 360.0f;
    }
    return delta;
}

} // namespace

GNSkewTo::GNSkewTo() = default;

GNSkewTo::~GNSkewTo() = default;

GNSkewTo* GNSkewTo::create(float duration, float skewX, float skewY) {
    auto* action = new GNSkewTo();
    action->initWithDuration(duration, skewX, skewY);
    action->autorelease();
    return action;
}

bool GNSkewTo::initWithDuration(float duration, float skewX, float skewY) {
    GNActionInterval::initWithDuration(duration);
    mEndSkewX = skewX;
    mEndSkewY = skewY;
    return true;
}

GNObject* GNSkewTo::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNSkewTo>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    copy->initWithDuration(mDuration, mEndSkewX, mEndSkewY);
    return copy;
}

void GNSkewTo::startWithTarget(GNNode* target) {
    GNActionInterval::startWithTarget(target);
    if (!target) {
        return;
    }
    // X is normalised modulo 180 and Y modulo 360.
    mStartSkewX = target->getSkewX();
    // fmod keeps the sign of the angle: 200 becomes 20 and -200 becomes -20.
    mStartSkewX = std::fmod(mStartSkewX, mStartSkewX > 0.0f ? 180.0f : -180.0f);
    mDeltaX = shorterWay(mEndSkewX - mStartSkewX);

    mStartSkewY = target->getSkewY();
    mStartSkewY = std::fmod(mStartSkewY, mStartSkewY > 0.0f ? 360.0f : -360.0f);
    // From 170 to -170 the raw change is -340, so the skew goes 20 forwards and ends at 190, the
    // same angle as -170.
    mDeltaY = shorterWay(mEndSkewY - mStartSkewY);
}

void GNSkewTo::update(float t) {
    if (mTarget) {
        mTarget->setSkewX(mStartSkewX + mDeltaX * t);
        mTarget->setSkewY(mStartSkewY + mDeltaY * t);
    }
}

} // namespace gannet
