/*
 * Keeps a retained interval action running by restarting it whenever it reports that it is done.
 * Time goes straight to the inner action through step, and since isDone stays false, the loop ends
 * only from outside. The inner action may be null, and the methods that call into it check for
 * that first.
 */
#include "gannet/actions/GNRepeatForever.h"

#include "gannet/base/GNAssert.h"

namespace gannet {

GNRepeatForever::GNRepeatForever() = default;

GNRepeatForever::~GNRepeatForever() {
    if (mInnerAction) {
        mInnerAction->release();
    }
}

GNRepeatForever* GNRepeatForever::create(GNActionInterval* action) {
    return gnCreateAutoreleased<GNRepeatForever>(
        [&](GNRepeatForever* repeat) { return repeat->initWithAction(action); });
}

bool GNRepeatForever::initWithAction(GNActionInterval* action) {
    if (!gnCheck(action != nullptr, "")) {
        return false;
    }
    setInnerAction(action);
    return true;
}

void GNRepeatForever::setInnerAction(GNActionInterval* action) {
    if (action == mInnerAction) {
        return;
    }
    gnAssignRetained(mInnerAction, action);
}

GNObject* GNRepeatForever::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNRepeatForever>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    if (mInnerAction) {
        copy->initWithAction(gnAutoreleasedCopy(mInnerAction));
    }
    return copy;
}

bool GNRepeatForever::isDone() {
    return false;
}

void GNRepeatForever::startWithTarget(GNNode* target) {
    GNActionInterval::startWithTarget(target);
    if (mInnerAction) {
        mInnerAction->startWithTarget(target);
    }
}

void GNRepeatForever::step(float dt) {
    if (!mInnerAction) {
        return;
    }
    mInnerAction->step(dt);
    if (mInnerAction->isDone()) {
        // Read before the restart, which begins the inner action's time anew. With a duration of 1
        // and 1.05 elapsed, 0.05 goes into the next run, so the loop keeps its pace whatever the
        // frame length.
        const float overshoot = mInnerAction->getElapsed() - mInnerAction->getDuration();
        mInnerAction->startWithTarget(mTarget);
        // The first step of a start only sets time 0; the second carries the overshoot.
        mInnerAction->step(0.0f);
        mInnerAction->step(overshoot);
    }
}

GNRepeatForever* GNRepeatForever::reverse() {
    // The cast gives null both for a missing reverse and for one of another type, so a single test
    // covers the two cases.
    auto* reversed = mInnerAction ? dynamic_cast<GNActionInterval*>(mInnerAction->reverse()) : nullptr;
    return reversed ? create(reversed) : nullptr;
}

} // namespace gannet
