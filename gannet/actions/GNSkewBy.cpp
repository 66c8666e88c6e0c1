/*
 * Skews by fixed amounts relative to the skew found at the start. The amounts are kept in mSkewX
 * and mSkewY, which running does not change, so copies and reverses use them; the inherited update
 * does the interpolation.
 */
#include "gannet/actions/GNSkewBy.h"

namespace gannet {

GNSkewBy::GNSkewBy() = default;

GNSkewBy::~GNSkewBy() = default;

GNSkewBy* GNSkewBy::create(float duration, float deltaSkewX, float deltaSkewY) {
    auto* action = new GNSkewBy();
    action->initWithDuration(duration, deltaSkewX, deltaSkewY);
    action->autorelease();
    return action;
}

bool GNSkewBy::initWithDuration(float duration, float deltaSkewX, float deltaSkewY) {
    GNSkewTo::initWithDuration(duration, deltaSkewX, deltaSkewY);
    mSkewX = deltaSkewX;
    mSkewY = deltaSkewY;
    return true;
}

GNObject* GNSkewBy::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNSkewBy>(zone, temporaryZone);
    // The skew-to level would pass the end skews, which a start has turned into start + delta.
    GNActionInterval::copyWithZone(zone);
    copy->initWithDuration(mDuration, mSkewX, mSkewY);
    return copy;
}

void GNSkewBy::startWithTarget(GNNode* target) {
    GNSkewTo::startWithTarget(target);
    // Replaces the base's shorter-way deltas, so the full amount is applied: from 0, a change of
    // 270 stays 270 instead of becoming -90.
    mDeltaX = mSkewX;
    mDeltaY = mSkewY;
    mEndSkewX = mStartSkewX + mDeltaX;
    mEndSkewY = mStartSkewY + mDeltaY;
}

GNSkewBy* GNSkewBy::reverse() {
    return create(mDuration, -mSkewX, -mSkewY);
}

} // namespace gannet
