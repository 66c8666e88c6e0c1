/*
 * Asks for a player name in a popup with a text field and stores the answer in the profile. The
 * field's return callback and the confirm button both go through applyName(), but only confirm
 * also runs the owner's action.
 */
#include "src/menus/RenamePlayerPopup.h"

#include "gannet/base/GNDirector.h"
#include "service/l10n/Language.h"
#include "src/profile/PlayerProfile.h"

#include <string>

namespace kestrelmoor {

namespace {

std::string trimmed(const std::string& text) {
    constexpr const char* kWhitespace = " \t\n\r\f\v";
    const size_t first = text.find_first_not_of(kWhitespace);
    if (first == std::string::npos) {
        return std::string();
    }
    // Once a first character is found a last one exists too, so the length can't go wrong: two
    // spaces, "Bo" and a space give first 2, last 3 and length 2.
    return text.substr(first, text.find_last_not_of(kWhitespace) - first + 1);
}

} // namespace

RenamePlayerPopup* RenamePlayerPopup::create(Action ownerAction) {
    return gannet::gnCreateAutoreleased<RenamePlayerPopup>(
        [&ownerAction](RenamePlayerPopup* popup) { return popup->initRename(std::move(ownerAction)); });
}

bool RenamePlayerPopup::initRename(Action ownerAction) {
    mOwnerAction = std::move(ownerAction);
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    const std::string name = PlayerProfile::sharedInstance()->getPlayerName();
    TextfieldNode* field = TextfieldNode::create(mvutil::Language::getString("T_PLAYERNAME_QUESTION"), name,
                                                 nullptr, nullptr, window.width * 0.5f);
    if (!field) {
        return false;
    }
    field->setReturnCallback([this] { applyName(); });
    mTextField = field->getTextField();
    if (!initWithContent(field, kSmallFrame)) {
        return false;
    }
    MenuButton* confirm = addConfirmButton([this] {
        // The name is stored before the owner's action runs, so the owner can already read the new
        // one from the profile.
        applyName();
        // The owner goes on with what the name was asked for.
        if (mOwnerAction) {
            mOwnerAction();
        }
    });
    MenuButton* cancel = addCancelButton(nullptr);
    if (confirm && cancel) {
        // With two buttons, up and down both lead to the other one, so selection goes round in a
        // circle.
        confirm->setUpNeighbor(cancel);
        confirm->setDownNeighbor(cancel);
        cancel->setUpNeighbor(confirm);
        cancel->setDownNeighbor(confirm);
        mControlHandler->selectButton(confirm);
    }
    // Above the on-screen keyboard.
    setFramePositionY(window.height * 0.75f);
    return true;
}

void RenamePlayerPopup::applyName() {
    std::string name = trimmed(mTextField->getString());
    // Input that is empty or all whitespace falls back to the field's placeholder, so the blank
    // entry itself is not stored.
    if (name.empty()) {
        name = mTextField->getPlaceHolder();
    }
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    profile->setPlayerName(name);
    profile->save();
}

} // namespace kestrelmoor
