#pragma once

// The popup a mission script opens with a text and two buttons, each naming the Lua function it calls.
// Main thread only.

#include "src/menus/Popup.h"

#include <string>

namespace kestrelmoor {

class ScriptPopup : public Popup {
public:
    // The text is finished (translated, parameters filled in). The actions are the script manager's button
    // handlers, which read the name of the pressed button; either name may be empty. Autoreleased; null
    // when the popup cannot be built.
    static ScriptPopup* create(const std::string& text, Action confirm, Action cancel,
                               const std::string& confirmCallbackName, const std::string& cancelCallbackName);

    const std::string& getText() const { return mText; }
    const std::string& getConfirmCallbackName() const { return mConfirmCallbackName; }
    const std::string& getCancelCallbackName() const { return mCancelCallbackName; }

private:
    bool initWithText(const std::string& text, Action confirm, Action cancel);

    std::string mText;
    std::string mConfirmCallbackName;
    std::string mCancelCallbackName;
};

} // namespace kestrelmoor
