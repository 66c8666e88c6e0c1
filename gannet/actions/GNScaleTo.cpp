/*
 * Takes a node's X and Y scale in a straight line from their values at start to stored end values.
 * The deltas are computed once at start and update only reads them; GNScaleBy relies on this by
 * replacing the deltas and inheriting update.
 */
#include "gannet/actions/GNScaleTo.h"

#include "gannet/base_nodes/GNNode.h"

namespace gannet {

GNScaleTo::GNScaleTo() = default;

GNScaleTo::~GNScaleTo() = default;

GNScaleTo* GNScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

GNScaleTo* GNScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new GNScaleTo();
    action->initWithDuration(duration, scaleX, scaleY);
    action->autorelease();
    return action;
}

bool GNScaleTo::initWithDuration(float duration, float scale) {
    return initWithDuration(duration, scale, scale);
}

bool GNScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
    GNActionInterval::initWithDuration(duration);
    mEndScaleX = scaleX;
    mEndScaleY = scaleY;
    return true;
}

GNObject* GNScaleTo::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNScaleTo>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    // Only the duration and the end scales are handed over here; start scales and deltas belong to
    // a run and are set when the copy is started.
    copy->initWithDuration(mDuration, mEndScaleX, mEndScaleY);
    return copy;
}

void GNScaleTo::startWithTarget(GNNode* target) {
    GNActionInterval::startWithTarget(target);
    if (target) {
        mStartScaleX = target->getScaleX();
        mStartScaleY = target->getScaleY();
    }
    // From 0.5 to 2 the delta is 1.5, so the scale is 1.25 halfway through.
    mDeltaX = mEndScaleX - mStartScaleX;
    mDeltaY = mEndScaleY - mStartScaleY;
}

void GNScaleTo::update(float t) {
    if (mTarget) {
        mTarget->setScaleX(mStartScaleX + mDeltaX * t);
        mTarget->setScaleY(mStartScaleY + mDeltaY * t);
    }
}

} // namespace gannet
