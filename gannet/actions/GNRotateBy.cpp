/*
 * Turns a node by fixed angles relative to the rotation it has at start, with X and Y handled
 * separately. The start angles are recorded once per run and update writes start plus a share of
 * the turn, so the result depends on t alone and replaces any rotation set in between.
 */
#include "gannet/actions/GNRotateBy.h"

#include "gannet/base_nodes/GNNode.h"

namespace gannet {

GNRotateBy::GNRotateBy() = default;

GNRotateBy::~GNRotateBy() = default;

GNRotateBy* GNRotateBy::create(float duration, float deltaAngle) {
    return create(duration, deltaAngle, deltaAngle);
}

GNRotateBy* GNRotateBy::create(float duration, float deltaAngleX, float deltaAngleY) {
    auto* action = new GNRotateBy();
    action->initWithDuration(duration, deltaAngleX, deltaAngleY);
    action->autorelease();
    return action;
}

bool GNRotateBy::initWithDuration(float duration, float deltaAngle) {
    return initWithDuration(duration, deltaAngle, deltaAngle);
}

bool GNRotateBy::initWithDuration(float duration, float deltaAngleX, float deltaAngleY) {
    GNActionInterval::initWithDuration(duration);
    mAngleX = deltaAngleX;
    mAngleY = deltaAngleY;
    return true;
}

GNObject* GNRotateBy::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNRotateBy>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    copy->initWithDuration(mDuration, mAngleX, mAngleY);
    return copy;
}

void GNRotateBy::startWithTarget(GNNode* target) {
    GNActionInterval::startWithTarget(target);
    if (target) {
        // Read anew at each start, so runs add up: a turn by 90 from 30 ends at 120, and the next
        // run ends at 210.
        mStartAngleX = target->getRotationX();
        mStartAngleY = target->getRotationY();
    }
}

void GNRotateBy::update(float t) {
    if (mTarget) {
        mTarget->setRotationX(mStartAngleX + mAngleX * t);
        mTarget->setRotationY(mStartAngleY + mAngleY * t);
    }
}

GNRotateBy* GNRotateBy::reverse() {
    // Negated turns are enough because the reverse reads its own start angle: from 120 it goes
    // back by 90 to 30.
    return create(mDuration, -mAngleX, -mAngleY);
}

} // namespace gannet
