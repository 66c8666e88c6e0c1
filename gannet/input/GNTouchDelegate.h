#pragma once

// The receiver interfaces of the touch dispatcher. A receiver object is always also a GNObject: its
// registration retains it as one.

namespace gannet {

class GNTouch;
class GNSet;

// Opaque platform event, passed through unchanged; the view passes null.
class GNEvent;

class GNTouchDelegate {
public:
    virtual ~GNTouchDelegate() = default;

    // Targeted receivers: returning true claims the touch for the rest of its life.
    virtual bool gnTouchBegan(GNTouch* touch, GNEvent* event) {
        (void)touch;
        (void)event;
        return false;
    }
    virtual void gnTouchMoved(GNTouch* touch, GNEvent* event) {
        (void)touch;
        (void)event;
    }
    virtual void gnTouchEnded(GNTouch* touch, GNEvent* event) {
        (void)touch;
        (void)event;
    }
    virtual void gnTouchCancelled(GNTouch* touch, GNEvent* event) {
        (void)touch;
        (void)event;
    }

    // Standard receivers get every touch of an event at once.
    virtual void gnTouchesBegan(GNSet* touches, GNEvent* event) {
        (void)touches;
        (void)event;
    }
    virtual void gnTouchesMoved(GNSet* touches, GNEvent* event) {
        (void)touches;
        (void)event;
    }
    virtual void gnTouchesEnded(GNSet* touches, GNEvent* event) {
        (void)touches;
        (void)event;
    }
    virtual void gnTouchesCancelled(GNSet* touches, GNEvent* event) {
        (void)touches;
        (void)event;
    }
};

class GNTargetedTouchDelegate : public GNTouchDelegate {};

class GNStandardTouchDelegate : public GNTouchDelegate {};

} // namespace gannet
