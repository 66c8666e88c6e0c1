#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRawArray.h"
#include "gannet/input/EGLTouchDelegate.h"

namespace gannet {

class GNArray;
class GNSet;
class GNEvent;
class GNTouchDelegate;
class GNTouchHandler;

// Routes the view's touches to targeted receivers (one touch at a time, claimed in "began") and standard
// receivers (whole sets), lower priority first. Registrations changed from inside a callback wait until
// the dispatch ends.
class GNTouchDispatcher : public GNObject, public EGLTouchDelegate {
public:
    // The kinds of touch event; kGNTouchMax counts them.
    enum gnTouchEvent : unsigned int {
        kGNTouchBegan = 0,
        kGNTouchMoved = 1,
        kGNTouchEnded = 2,
        kGNTouchCancelled = 3,
        kGNTouchMax = 4,
    };

    GNTouchDispatcher();
    ~GNTouchDispatcher() override;

    bool init();

    bool isDispatchEvents() const { return mDispatchEvents; }
    void setDispatchEvents(bool dispatchEvents) { mDispatchEvents = dispatchEvents; }
    // When off, only the touch with id 0 is dispatched.
    bool isMultiTouchEnabled() const { return mMultiTouchEnabled; }
    void setMultiTouchEnabled(bool enabled) { mMultiTouchEnabled = enabled; }

    void addStandardDelegate(GNTouchDelegate* delegate, int priority);
    void addTargetedDelegate(GNTouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(GNTouchDelegate* delegate);
    void removeAllDelegates();
    // Priority first. Re-sorts at once, also during a dispatch.
    void setPriority(int priority, GNTouchDelegate* delegate);
    // The targeted list is searched first; null when the delegate is not registered.
    GNTouchHandler* findHandler(GNTouchDelegate* delegate);

    // One dispatch; index is one of kGNTouchBegan .. kGNTouchCancelled.
    void touches(GNSet* touches, GNEvent* event, unsigned int index);

    void touchesBegan(GNSet* touches, GNEvent* event) override;
    void touchesMoved(GNSet* touches, GNEvent* event) override;
    void touchesEnded(GNSet* touches, GNEvent* event) override;
    void touchesCancelled(GNSet* touches, GNEvent* event) override;

protected:
    void forceRemoveDelegate(GNTouchDelegate* delegate);
    void forceAddHandler(GNTouchHandler* handler, GNArray* array);
    void forceRemoveAllDelegates();
    void rearrangeHandlers(GNArray* array);
    GNTouchHandler* findHandler(GNArray* array, GNTouchDelegate* delegate);

private:
    void addHandler(GNTouchHandler* handler, GNArray* liveList);
    void dispatchTargeted(GNSet* touches, GNSet* workingSet, bool mayRemoveFromWorkingSet, GNEvent* event,
                          unsigned int index);
    void applyPendingChanges();

    GNArray* mTargetedHandlers = nullptr;
    GNArray* mStandardHandlers = nullptr;
    bool mLocked = false;
    bool mToAdd = false;
    bool mToRemove = false;
    GNArray* mHandlersToAdd = nullptr;
    // Not retained: their handlers keep them alive until the removal is applied.
    gnCArray* mHandlersToRemove = nullptr;
    bool mToQuit = false;
    bool mDispatchEvents = true;
    bool mMultiTouchEnabled = true;
    int mEventKinds[kGNTouchMax] = {kGNTouchBegan, kGNTouchMoved, kGNTouchEnded, kGNTouchCancelled};
};

} // namespace gannet
