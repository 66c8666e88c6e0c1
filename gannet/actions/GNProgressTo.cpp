/*
 * Moves a progress timer's percentage from its value at start to a stored goal. The start value is
 * read in startWithTarget and not at init, so the same action can be started again from a
 * different percentage. The checked cast to a timer is static because GNProgressFromTo uses it as
 * well.
 */
#include "gannet/actions/GNProgressTo.h"

#include "gannet/base/GNAssert.h"
#include "gannet/misc_nodes/GNProgressTimer.h"

namespace gannet {

GNProgressTo::GNProgressTo() = default;

GNProgressTo::~GNProgressTo() = default;

GNProgressTo* GNProgressTo::create(float duration, float percent) {
    return gnCreateAutoreleased<GNProgressTo>(
        [&](GNProgressTo* action) { return action->initWithDuration(duration, percent); });
}

bool GNProgressTo::initWithDuration(float duration, float percent) {
    GNActionInterval::initWithDuration(duration);
    mTo = percent;
    return true;
}

GNObject* GNProgressTo::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNProgressTo>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    copy->initWithDuration(mDuration, mTo);
    return copy;
}

GNProgressTimer* GNProgressTo::progressTimerOf(GNNode* target, const char* message) {
    auto* timer = dynamic_cast<GNProgressTimer*>(target);
    gnCheck(timer != nullptr, message);
    return timer;
}

void GNProgressTo::startWithTarget(GNNode* target) {
    GNActionInterval::startWithTarget(target);
    mTimer = progressTimerOf(target, "GNProgressTo: the target must be a GNProgressTimer");
    mFrom = mTimer ? mTimer->getPercentage() : 0.0f;
    // A full timer runs again from empty.
    if (mFrom == 100.0f) {
        // With a goal of 100 a full timer would otherwise have no distance to cover, and with a
        // goal of 30 it would run down instead of up. The comparison is exact, so 99.9 is kept as
        // a start value.
        mFrom = 0.0f;
    }
}

void GNProgressTo::update(float t) {
    if (mTimer && mTarget) {
        mTimer->setPercentage(mFrom + (mTo - mFrom) * t);
    }
}

} // namespace gannet
