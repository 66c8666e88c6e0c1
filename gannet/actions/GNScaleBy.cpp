/*
 * Scales a node by factors relative to its scale at start, leaving storage and interpolation to
 * GNScaleTo. The inherited end scale fields hold the factors here, not the final scales, which is
 * why the deltas are worked out again at start.
 */
#include "gannet/actions/GNScaleBy.h"

namespace gannet {

GNScaleBy::GNScaleBy() = default;

GNScaleBy::~GNScaleBy() = default;

GNScaleBy* GNScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

GNScaleBy* GNScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* action = new GNScaleBy();
    action->initWithDuration(duration, scaleX, scaleY);
    action->autorelease();
    return action;
}

GNObject* GNScaleBy::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNScaleBy>(zone, temporaryZone);
    GNScaleTo::copyWithZone(zone);
    copy->initWithDuration(mDuration, mEndScaleX, mEndScaleY);
    return copy;
}

void GNScaleBy::startWithTarget(GNNode* target) {
    GNScaleTo::startWithTarget(target);
    // Must follow the base call, which reads the start scale and sets deltas of its own. A start
    // of 2 with factor 3 gives 2 * 3 - 2 = 4, so the scale ends at 6.
    mDeltaX = mStartScaleX * mEndScaleX - mStartScaleX;
    mDeltaY = mStartScaleY * mEndScaleY - mStartScaleY;
}

GNScaleBy* GNScaleBy::reverse() {
    return create(mDuration, 1.0f / mEndScaleX, 1.0f / mEndScaleY);
}

} // namespace gannet
