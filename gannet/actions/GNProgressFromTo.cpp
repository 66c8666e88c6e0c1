/*
 * Drives a progress timer's percentage in a straight line between two values fixed at init.
 * Starting resolves the target to a timer once and keeps the pointer, and update then writes a
 * value worked out from the normalised time alone, so no rounding error builds up from one update
 * to the next.
 */
#include "gannet/actions/GNProgressFromTo.h"

#include "gannet/actions/GNProgressTo.h"
#include "gannet/misc_nodes/GNProgressTimer.h"

namespace gannet {

GNProgressFromTo::GNProgressFromTo() = default;

GNProgressFromTo::~GNProgressFromTo() = default;

GNProgressFromTo* GNProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    return gnCreateAutoreleased<GNProgressFromTo>([&](GNProgressFromTo* action) {
        return action->initWithDuration(duration, fromPercentage, toPercentage);
    });
}

bool GNProgressFromTo::initWithDuration(float duration, float fromPercentage, float toPercentage) {
    GNActionInterval::initWithDuration(duration);
    mFrom = fromPercentage;
    mTo = toPercentage;
    return true;
}

GNObject* GNProgressFromTo::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNProgressFromTo>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    copy->initWithDuration(mDuration, mFrom, mTo);
    return copy;
}

void GNProgressFromTo::startWithTarget(GNNode* target) {
    GNActionInterval::startWithTarget(target);
    mTimer = GNProgressTo::progressTimerOf(target, "GNProgressFromTo: the target must be a GNProgressTimer");
}

void GNProgressFromTo::update(float t) {
    if (mTimer && mTarget) {
        // From 20 to 80 at t = 0.25 this gives 20 + 60 * 0.25 = 35. Nothing is clamped here, so a
        // t above 1 would go past the end value.
        mTimer->setPercentage(mFrom + (mTo - mFrom) * t);
    }
}

GNFiniteTimeAction* GNProgressFromTo::reverse() {
    return create(mDuration, mTo, mFrom);
}

} // namespace gannet
