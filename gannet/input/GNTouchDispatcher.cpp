/*
 * Hands each touch event to targeted receivers, which claim single touches, and then passes what
 * they did not swallow to standard receivers as one set. Both lists are kept in ascending
 * priority, so lower numbers are called first. The four public touch calls meet in one method that
 * locks the lists, runs both stages, unlocks and applies the changes receivers asked for
 * meanwhile. Queued additions hold whole handlers, while queued removals are bare receiver
 * pointers.
 */
#include "gannet/input/GNTouchDispatcher.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNSet.h"
#include "gannet/input/GNStandardTouchHandler.h"
#include "gannet/input/GNTargetedTouchHandler.h"
#include "gannet/input/GNTouch.h"
#include "gannet/input/GNTouchDelegate.h"

#include <algorithm>

namespace gannet {

namespace {

GNTouchHandler* handlerAt(GNArray* array, uint32_t index) {
    return array->elements<GNTouchHandler>().at(index);
}

} // namespace

GNTouchDispatcher::GNTouchDispatcher()
    : mTargetedHandlers(new GNArray(8)), mStandardHandlers(new GNArray(4)), mHandlersToAdd(new GNArray(8)),
      mHandlersToRemove(gnCArrayNew(8)) {}

GNTouchDispatcher::~GNTouchDispatcher() {
    mTargetedHandlers->release();
    mStandardHandlers->release();
    mHandlersToAdd->release();
    gnCArrayFree(mHandlersToRemove);
}

bool GNTouchDispatcher::init() {
    // The lists exist from construction; init only starts them afresh.
    mTargetedHandlers->removeAllObjects();
    mStandardHandlers->removeAllObjects();
    mHandlersToAdd->removeAllObjects();
    // These entries are receiver pointers without a retain, so there is nothing to release.
    gnCArrayRemoveAllValues(mHandlersToRemove);
    mLocked = false;
    mToAdd = false;
    mToRemove = false;
    mToQuit = false;
    mDispatchEvents = true;
    mMultiTouchEnabled = true;
    return true;
}

// Counts the handlers of lower priority to find the slot. Adding 3 to a list of 1, 3, 3, 5 gives
// index 1, ahead of the existing 3s. The loop runs to the end regardless, because the receiver
// must be checked against the whole list; a duplicate leaves it unchanged. The same receiver may
// still be in the other list.
void GNTouchDispatcher::forceAddHandler(GNTouchHandler* handler, GNArray* array) {
    uint32_t index = 0;
    for (uint32_t i = 0; GNTouchHandler* existing = handlerAt(array, i); ++i) {
        if (existing->getPriority() < handler->getPriority()) {
            ++index;
        }
        if (existing->getDelegate() == handler->getDelegate()) {
            GNAssert(false, "");
            return;
        }
    }
    array->insertObject(handler, index);
}

void GNTouchDispatcher::addHandler(GNTouchHandler* handler, GNArray* liveList) {
    GNTouchDelegate* delegate = handler->getDelegate();
    // A handler without a receiver could never be called nor removed.
    if (!delegate) {
        return;
    }
    if (!mLocked) {
        forceAddHandler(handler, liveList);
        return;
    }
    // An add that follows a remove in the same event cancels that remove, and the new handler is
    // dropped along with its priority.
    if (gnCArrayContainsValue(mHandlersToRemove, delegate)) {
        // The receiver keeps its existing registration.
        gnCArrayRemoveValue(mHandlersToRemove, delegate);
        return;
    }
    mHandlersToAdd->addObject(handler);
    mToAdd = true;
}

void GNTouchDispatcher::addStandardDelegate(GNTouchDelegate* delegate, int priority) {
    auto* handler = new GNStandardTouchHandler();
    handler->initWithDelegate(delegate, priority);
    addHandler(handler, mStandardHandlers);
    // Drops the creating reference. If addHandler stored the handler, a list now keeps it; if not,
    // it is destroyed here and lets go of its receiver.
    handler->release();
}

void GNTouchDispatcher::addTargetedDelegate(GNTouchDelegate* delegate, int priority, bool swallowsTouches) {
    auto* handler = new GNTargetedTouchHandler();
    handler->initWithDelegate(delegate, priority, swallowsTouches);
    addHandler(handler, mTargetedHandlers);
    handler->release();
}

// Looks in both lists, since a receiver can be registered in each. The searches compare only the
// pointer, so the second is sound even if the first removal released the receiver for the last
// time.
void GNTouchDispatcher::forceRemoveDelegate(GNTouchDelegate* delegate) {
    if (GNTouchHandler* handler = findHandler(mStandardHandlers, delegate)) {
        mStandardHandlers->removeObject(handler);
    }
    if (GNTouchHandler* handler = findHandler(mTargetedHandlers, delegate)) {
        mTargetedHandlers->removeObject(handler);
    }
}

void GNTouchDispatcher::removeDelegate(GNTouchDelegate* delegate) {
    if (!delegate) {
        return;
    }
    if (!mLocked) {
        forceRemoveDelegate(delegate);
        return;
    }
    // An addition still waiting from this event is cancelled directly, and no removal is queued.
    if (GNTouchHandler* pending = findHandler(mHandlersToAdd, delegate)) {
        mHandlersToAdd->removeObject(pending);
        return;
    }
    gnCArrayAppendValueWithResize(mHandlersToRemove, delegate);
    mToRemove = true;
}

void GNTouchDispatcher::forceRemoveAllDelegates() {
    mStandardHandlers->removeAllObjects();
    mTargetedHandlers->removeAllObjects();
}

void GNTouchDispatcher::removeAllDelegates() {
    if (mLocked) {
        // Carried out after the queued additions, so receivers added during the same event are
        // cleared too.
        mToQuit = true;
    } else {
        forceRemoveAllDelegates();
    }
}

// The targeted list wins: for a receiver in both lists, setPriority changes its targeted
// registration.
GNTouchHandler* GNTouchDispatcher::findHandler(GNTouchDelegate* delegate) {
    if (GNTouchHandler* handler = findHandler(mTargetedHandlers, delegate)) {
        return handler;
    }
    return findHandler(mStandardHandlers, delegate);
}

GNTouchHandler* GNTouchDispatcher::findHandler(GNArray* array, GNTouchDelegate* delegate) {
    for (uint32_t i = 0; GNTouchHandler* handler = handlerAt(array, i); ++i) {
        if (handler->getDelegate() == delegate) {
            return handler;
        }
    }
    return nullptr;
}

void GNTouchDispatcher::rearrangeHandlers(GNArray* array) {
    // Stable, so receivers of equal priority keep their order.
    array->sortStable<GNTouchHandler>([](GNTouchHandler* left, GNTouchHandler* right) {
        return left->getPriority() < right->getPriority();
    });
}

void GNTouchDispatcher::setPriority(int priority, GNTouchDelegate* delegate) {
    if (!gnCheck(delegate != nullptr, "")) {
        return;
    }
    GNTouchHandler* handler = findHandler(delegate);
    if (!gnCheck(handler != nullptr, "")) {
        return;
    }
    if (handler->getPriority() == priority) {
        return;
    }
    handler->setPriority(priority);
    // Only one list holds the changed handler; sorting the other leaves it as it was, because the
    // sort is stable.
    rearrangeHandlers(mTargetedHandlers);
    rearrangeHandlers(mStandardHandlers);
}

// Iterates the incoming set and removes swallowed touches only from the working set, so the
// iteration is not disturbed. When the two are the same set, mayRemoveFromWorkingSet is false;
// that happens only without standard receivers, so nobody reads the result.
void GNTouchDispatcher::dispatchTargeted(GNSet* touches, GNSet* workingSet, bool mayRemoveFromWorkingSet,
                                         GNEvent* event, unsigned int index) {
    const bool onlyFirstFinger = !mMultiTouchEnabled;
    const int kind = mEventKinds[index];
    for (GNObject* member : *touches) {
        auto* touch = static_cast<GNTouch*>(member);
        if (onlyFirstFinger && touch->getID() != 0) {
            continue;
        }
        for (uint32_t i = 0;
             auto* handler = static_cast<GNTargetedTouchHandler*>(handlerAt(mTargetedHandlers, i)); ++i) {
            GNTouchDelegate* delegate = handler->getDelegate();
            if (!delegate) {
                continue;
            }
            GNSet* claimed = handler->getClaimedTouches();
            bool holdsTouch = false;
            // A touch is offered to receivers only when it begins. Later events reach just those
            // whose claimed set contains it, so a receiver that declined hears no more of it.
            if (kind == kGNTouchBegan) {
                if (delegate->gnTouchBegan(touch, event)) {
                    holdsTouch = true;
                    claimed->addObject(touch);
                }
            } else if (claimed->containsObject(touch)) {
                holdsTouch = true;
                if (kind == kGNTouchMoved) {
                    delegate->gnTouchMoved(touch, event);
                } else if (kind == kGNTouchEnded) {
                    delegate->gnTouchEnded(touch, event);
                    // The claim goes after the call, so the receiver still finds the touch among
                    // its claims while handling the end.
                    claimed->removeObject(touch);
                } else {
                    delegate->gnTouchCancelled(touch, event);
                    claimed->removeObject(touch);
                }
            }
            // A claim without swallowing lets the touch travel on to later targeted receivers and
            // to the standard stage. With swallowing, if A and B are down and A is claimed, the
            // standard receivers get only B.
            if (holdsTouch && handler->isSwallowsTouches()) {
                if (mayRemoveFromWorkingSet) {
                    workingSet->removeObject(touch);
                }
                break;
            }
        }
    }
}

void GNTouchDispatcher::touches(GNSet* touches, GNEvent* event, unsigned int index) {
    // The index is used to look up mEventKinds, so it has to be in range before anything else
    // happens.
    if (!gnCheck(index < kGNTouchMax, "") || !touches) {
        return;
    }
    mLocked = true;
    const uint32_t targetedCount = mTargetedHandlers->count();
    const uint32_t standardCount = mStandardHandlers->count();

    GNSet* workingSet = touches;
    bool ownsWorkingSet = false;
    // With multi-touch off, only the finger with ID 0 counts. If the event does not include it,
    // the working set stays empty and the standard stage is skipped.
    if (!mMultiTouchEnabled) {
        workingSet = new GNSet();
        ownsWorkingSet = true;
        for (GNObject* member : *touches) {
            if (static_cast<GNTouch*>(member)->getID() == 0) {
                workingSet->addObject(member);
                break;
            }
        }
    } else if (targetedCount > 0 && standardCount > 0) {
        // A copy is needed only when targeted receivers may take touches away before standard ones
        // see them; otherwise the caller's set is passed on as it is.
        workingSet = touches->mutableCopy();
        ownsWorkingSet = true;
    }

    if (targetedCount > 0) {
        dispatchTargeted(touches, workingSet, ownsWorkingSet, event, index);
    }

    // An empty set means every touch was swallowed or filtered out, and standard receivers are
    // then not called at all.
    if (standardCount > 0 && workingSet->count() > 0) {
        const int kind = mEventKinds[index];
        for (uint32_t i = 0; GNTouchHandler* handler = handlerAt(mStandardHandlers, i); ++i) {
            GNTouchDelegate* delegate = handler->getDelegate();
            if (!delegate) {
                continue;
            }
            if (kind == kGNTouchBegan) {
                delegate->gnTouchesBegan(workingSet, event);
            } else if (kind == kGNTouchMoved) {
                delegate->gnTouchesMoved(workingSet, event);
            } else if (kind == kGNTouchEnded) {
                delegate->gnTouchesEnded(workingSet, event);
            } else {
                delegate->gnTouchesCancelled(workingSet, event);
            }
        }
    }

    if (ownsWorkingSet) {
        workingSet->release();
    }
    // Unlocked first, so a change requested by a destructor during the clean-up acts at once
    // instead of waiting for the next event.
    mLocked = false;
    applyPendingChanges();
}

void GNTouchDispatcher::applyPendingChanges() {
    if (mToRemove) {
        mToRemove = false;
        for (uint32_t i = 0; i < mHandlersToRemove->num; ++i) {
            forceRemoveDelegate(static_cast<GNTouchDelegate*>(mHandlersToRemove->arr[i]));
        }
        gnCArrayRemoveAllValues(mHandlersToRemove);
    }
    if (mToAdd) {
        mToAdd = false;
        for (uint32_t i = 0; GNTouchHandler* handler = handlerAt(mHandlersToAdd, i); ++i) {
            // Both kinds share one queue, so the handler's type decides which list it joins. The
            // list takes its own reference before the queue is emptied below.
            if (dynamic_cast<GNTargetedTouchHandler*>(handler)) {
                forceAddHandler(handler, mTargetedHandlers);
            } else {
                forceAddHandler(handler, mStandardHandlers);
            }
        }
        mHandlersToAdd->removeAllObjects();
    }
    if (mToQuit) {
        mToQuit = false;
        forceRemoveAllDelegates();
    }
}

void GNTouchDispatcher::touchesBegan(GNSet* touches, GNEvent* event) {
    if (mDispatchEvents) {
        // The parameter hides the method of the same name, hence the explicit this.
        this->touches(touches, event, kGNTouchBegan);
    }
}

void GNTouchDispatcher::touchesMoved(GNSet* touches, GNEvent* event) {
    if (mDispatchEvents) {
        this->touches(touches, event, kGNTouchMoved);
    }
}

void GNTouchDispatcher::touchesEnded(GNSet* touches, GNEvent* event) {
    if (mDispatchEvents) {
        this->touches(touches, event, kGNTouchEnded);
    }
}

void GNTouchDispatcher::touchesCancelled(GNSet* touches, GNEvent* event) {
    // While dispatching is off, events are dropped, not stored for later, and queued changes are
    // not touched either.
    if (mDispatchEvents) {
        this->touches(touches, event, kGNTouchCancelled);
    }
}

} // namespace gannet
