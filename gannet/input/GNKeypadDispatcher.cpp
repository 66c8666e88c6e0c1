/*
 * Delivers back, menu and value events to a list of receivers, each held through a handler that
 * retains it. The entry points funnel into one dispatch loop, which sets a lock flag while
 * receivers run. Under that flag, additions and removals go to two queues, so the list keeps its
 * shape beneath the loop. The queues are applied when the loop ends, removals first, so a receiver
 * that removes and re-adds itself in one callback ends up registered, at the end of the list.
 */
#include "gannet/input/GNKeypadDispatcher.h"

#include "gannet/base/GNArray.h"
#include "gannet/input/GNKeypadDelegate.h"
#include "gannet/input/GNKeypadHandler.h"

namespace gannet {

namespace {

// The loops below check no count: they stop at the null this yields for an index past the last
// handler.
GNKeypadHandler* handlerAt(GNArray* array, uint32_t index) {
    return array->elements<GNKeypadHandler>().at(index);
}

void retainAsObject(GNKeypadDelegate* delegate) {
    if (auto* object = dynamic_cast<GNObject*>(delegate)) {
        object->retain();
    }
}

void releaseAsObject(GNKeypadDelegate* delegate) {
    if (auto* object = dynamic_cast<GNObject*>(delegate)) {
        object->release();
    }
}

} // namespace

GNKeypadDispatcher::GNKeypadDispatcher()
    : mDelegates(new GNArray(1)), mHandlersToAdd(gnCArrayNew(8)), mHandlersToRemove(gnCArrayNew(8)) {}

// Receivers still queued for addition carry a retain that the handler list knows nothing about, so
// it is given back here. The removal queue holds bare pointers and is simply freed.
GNKeypadDispatcher::~GNKeypadDispatcher() {
    mDelegates->release();
    for (uint32_t i = 0; i < mHandlersToAdd->num; ++i) {
        releaseAsObject(static_cast<GNKeypadDelegate*>(mHandlersToAdd->arr[i]));
    }
    gnCArrayFree(mHandlersToAdd);
    gnCArrayFree(mHandlersToRemove);
}

void GNKeypadDispatcher::addDelegate(GNKeypadDelegate* delegate) {
    if (!delegate) {
        return;
    }
    if (!mLocked) {
        forceAddDelegate(delegate);
        return;
    }
    retainAsObject(delegate);
    gnCArrayAppendValueWithResize(mHandlersToAdd, delegate);
    mToAdd = true;
}

void GNKeypadDispatcher::removeDelegate(GNKeypadDelegate* delegate) {
    if (!delegate) {
        return;
    }
    if (!mLocked) {
        forceRemoveDelegate(delegate);
        return;
    }
    gnCArrayAppendValueWithResize(mHandlersToRemove, delegate);
    mToRemove = true;
}

void GNKeypadDispatcher::forceAddDelegate(GNKeypadDelegate* delegate) {
    if (!delegate) {
        return;
    }
    for (uint32_t i = 0; GNKeypadHandler* handler = handlerAt(mDelegates, i); ++i) {
        if (handler->getDelegate() == delegate) {
            return;
        }
    }
    // The list takes its own reference in addObject, so the release below drops the creating one
    // and leaves the list as the owner.
    auto* handler = new GNKeypadHandler();
    handler->initWithDelegate(delegate);
    mDelegates->addObject(handler);
    handler->release();
}

void GNKeypadDispatcher::forceRemoveDelegate(GNKeypadDelegate* delegate) {
    for (uint32_t i = 0; GNKeypadHandler* handler = handlerAt(mDelegates, i); ++i) {
        if (handler->getDelegate() == delegate) {
            // Returning at once is enough because forceAddDelegate lets a receiver in only once.
            mDelegates->removeObjectAtIndex(i);
            return;
        }
    }
}

// The value matters to ValueA and ValueB alone; the key messages are sent with 0 and ignore it.
void GNKeypadDispatcher::dispatch(Message message, intptr_t value) {
    mLocked = true;
    for (uint32_t i = 0; GNKeypadHandler* handler = handlerAt(mDelegates, i); ++i) {
        GNKeypadDelegate* delegate = handler->getDelegate();
        if (!delegate) {
            continue;
        }
        switch (message) {
        case Message::Back:
            delegate->keyBackClicked();
            break;
        case Message::Menu:
            delegate->keyMenuClicked();
            break;
        case Message::ValueA:
            delegate->keypadValueA(value);
            break;
        case Message::ValueB:
            delegate->keypadValueB(value);
            break;
        }
    }
    mLocked = false;
    applyPendingChanges();
}

void GNKeypadDispatcher::applyPendingChanges() {
    if (mToRemove) {
        mToRemove = false;
        for (uint32_t i = 0; i < mHandlersToRemove->num; ++i) {
            forceRemoveDelegate(static_cast<GNKeypadDelegate*>(mHandlersToRemove->arr[i]));
        }
        gnCArrayRemoveAllValues(mHandlersToRemove);
    }
    if (mToAdd) {
        mToAdd = false;
        // Taken out first: a release below may run a destructor that registers again.
        gnCArray* pending = mHandlersToAdd;
        mHandlersToAdd = gnCArrayNew(8);
        for (uint32_t i = 0; i < pending->num; ++i) {
            forceAddDelegate(static_cast<GNKeypadDelegate*>(pending->arr[i]));
        }
        // By now a handler retains each of these receivers, be it a new one or one from an earlier
        // registration, so the queue's retain can go.
        for (uint32_t i = 0; i < pending->num; ++i) {
            releaseAsObject(static_cast<GNKeypadDelegate*>(pending->arr[i]));
        }
        gnCArrayFree(pending);
    }
}

// Type 3, for example, matches neither branch, so no receiver runs and the queues are left as they
// are.
bool GNKeypadDispatcher::dispatchKeypadMSG(int type) {
    if (type == kTypeBackClicked) {
        dispatch(Message::Back, 0);
    } else if (type == kTypeMenuClicked) {
        dispatch(Message::Menu, 0);
    }
    return true;
}

bool GNKeypadDispatcher::dispatchKeypadValueA(intptr_t value) {
    if (mKeypadValuesEnabled) {
        dispatch(Message::ValueA, value);
    }
    return true;
}

bool GNKeypadDispatcher::dispatchKeypadValueB(intptr_t value) {
    if (mKeypadValuesEnabled) {
        dispatch(Message::ValueB, value);
    }
    return true;
}

} // namespace gannet
