#pragma once

// The settings content of the options popups. Holds only what its callers need so far: a node the popup
// recognises (it never scrolls it), the switch of its controls and their list; the sliders and the voices
// checkbox come with the settings screens. Main thread only.

#include "gannet/base_nodes/GNNodeRGBA.h"
#include "src/menus/MenuButton.h"

#include <vector>

namespace kestrelmoor {

class MenuButtonToggleSprite;

class BasicSettingsNode : public gannet::GNNodeRGBA {
public:
    // Mode 0: the settings of the menus. Autoreleased.
    static BasicSettingsNode* create(int mode);

    // Whether the controls take touches.
    void setEnabled(bool enabled);
    // Left to right.
    const std::vector<MenuButton*>& getControllerButtons() const { return mButtons; }
    // Null while the node has no voices checkbox.
    MenuButtonToggleSprite* getVoicesCheckbox() const { return nullptr; }

private:
    std::vector<MenuButton*> mButtons;
};

} // namespace kestrelmoor
