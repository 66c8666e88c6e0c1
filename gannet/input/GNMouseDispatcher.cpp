/*
 * Routes presses, releases, values and moves first to targeted receivers and then to standard
 * ones. The first targeted receiver to accept a press becomes the captured one, and until the
 * press count falls back to zero it is the only targeted receiver called. Each handler in the four
 * sets carries one reference owned by its set. While an event runs, a lock flag sends registration
 * changes to pending containers, which are merged once the event is over.
 */
#include "gannet/input/GNMouseDispatcher.h"

#include "gannet/input/GNMouseHandler.h"
#include "gannet/support/GNLog.h"

#include <algorithm>

namespace gannet {

namespace {

// The set is emptied before the first release, because a release can destroy a receiver, and its
// destructor must not meet a set that is being iterated.
void releaseAll(std::set<GNMouseHandler*>& handlers) {
    std::set<GNMouseHandler*> taken;
    taken.swap(handlers);
    for (GNMouseHandler* handler : taken) {
        handler->release();
    }
}

// Takes at most one handler, the lowest address that matches, and hands the set's reference to the
// caller, who must release it.
GNMouseHandler* takeFirstHandlerOf(std::set<GNMouseHandler*>& handlers, GNMouseDelegate* delegate) {
    for (auto it = handlers.begin(); it != handlers.end(); ++it) {
        if ((*it)->getDelegate() == delegate) {
            GNMouseHandler* handler = *it;
            handlers.erase(it);
            return handler;
        }
    }
    return nullptr;
}

} // namespace

GNMouseDispatcher::~GNMouseDispatcher() {
    // The capture is a bare pointer into the targeted set and owns no reference, so it is cleared,
    // not released.
    mCapturedHandler = nullptr;
    releaseAll(mTargetedHandlers);
    releaseAll(mStandardHandlers);
    releaseAll(mTargetedHandlersToAdd);
    releaseAll(mStandardHandlersToAdd);
}

void GNMouseDispatcher::addDelegate(GNMouseDelegate* delegate, int priority, bool swallows, bool targeted) {
    if (!delegate) {
        return;
    }
    // The set keeps the one reference this creates.
    auto* handler = new GNMouseHandler();
    handler->initWithDelegate(delegate, priority, swallows);
    // During an event the new handler waits in a pending set, so it does not see the event that
    // was running when it was added.
    if (mLocked) {
        auto pending = std::find(mHandlersToRemove.begin(), mHandlersToRemove.end(), delegate);
        if (pending != mHandlersToRemove.end()) {
            mHandlersToRemove.erase(pending);
        }
        (targeted ? mTargetedHandlersToAdd : mStandardHandlersToAdd).insert(handler);
    } else {
        (targeted ? mTargetedHandlers : mStandardHandlers).insert(handler);
    }
}

void GNMouseDispatcher::addStandardDelegate(GNMouseDelegate* delegate, int priority) {
    addDelegate(delegate, priority, false, false);
}

void GNMouseDispatcher::addTargetedDelegate(GNMouseDelegate* delegate, int priority, bool swallows) {
    addDelegate(delegate, priority, swallows, true);
}

void GNMouseDispatcher::removeDelegate(GNMouseDelegate* delegate) {
    if (!delegate) {
        return;
    }
    if (!mLocked) {
        forceRemoveDelegate(delegate);
        return;
    }
    // Additions queued earlier in the same event are dropped here. The removal queued below then
    // deals with a live registration, and finds nothing if there is none.
    if (GNMouseHandler* handler = takeFirstHandlerOf(mStandardHandlersToAdd, delegate)) {
        handler->release();
    }
    if (GNMouseHandler* handler = takeFirstHandlerOf(mTargetedHandlersToAdd, delegate)) {
        handler->release();
    }
    mHandlersToRemove.push_back(delegate);
}

void GNMouseDispatcher::forceRemoveDelegate(GNMouseDelegate* delegate) {
    if (GNMouseHandler* handler = takeFirstHandlerOf(mStandardHandlers, delegate)) {
        handler->release();
    }
    if (GNMouseHandler* handler = takeFirstHandlerOf(mTargetedHandlers, delegate)) {
        // The capture must go before the release, which may destroy the handler and leave the
        // pointer dangling.
        if (handler == mCapturedHandler) {
            mCapturedHandler = nullptr;
        }
        handler->release();
    }
}

void GNMouseDispatcher::setPriority(int priority, GNMouseDelegate* delegate) {
    (void)priority;
    (void)delegate;
    gnLogWarning("GNMouseDispatcher::setPriority() stub!");
}

// Walks a live set while receivers may take handlers out of it: the next handler is looked up after each
// call, and the current one is kept alive across its call. The call returns true to end the walk.
template <typename Call> static void walkHandlers(std::set<GNMouseHandler*>& handlers, Call call) {
    // With handlers at addresses 10, 20 and 30, if the call for 10 forcibly removes 20, the lookup
    // past 10 lands on 30, where a stored iterator to 20 would be invalid.
    auto it = handlers.begin();
    while (it != handlers.end()) {
        GNMouseHandler* handler = *it;
        handler->retain();
        bool stop = false;
        if (GNMouseDelegate* delegate = handler->getDelegate()) {
            stop = call(handler, delegate);
        }
        handler->release();
        if (stop) {
            return;
        }
        // Only the address is compared; the handler may be gone by now.
        it = handlers.upper_bound(handler);
    }
}

template <typename Call> void GNMouseDispatcher::callTargeted(Call call) {
    // The local copy matters: the receiver may forcibly remove itself during the call, which nulls
    // the member, and the release must still reach the same handler.
    if (GNMouseHandler* captured = mCapturedHandler) {
        captured->retain();
        if (GNMouseDelegate* delegate = captured->getDelegate()) {
            call(delegate);
        }
        captured->release();
        return;
    }
    walkHandlers(mTargetedHandlers, [&](GNMouseHandler*, GNMouseDelegate* delegate) {
        call(delegate);
        return false;
    });
}

template <typename Call> void GNMouseDispatcher::callStandard(Call call) {
    walkHandlers(mStandardHandlers, [&](GNMouseHandler*, GNMouseDelegate* delegate) {
        call(delegate);
        return false;
    });
}

bool GNMouseDispatcher::mouseDown(int button, float x, float y) {
    // Counts presses across all buttons. With left down, right down, left up, right up the count
    // runs 1, 2, 1, 0, and the capture lasts until the final release.
    ++mPressCount;
    mLocked = true;
    // While captured, further presses go to the same receiver whatever it answers; its result is
    // not read.
    if (GNMouseHandler* captured = mCapturedHandler) {
        captured->retain();
        if (GNMouseDelegate* delegate = captured->getDelegate()) {
            delegate->mouseDown(button, x, y);
        }
        captured->release();
    } else {
        walkHandlers(mTargetedHandlers, [&](GNMouseHandler* handler, GNMouseDelegate* delegate) {
            if (!delegate->mouseDown(button, x, y)) {
                return false;
            }
            // A receiver that removed itself during the call cannot hold the capture.
            if (mTargetedHandlers.count(handler) > 0) {
                mCapturedHandler = handler;
            }
            // An accepted press ends the walk even if the receiver has gone, so the targeted
            // receivers after it do not see this press.
            return true;
        });
    }
    // Standard receivers get the press whether or not it was captured, and their answers are
    // discarded.
    callStandard([&](GNMouseDelegate* delegate) { delegate->mouseDown(button, x, y); });
    mLocked = false;
    applyPendingChanges();
    return false;
}

void GNMouseDispatcher::mouseUp(int button, float x, float y) {
    mLocked = true;
    callTargeted([&](GNMouseDelegate* delegate) { delegate->mouseUp(button, x, y); });
    callStandard([&](GNMouseDelegate* delegate) { delegate->mouseUp(button, x, y); });
    --mPressCount;
    // Checked after the calls above, so the captured receiver still gets the last release.
    if (mPressCount == 0) {
        mCapturedHandler = nullptr;
    }
    mLocked = false;
    applyPendingChanges();
}

void GNMouseDispatcher::mouseValue(int32_t value) {
    mLocked = true;
    callTargeted([&](GNMouseDelegate* delegate) { delegate->mouseValue(value); });
    callStandard([&](GNMouseDelegate* delegate) { delegate->mouseValue(value); });
    mLocked = false;
    applyPendingChanges();
}

void GNMouseDispatcher::mouseMoved(float x, float y) {
    mLocked = true;
    callTargeted([&](GNMouseDelegate* delegate) { delegate->mouseMoved(x, y); });
    callStandard([&](GNMouseDelegate* delegate) { delegate->mouseMoved(x, y); });
    mLocked = false;
    applyPendingChanges();
}

void GNMouseDispatcher::applyPendingChanges() {
    // Moving the pointers also moves their references, so nothing is retained or released. The
    // pending sets are then cleared without releasing.
    mTargetedHandlers.insert(mTargetedHandlersToAdd.begin(), mTargetedHandlersToAdd.end());
    mTargetedHandlersToAdd.clear();
    mStandardHandlers.insert(mStandardHandlersToAdd.begin(), mStandardHandlersToAdd.end());
    mStandardHandlersToAdd.clear();
    std::vector<GNMouseDelegate*> removals;
    // The queue is emptied into a local first, since forceRemoveDelegate can run a receiver's
    // destructor. The lock is already off, so changes made there take effect at once.
    removals.swap(mHandlersToRemove);
    for (GNMouseDelegate* delegate : removals) {
        forceRemoveDelegate(delegate);
    }
}

} // namespace gannet
