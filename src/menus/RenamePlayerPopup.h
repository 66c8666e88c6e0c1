#pragma once

// Asks for a new player name in a text field and stores it in the profile: surrounding whitespace goes,
// and an empty answer keeps the name the popup started with. Main thread only.

#include "src/menus/Popup.h"
#include "src/menus/TextfieldNode.h"

namespace kestrelmoor {

class RenamePlayerPopup : public Popup {
public:
    // The owner's action (may be empty) runs once the name is confirmed by the confirm button.
    // Autoreleased; null when the initialisation fails.
    static RenamePlayerPopup* create(Action ownerAction);

    // The confirm button's action.
    void applyName();
    gannet::GNTextFieldTTF* getTextField() const { return mTextField; }

private:
    bool initRename(Action ownerAction);

    Action mOwnerAction;
    gannet::GNTextFieldTTF* mTextField = nullptr;
};

} // namespace kestrelmoor
