#pragma once

// The popup a mission script opens with a text. Holds only what its callers need so far: the text as a
// label content, a confirm button that runs the script's confirm action and a cancel button when the
// script gives a cancel action; the script commands complete it. Main thread only.

#include "src/menus/Popup.h"

#include <string>

namespace kestrelmoor {

class ScriptPopup : public Popup {
public:
    // The actions may be empty (no cancel button without a cancel action); the data and the two further
    // texts are kept for the script. Autoreleased.
    static ScriptPopup* create(const std::string& text, Action confirm, Action cancel, void* data,
                               const std::string& firstText, const std::string& secondText);

    const std::string& getText() const { return mText; }
    void* getData() const { return mData; }

private:
    bool initWithText(const std::string& text, Action confirm, Action cancel);

    std::string mText;
    void* mData = nullptr;
    std::string mFirstText;
    std::string mSecondText;
};

} // namespace kestrelmoor
