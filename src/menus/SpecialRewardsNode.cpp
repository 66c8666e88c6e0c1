/*
 * Fills a popup with a reward's title, text and gold button, whose texts and amount are all read
 * from SpecialRewards at creation. Pressing the button runs the stored callback first and then
 * closes the popup that holds the node.
 */
#include "src/menus/SpecialRewardsNode.h"

#include "gannet/label_nodes/GNLabelTTF.h"
#include "service/l10n/Language.h"
#include "src/menus/MenuButtonSpriteWithLabelAndIcon.h"
#include "src/menus/RewardPopupLayout.h"
#include "src/services/SpecialRewards.h"
#include "src/util/FontTable.h"

#include <utility>

namespace kestrelmoor {

namespace {

gannet::GNLabelTTF* text(const std::string& key, int sizeType, float width) {
    return gannet::GNLabelTTF::create(mvutil::Language::getString(key).c_str(), getFontName(0),
                                      static_cast<float>(getFontSize(sizeType)), gannet::GNSize(width, 0.0f),
                                      gannet::kGNTextAlignmentCenter);
}

} // namespace

SpecialRewardsNode* SpecialRewardsNode::create(Callback callback) {
    return gannet::gnCreateAutoreleased<SpecialRewardsNode>(
        [&](SpecialRewardsNode* node) { return node->initWithCallback(std::move(callback)); });
}

bool SpecialRewardsNode::initWithCallback(Callback callback) {
    if (!GNNodeRGBA::init()) {
        return false;
    }
    mCallback = std::move(callback);
    const std::string key = SpecialRewards::getRewardTextKey();
    gannet::GNLabelTTF* title = text(key + "_01", 11, 240.0f);
    gannet::GNLabelTTF* body = text(key + "_02", 30, 230.0f);
    gannet::GNLabelTTF* label = RewardPopupLayout::goldLabel(SpecialRewards::getRewardAmount(), 115.0f);
    // Checked before the button is built, because the gold label becomes part of it; a missing
    // piece fails the whole node and create() returns null.
    if (!title || !body || !label) {
        return false;
    }
    mButton = MenuButtonSpriteWithLabelAndIcon::create(
        {"ButtonLongEdgeLeft", "ButtonLongBody"}, {"ButtonLongEdgeLeftSelect", "ButtonLongBodySelect"},
        {"ButtonLongEdgeLeftPressed", "ButtonLongBodyPressed"}, label, "GoldIcon", false,
        [this](MenuButton*) { onButtonPressed(); });
    if (!mButton) {
        return false;
    }
    RewardPopupLayout::arrange(this, title, body, mButton);
    return true;
}

void SpecialRewardsNode::onButtonPressed() {
    // The callback or the closing popup may drop the last other reference to this node. Holding
    // one here keeps the node, and the callback stored in it, alive until the method ends.
    gannet::GNRetained<SpecialRewardsNode> keep(this);
    if (mCallback) {
        mCallback();
    }
    RewardPopupLayout::closeHoldingPopup(this);
}

} // namespace kestrelmoor
