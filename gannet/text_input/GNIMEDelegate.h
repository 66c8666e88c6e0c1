#pragma once

// Base of the objects that can take the keyboard: a delegate registers with the input-method dispatcher
// while it exists. Main thread only.

#include "gannet/platform/GNTextInputHandler.h"

namespace gannet {

class GNIMEDelegate {
public:
    virtual ~GNIMEDelegate();

    GNIMEDelegate(const GNIMEDelegate&) = delete;
    GNIMEDelegate& operator=(const GNIMEDelegate&) = delete;

    // Takes or gives up the keyboard through the dispatcher.
    virtual bool attachWithIME();
    virtual bool detachWithIME();

    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}

    // UTF-8 bytes and their count.
    virtual void insertText(const char* text, int length) { (void)text, (void)length; }
    virtual void deleteBackward() {}
    // Null when there is none.
    virtual const char* getContentText() { return nullptr; }

    virtual void keyboardWillShow(GNKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardDidShow(GNKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardWillHide(GNKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardDidHide(GNKeyboardNotificationInfo& info) { (void)info; }

protected:
    GNIMEDelegate();
};

} // namespace gannet
