/*
 * Makes a rectangle of the node's own size touchable. The node joins the touch dispatcher when it
 * enters the stage and leaves it on exit; in between, the began and ended handlers share one hit
 * test, and the trigger-on-release flag picks which of the two runs the callback.
 */
#include "src/hud/TouchNode.h"

#include "gannet/base/GNDirector.h"
#include "gannet/input/GNTouch.h"
#include "gannet/input/GNTouchDispatcher.h"

namespace kestrelmoor {

TouchNode* TouchNode::create(gannet::GNObject* target, Callback callback, float width, float height) {
    return gannet::gnCreateAutoreleased<TouchNode>(
        [&](TouchNode* node) { return node->init(target, std::move(callback), width, height); });
}

bool TouchNode::init(gannet::GNObject* target, Callback callback, float width, float height) {
    if (!gannet::GNNode::init()) {
        return false;
    }
    mTarget = target;
    mCallback = std::move(callback);
    setContentSize(gannet::GNSize(width, height));
    return true;
}

bool TouchNode::hitTest(gannet::GNTouch* touch) {
    if (!isVisible() || !touch) {
        return false;
    }
    // The touch comes in view coordinates and goes through GL space into node space, where the
    // rectangle starts at (0, 0) wherever the node stands. Points on the edges count as hits.
    const gannet::GNPoint point =
        convertToNodeSpace(gannet::GNDirector::sharedDirector()->convertToGL(touch->getLocationInView()));
    const gannet::GNSize size = getContentSize();
    return point.x >= 0.0f && point.y >= 0.0f && point.x <= size.width && point.y <= size.height;
}

void TouchNode::onEnter() {
    gannet::GNNode::onEnter();
    gannet::GNDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, mTouchPriority, true);
    mRegistered = true;
}

void TouchNode::onExit() {
    gannet::GNNode::onExit();
    if (mRegistered) {
        mRegistered = false;
        if (gannet::GNTouchDispatcher* dispatcher = gannet::GNDirector::sharedDirector()->getTouchDispatcher()) {
            dispatcher->removeDelegate(this);
        }
    }
}

void TouchNode::call() {
    if (mTarget && mCallback) {
        mCallback(this);
    }
}

bool TouchNode::gnTouchBegan(gannet::GNTouch* touch, gannet::GNEvent* /*event*/) {
    if (!hitTest(touch)) {
        return false;
    }
    // With trigger-on-release the touch is still claimed here, so that its end is delivered to
    // gnTouchEnded.
    if (!mTriggerOnRelease) {
        call();
    }
    return true;
}

void TouchNode::gnTouchEnded(gannet::GNTouch* touch, gannet::GNEvent* /*event*/) {
    if (mTriggerOnRelease && hitTest(touch)) {
        call();
    }
}

} // namespace kestrelmoor
