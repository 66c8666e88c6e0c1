/*
 * Builds the gold label for a gift popup's button, stacks title, text and button inside a node,
 * and closes the popup around that node. The methods keep no state between calls; everything comes
 * from the nodes passed in. The parts must already have their final content sizes when they are
 * arranged, since they are measured once.
 */
#include "src/menus/RewardPopupLayout.h"

#include "gannet/label_nodes/GNLabelTTF.h"
#include "src/hud/ControllerButtonComponent.h"
#include "src/menus/MenuButton.h"
#include "src/menus/Popup.h"
#include "service/l10n/Language.h"
#include "service/util/StringUtils.h"
#include "src/util/FontTable.h"

#include <string>

namespace kestrelmoor {

namespace {

// Cuts the fraction off towards zero, so 45.6 becomes 45.
float whole(float value) {
    return static_cast<float>(static_cast<int>(value));
}

} // namespace

gannet::GNLabelTTF* RewardPopupLayout::goldLabel(int gold, float width) {
    std::string text = mvutil::Language::getString("T_VUZIVA_REWARDS_POPUP_BUTTON");
    // The text names its placeholder without braces.
    mvutil::StringUtils::replaceAll(text, "GOLD", std::to_string(gold));
    // The height of 0 sets no limit, so a long translation wraps within the width and adds lines.
    return gannet::GNLabelTTF::create(text.c_str(), getFontName(0), static_cast<float>(getFontSize(28)),
                                      gannet::GNSize(width, 0.0f), gannet::kGNTextAlignmentCenter,
                                      gannet::kGNVerticalTextAlignmentCenter);
}

// With a title 180 wide and 20 high, a text 35.6 high and a button 40 high, the node becomes 200
// wide and 45 + 20 + 40 = 105 high. The title's top is at 110, 5 above the node. The text's top is
// at 105 - (15 + 10) = 80 and its lower edge at 44.4, which clears the button's top at 37.
void RewardPopupLayout::arrange(gannet::GNNode* node, gannet::GNLabelTTF* title, gannet::GNLabelTTF* text,
                                MenuButton* button) {
    const gannet::gnColor3B grey{80, 80, 80};
    const float titleHeight = title->getContentSize().height;
    const float width = title->getContentSize().width + 20.0f;
    const float height = whole(text->getContentSize().height + 10.0f) + titleHeight + button->getContentSize().height;
    node->setContentSize(gannet::GNSize(width, height));
    title->setColor(grey);
    title->setAnchorPoint(gannet::GNPoint(0.5f, 1.0f));
    title->setPosition(gannet::GNPoint(width / 2.0f, height + 5.0f));
    text->setColor(grey);
    text->setAnchorPoint(gannet::GNPoint(0.5f, 1.0f));
    text->setPosition(gannet::GNPoint(width / 2.0f, height - (whole(titleHeight - 5.0f) + 10.0f)));
    node->addChild(title);
    node->addChild(text);
    button->setAnchorPoint(gannet::GNPoint(0.5f, 0.0f));
    button->setPosition(gannet::GNPoint(width / 2.0f, -3.0f));
    button->setTouchableWhileLocked(true);
    button->setTouchPriority(kButtonTouchPriority);
    button->addComponent(ControllerButtonComponent::create(button, 'a'));
    node->addChild(button);
}

// The popup is looked for exactly two levels up, as the parent of the node's parent. The cast
// gives null for a missing grandparent or one of another type, so a detached node is fine.
void RewardPopupLayout::closeHoldingPopup(gannet::GNNode* node) {
    gannet::GNNode* parent = node->getParent();
    if (auto* popup = dynamic_cast<Popup*>(parent ? parent->getParent() : nullptr)) {
        popup->close();
    }
}

} // namespace kestrelmoor
