#pragma once

// The options popup of the menus: the sound, music, speed and voices settings with a button below them
// that opens the rename popup. Main thread only.

#include "src/menus/BasicSettingsNode.h"
#include "src/menus/MenuButtonSpriteWithLabel.h"
#include "src/menus/OptionsPopup.h"

namespace kestrelmoor {

class RenamePlayerPopup;

class SettingsPopup : public OptionsPopup {
public:
    // Autoreleased; null when the initialisation fails.
    static SettingsPopup* create();

    // The rename button's action: saves a first-start profile first, then opens the rename popup.
    void openRenamePopup();
    // Switches the settings off and closes.
    bool disableAndClose();

    BasicSettingsNode* getSettingsNode() const { return mSettingsNode.get(); }
    MenuButtonSpriteWithLabel* getRenameButton() const { return mRenameButton.get(); }
    RenamePlayerPopup* getRenamePopup() const { return mRenamePopup; }

private:
    bool initSettings();

    gannet::GNRetained<BasicSettingsNode> mSettingsNode;
    gannet::GNRetained<MenuButtonSpriteWithLabel> mRenameButton;
    RenamePlayerPopup* mRenamePopup = nullptr;
};

} // namespace kestrelmoor
