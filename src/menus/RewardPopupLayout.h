#pragma once

// The layout the gift popups share: a title over a text over a long button, the texts grey, the button
// reaching just below the node and taking touches before the popup's own buttons. Main thread only.

namespace gannet {
class GNLabelTTF;
class GNNode;
} // namespace gannet

namespace kestrelmoor {

class MenuButton;

class RewardPopupLayout {
public:
    static constexpr int kButtonTouchPriority = -2;

    // The button's text: the gold amount in the reward button's words, centred in the width.
    static gannet::GNLabelTTF* goldLabel(int gold, float width);

    // Sizes the node from the parts (width: the title's plus 20) and adds them to it.
    static void arrange(gannet::GNNode* node, gannet::GNLabelTTF* title, gannet::GNLabelTTF* text, MenuButton* button);
    // Closes the popup the node is the content of; nothing when it is not inside one.
    static void closeHoldingPopup(gannet::GNNode* node);
};

} // namespace kestrelmoor
