/*
 * Wraps a finite action so that it plays on a fixed node, whichever node the wrapper itself is
 * started on. Start, update and stop are passed on to the inner action, which must have been set
 * by a successful initWithTarget before any of them is called. The wrapper holds a reference to
 * both the inner action and the forced target until it is destroyed.
 */
#include "gannet/actions/GNTargetedAction.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base_nodes/GNNode.h"

namespace gannet {

GNTargetedAction::GNTargetedAction() = default;

GNTargetedAction::~GNTargetedAction() {
    if (mForcedTarget) {
        mForcedTarget->release();
    }
    if (mAction) {
        mAction->release();
    }
}

GNTargetedAction* GNTargetedAction::create(GNNode* target, GNFiniteTimeAction* action) {
    return gnCreateAutoreleased<GNTargetedAction>(
        [&](GNTargetedAction* targeted) { return targeted->initWithTarget(target, action); });
}

bool GNTargetedAction::initWithTarget(GNNode* target, GNFiniteTimeAction* action) {
    if (!gnCheck(action != nullptr, "")) {
        return false;
    }
    // Taking over the inner action's duration lets update hand its t on unscaled.
    initWithDuration(action->getDuration());
    setForcedTarget(target);
    // Retained before the old action is released, so passing in the action already held cannot
    // destroy it.
    action->retain();
    if (mAction) {
        mAction->release();
    }
    mAction = action;
    return true;
}

GNNode* GNTargetedAction::getForcedTarget() {
    return mForcedTarget;
}

void GNTargetedAction::setForcedTarget(GNNode* forcedTarget) {
    if (forcedTarget == mForcedTarget) {
        return;
    }
    gnAssignRetained(mForcedTarget, forcedTarget);
}

GNObject* GNTargetedAction::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNTargetedAction>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    if (mAction) {
        // The copy gets its own inner action but shares the forced target, so both act on the same
        // node.
        copy->initWithTarget(mForcedTarget, gnAutoreleasedCopy(mAction));
    }
    return copy;
}

void GNTargetedAction::startWithTarget(GNNode* target) {
    GNActionInterval::startWithTarget(target);
    mAction->startWithTarget(mForcedTarget);
}

void GNTargetedAction::stop() {
    mAction->stop();
}

void GNTargetedAction::update(float t) {
    mAction->update(t);
}

} // namespace gannet
