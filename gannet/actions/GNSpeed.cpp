/*
 * Wraps an interval action and changes how fast its time passes. step multiplies the frame time by
 * mSpeed and hands it on, while start, stop and isDone are forwarded, so the inner action decides
 * when the whole is finished. The inner action is retained for as long as it is held.
 */
#include "gannet/actions/GNSpeed.h"

#include "gannet/actions/GNActionInterval.h"
#include "gannet/base/GNAssert.h"

namespace gannet {

GNSpeed::GNSpeed() = default;

GNSpeed::~GNSpeed() {
    if (mInnerAction) {
        mInnerAction->release();
    }
}

GNSpeed* GNSpeed::create(GNActionInterval* action, float speed) {
    return gnCreateAutoreleased<GNSpeed>(
        [&](GNSpeed* speedAction) { return speedAction->initWithAction(action, speed); });
}

bool GNSpeed::initWithAction(GNActionInterval* action, float speed) {
    if (!gnCheck(action != nullptr, "")) {
        return false;
    }
    // Retained before the old one is released, in case both are the same action.
    action->retain();
    if (mInnerAction) {
        mInnerAction->release();
    }
    mInnerAction = action;
    mSpeed = speed;
    return true;
}

void GNSpeed::setInnerAction(GNActionInterval* action) {
    if (action == mInnerAction) {
        return;
    }
    gnAssignRetained(mInnerAction, action);
}

GNObject* GNSpeed::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNSpeed>(zone, temporaryZone);
    GNAction::copyWithZone(zone);
    if (mInnerAction) {
        copy->initWithAction(gnAutoreleasedCopy(mInnerAction), mSpeed);
    }
    return copy;
}

bool GNSpeed::isDone() {
    // Without an inner action there is nothing to wait for, so it counts as done.
    return !mInnerAction || mInnerAction->isDone();
}

void GNSpeed::startWithTarget(GNNode* target) {
    GNAction::startWithTarget(target);
    if (mInnerAction) {
        mInnerAction->startWithTarget(target);
    }
}

void GNSpeed::stop() {
    if (mInnerAction) {
        mInnerAction->stop();
    }
    GNAction::stop();
}

void GNSpeed::step(float dt) {
    if (mInnerAction) {
        // At speed 2 a frame of 0.1 seconds counts as 0.2; at 0 the inner action gets no time and
        // stands still.
        mInnerAction->step(dt * mSpeed);
    }
}

GNSpeed* GNSpeed::reverse() {
    // The cast gives null both for a missing reverse and for one that is not an interval action.
    auto* reversed = mInnerAction ? dynamic_cast<GNActionInterval*>(mInnerAction->reverse()) : nullptr;
    return reversed ? create(reversed, mSpeed) : nullptr;
}

} // namespace gannet
