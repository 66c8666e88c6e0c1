#pragma once

#include "gannet/base_nodes/GNNode.h"
#include "gannet/input/GNTouchDelegate.h"

#include <functional>

namespace kestrelmoor {

// An invisible rectangle (its content size) that claims and swallows the touches it hits while it is on
// the stage, and calls its handler when a touch begins on it or, with trigger-on-release, ends on it. It
// ignores the input block. Main thread only.
class TouchNode : public gannet::GNNode, public gannet::GNTargetedTouchDelegate {
public:
    using Callback = std::function<void(TouchNode*)>;

    // The target (not retained) and the callback may both be null: a pure blocker. Autoreleased.
    static TouchNode* create(gannet::GNObject* target, Callback callback, float width, float height);
    bool init(gannet::GNObject* target, Callback callback, float width, float height);

    // Takes effect at the next onEnter.
    void setTouchPriority(int priority) { mTouchPriority = priority; }
    int getTouchPriority() const { return mTouchPriority; }
    void setTriggerOnRelease(bool onRelease) { mTriggerOnRelease = onRelease; }
    bool isTriggerOnRelease() const { return mTriggerOnRelease; }

    bool hitTest(gannet::GNTouch* touch);
    void onEnter() override;
    void onExit() override;
    bool gnTouchBegan(gannet::GNTouch* touch, gannet::GNEvent* event) override;
    void gnTouchEnded(gannet::GNTouch* touch, gannet::GNEvent* event) override;

private:
    using gannet::GNNode::init;
    void call();

    gannet::GNObject* mTarget = nullptr;
    Callback mCallback;
    int mTouchPriority = 0;
    bool mTriggerOnRelease = false;
    bool mRegistered = false;
};

} // namespace kestrelmoor
