#pragma once

// The input-method dispatcher: typed text and backspaces go to the one delegate that holds the keyboard,
// keyboard show and hide notices to every registered delegate, newest first. One instance for the process;
// on creation it becomes the platform view's text-input handler unless one is installed. Main thread only.

#include "gannet/platform/GNTextInputHandler.h"

#include <list>

namespace gannet {

class GNIMEDelegate;

class GNIMEDispatcher : public GNTextInputHandler {
public:
    static GNIMEDispatcher* sharedDispatcher();
    ~GNIMEDispatcher() override;

    GNIMEDispatcher(const GNIMEDispatcher&) = delete;
    GNIMEDispatcher& operator=(const GNIMEDispatcher&) = delete;

    // At the front, once; null is ignored.
    void addDelegate(GNIMEDelegate* delegate);
    // A delegate that held the keyboard leaves without being told.
    void removeDelegate(GNIMEDelegate* delegate);
    // False for null or unregistered delegates and when the holder or the new delegate refuses.
    bool attachDelegateWithIME(GNIMEDelegate* delegate);
    // False unless the delegate holds the keyboard and agrees to give it up.
    bool detachDelegateWithIME(GNIMEDelegate* delegate);

    void dispatchInsertText(const char* text, int length) override;
    void dispatchDeleteBackward() override;
    // The holder's text; "" without a holder or text.
    const char* getContentText();

    void dispatchKeyboardWillShow(GNKeyboardNotificationInfo& info) override;
    void dispatchKeyboardDidShow(GNKeyboardNotificationInfo& info) override;
    void dispatchKeyboardWillHide(GNKeyboardNotificationInfo& info) override;
    void dispatchKeyboardDidHide(GNKeyboardNotificationInfo& info) override;

    GNIMEDelegate* delegateWithIME() const { return mDelegateWithIme; }

private:
    friend class GNIMEDelegate;
    GNIMEDispatcher();
    // False once the process-wide instance is gone (delegates destroyed at exit).
    static bool exists();
    bool isRegistered(GNIMEDelegate* delegate) const;
    template <typename Notify> void notifyAll(Notify notify);

    std::list<GNIMEDelegate*> mDelegates;
    GNIMEDelegate* mDelegateWithIme = nullptr;
};

} // namespace gannet
