/*
 * Puts the shared settings node and a rename button into an options popup and links its controls
 * for a game controller. The rename button is a child of the settings node and is added before
 * that node is handed to the base popup. The neighbour links come after this, since they need the
 * popup's cancel button and control handler. Pressing the rename button opens a second popup on
 * top of this one.
 */
#include "src/menus/SettingsPopup.h"

#include "gannet/label_nodes/GNLabelTTF.h"
#include "service/l10n/Language.h"
#include "src/hud/ControllerButtonComponent.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/menus/RenamePlayerPopup.h"
#include "src/profile/PlayerProfile.h"
#include "src/util/FontTable.h"

namespace kestrelmoor {

SettingsPopup* SettingsPopup::create() {
    return gannet::gnCreateAutoreleased<SettingsPopup>([](SettingsPopup* popup) { return popup->initSettings(); });
}

bool SettingsPopup::initSettings() {
    mSettingsNode = BasicSettingsNode::create(false);
    if (!mSettingsNode) {
        return false;
    }
    mSettingsNode->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    mSettingsNode->setPosition(gannet::GNPoint(0.0f, 25.0f));
    gannet::GNLabelTTF* label =
        gannet::GNLabelTTF::create(mvutil::Language::getString("T_OPTIONS_CHANGENAME").c_str(), getFontName(0),
                                   static_cast<float>(getFontSize(1)));
    mRenameButton = MenuButtonSpriteWithLabel::create(
        {"ButtonLongSmallEdgeLeft", "ButtonLongSmallBody"},
        {"ButtonLongSmallEdgeLeftSelect", "ButtonLongSmallBodySelect"},
        {"ButtonLongSmallEdgeLeftPressed", "ButtonLongSmallBodyPressed"}, label,
        [this](MenuButton*) { openRenamePopup(); });
    if (!mRenameButton) {
        return false;
    }
    mRenameButton->setTouchPriority(-2);
    const float settingsWidth = mSettingsNode->getContentSize().width;
    // The voices checkbox may be missing. Without it the rename button has the row to itself and
    // is centred on the settings' width.
    if (MenuButtonToggleSprite* voices = mSettingsNode->getVoicesCheckbox()) {
        // The button from the left edge, the checkbox on the same row at the right edge.
        mRenameButton->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
        mRenameButton->setPosition(gannet::GNPoint(0.0f, -28.0f));
        voices->setPositionY(-28.0f);
    } else {
        mRenameButton->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
        mRenameButton->setPosition(gannet::GNPoint(settingsWidth * 0.5f, -28.0f));
    }
    mRenameButton->setTouchableWhileLocked(true);
    mRenameButton->addComponent(ControllerButtonComponent::create(mRenameButton.get(), 'a'));
    mSettingsNode->addChild(mRenameButton.get());
    if (!initWithSettings(mSettingsNode.get())) {
        return false;
    }

    // The controls form one row for the controller. With three sliders the links run first,
    // second, third, rename button, in both directions. Down from the rename button leads to
    // cancel, while up from cancel leads to the first slider.
    const std::vector<VolumeSlider*> buttons = mSettingsNode->getSliders();
    for (size_t i = 1; i < buttons.size(); ++i) {
        buttons[i - 1]->setRightNeighbor(buttons[i]);
        buttons[i]->setLeftNeighbor(buttons[i - 1]);
    }
    // Without sliders front and back must not be called; the rename button then keeps only its
    // link down to cancel.
    if (!buttons.empty()) {
        buttons.back()->setRightNeighbor(mRenameButton.get());
        mRenameButton->setLeftNeighbor(buttons.back());
        getCancelButton()->setUpNeighbor(buttons.front());
    }
    mRenameButton->setDownNeighbor(getCancelButton());
    for (VolumeSlider* button : buttons) {
        mControlHandler->addNode(button);
    }
    mControlHandler->addNode(mRenameButton.get());
    // The rename button is the one selected when the popup appears; it has been added to the
    // handler just before.
    mControlHandler->selectButton(mRenameButton.get());
    return true;
}

void SettingsPopup::openRenamePopup() {
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    if (profile->isFirstStart()) {
        profile->save();
    }
    // No owner action is needed, as the rename popup stores the name in the profile itself.
    RenamePlayerPopup* rename = RenamePlayerPopup::create(nullptr);
    if (!rename) {
        return;
    }
    rename->setCallbacks([this] { enableInput(); }, [this] { disableInput(); });
    rename->open(true);
    // A plain pointer that does not keep the rename popup alive. It is set only when a popup was
    // made, so a failed creation leaves the former value.
    mRenamePopup = rename;
}

bool SettingsPopup::disableAndClose() {
    // The controls go off before closing starts, so the settings take no more input while the
    // popup goes away.
    mSettingsNode->setControlsEnabled(false);
    close();
    return true;
}

} // namespace kestrelmoor
