#pragma once

// A settings node on a fixed plate with only a cancel button, which the back key presses too. Main thread
// only.

#include "src/menus/Popup.h"

namespace kestrelmoor {

class OptionsPopup : public Popup {
public:
    // The node may be null. Autoreleased; null when the initialisation fails.
    static OptionsPopup* create(gannet::GNNode* settingsNode);

    MenuButton* getCancelButton() const { return mCancelButton; }
    // Closes the popup.
    virtual bool dismiss();

protected:
    bool initWithSettings(gannet::GNNode* settingsNode);

private:
    MenuButton* mCancelButton = nullptr;
};

} // namespace kestrelmoor
