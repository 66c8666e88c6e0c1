#pragma once

#include "gannet/base/GNGeometry.h"

namespace gannet {

// The keyboard's place as the engine sees it: rectangles in design points, origin at the bottom left.
struct GNKeyboardNotificationInfo {
    GNRect begin;
    GNRect end;
    float duration = 0.0f;
};

// Where the platform view sends typed text and the keyboard's show and hide events; the input-method
// dispatcher implements it. Install it with GNPlatformWindow::setTextInputHandler.
class GNTextInputHandler {
public:
    virtual ~GNTextInputHandler() = default;

    // UTF-8 bytes and their count.
    virtual void dispatchInsertText(const char* text, int length) = 0;
    virtual void dispatchDeleteBackward() = 0;
    virtual void dispatchKeyboardWillShow(GNKeyboardNotificationInfo& info) = 0;
    virtual void dispatchKeyboardDidShow(GNKeyboardNotificationInfo& info) = 0;
    virtual void dispatchKeyboardWillHide(GNKeyboardNotificationInfo& info) = 0;
    virtual void dispatchKeyboardDidHide(GNKeyboardNotificationInfo& info) = 0;
};

} // namespace gannet
