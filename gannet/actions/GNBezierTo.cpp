/*
 * Runs an absolute curve through the relative one of GNBezierBy. The points passed in stay
 * untouched in mToConfig, and each start derives mConfig from them.
 */
#include "gannet/actions/GNBezierTo.h"

namespace gannet {

GNBezierTo::GNBezierTo() = default;

GNBezierTo::~GNBezierTo() = default;

GNBezierTo* GNBezierTo::create(float duration, const gnBezierConfig& config) {
    auto* action = new GNBezierTo();
    action->initWithDuration(duration, config);
    action->autorelease();
    return action;
}

bool GNBezierTo::initWithDuration(float duration, const gnBezierConfig& config) {
    GNActionInterval::initWithDuration(duration);
    mToConfig = config;
    return true;
}

GNObject* GNBezierTo::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNBezierTo>(zone, temporaryZone);
    GNBezierBy::copyWithZone(zone);
    // Hands on the absolute curve, so the copy does not depend on whether this action has started.
    copy->initWithDuration(mDuration, mToConfig);
    return copy;
}

void GNBezierTo::startWithTarget(GNNode* target) {
    GNBezierBy::startWithTarget(target);
    // Needs mStartPosition, so the base start comes first. A start of (10, 0) and an absolute end
    // of (30, 5) give a relative end of (20, 5).
    mConfig.endPosition = mToConfig.endPosition - mStartPosition;
    mConfig.controlPoint_1 = mToConfig.controlPoint_1 - mStartPosition;
    mConfig.controlPoint_2 = mToConfig.controlPoint_2 - mStartPosition;
}

} // namespace gannet
