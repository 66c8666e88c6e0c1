/*
 * Keeps the list of registered delegates and the one among them that holds the keyboard, and
 * passes on the events it receives as text-input handler. Text and backspaces go to the holder;
 * keyboard notices go through notifyAll to the registered delegates. The holder changes in three
 * steps: the parties are asked, mDelegateWithIme moves, and the delegates concerned are told.
 * Delegates are not owned: they add and remove themselves.
 */
#include "gannet/text_input/GNIMEDispatcher.h"

#include "gannet/platform/GNPlatformWindow.h"
#include "gannet/text_input/GNIMEDelegate.h"

#include <algorithm>
#include <vector>

namespace gannet {

namespace {

// A plain bool has no destructor, so it can still be read after the instance is destroyed at exit,
// which is when exists() matters.
bool dispatcherAlive = false;

} // namespace

GNIMEDispatcher::GNIMEDispatcher() {
    dispatcherAlive = true;
    if (!GNPlatformWindow::getTextInputHandler()) {
        GNPlatformWindow::setTextInputHandler(this);
    }
}

GNIMEDispatcher::~GNIMEDispatcher() {
    dispatcherAlive = false;
    // Another handler may have been installed since; that one is left in place.
    if (GNPlatformWindow::getTextInputHandler() == this) {
        GNPlatformWindow::setTextInputHandler(nullptr);
    }
}

GNIMEDispatcher* GNIMEDispatcher::sharedDispatcher() {
    static GNIMEDispatcher instance;
    return &instance;
}

bool GNIMEDispatcher::exists() {
    return dispatcherAlive;
}

bool GNIMEDispatcher::isRegistered(GNIMEDelegate* delegate) const {
    return std::find(mDelegates.begin(), mDelegates.end(), delegate) != mDelegates.end();
}

void GNIMEDispatcher::addDelegate(GNIMEDelegate* delegate) {
    if (delegate && !isRegistered(delegate)) {
        mDelegates.push_front(delegate);
    }
}

void GNIMEDispatcher::removeDelegate(GNIMEDelegate* delegate) {
    if (!delegate) {
        return;
    }
    // Clearing the holder keeps later text from reaching a destroyed delegate.
    if (mDelegateWithIme == delegate) {
        mDelegateWithIme = nullptr;
    }
    mDelegates.remove(delegate);
}

bool GNIMEDispatcher::attachDelegateWithIME(GNIMEDelegate* delegate) {
    if (!delegate || !isRegistered(delegate)) {
        return false;
    }
    if (mDelegateWithIme) {
        // The holder is asked first, and a refusal by either side leaves it in place with nobody
        // told.
        if (!mDelegateWithIme->canDetachWithIME() || !delegate->canAttachWithIME()) {
            return false;
        }
        GNIMEDelegate* previous = mDelegateWithIme;
        // Cleared before the callback, so the old holder sees no holder if it asks the dispatcher;
        // the new one is set after it returns.
        mDelegateWithIme = nullptr;
        previous->didDetachWithIME();
    } else if (!delegate->canAttachWithIME()) {
        return false;
    }
    mDelegateWithIme = delegate;
    delegate->didAttachWithIME();
    return true;
}

bool GNIMEDispatcher::detachDelegateWithIME(GNIMEDelegate* delegate) {
    if (!delegate || mDelegateWithIme != delegate || !delegate->canDetachWithIME()) {
        return false;
    }
    mDelegateWithIme = nullptr;
    delegate->didDetachWithIME();
    return true;
}

void GNIMEDispatcher::dispatchInsertText(const char* text, int length) {
    if (mDelegateWithIme && text && length > 0) {
        mDelegateWithIme->insertText(text, length);
    }
}

void GNIMEDispatcher::dispatchDeleteBackward() {
    if (mDelegateWithIme) {
        mDelegateWithIme->deleteBackward();
    }
}

const char* GNIMEDispatcher::getContentText() {
    const char* text = mDelegateWithIme ? mDelegateWithIme->getContentText() : nullptr;
    return text ? text : "";
}

template <typename Notify> void GNIMEDispatcher::notifyAll(Notify notify) {
    // A delegate may leave (or destroy another) while it is told: each is checked before its turn.
    const std::vector<GNIMEDelegate*> snapshot(mDelegates.begin(), mDelegates.end());
    // The snapshot fixes the audience: a delegate added during the round is not told, and a
    // pointer that has left the list is compared but not dereferenced.
    for (GNIMEDelegate* delegate : snapshot) {
        if (isRegistered(delegate)) {
            notify(delegate);
        }
    }
}

// The delegates receive the same info object in turn, so a change made by one is seen by the next.
void GNIMEDispatcher::dispatchKeyboardWillShow(GNKeyboardNotificationInfo& info) {
    notifyAll([&info](GNIMEDelegate* delegate) { delegate->keyboardWillShow(info); });
}

void GNIMEDispatcher::dispatchKeyboardDidShow(GNKeyboardNotificationInfo& info) {
    notifyAll([&info](GNIMEDelegate* delegate) { delegate->keyboardDidShow(info); });
}

void GNIMEDispatcher::dispatchKeyboardWillHide(GNKeyboardNotificationInfo& info) {
    notifyAll([&info](GNIMEDelegate* delegate) { delegate->keyboardWillHide(info); });
}

void GNIMEDispatcher::dispatchKeyboardDidHide(GNKeyboardNotificationInfo& info) {
    notifyAll([&info](GNIMEDelegate* delegate) { delegate->keyboardDidHide(info); });
}

} // namespace gannet
