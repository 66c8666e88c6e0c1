/*
 * Pays a one-time gold gift for visiting the social page and closes the popup that offered it. A
 * press runs three steps in order: open the page and grant, run the owner's callback, close the
 * popup. The callback field is emptied before it is called, so the press and the later exit from
 * the stage can both try to run it and the second attempt finds nothing. The profile's liked flag
 * is what keeps repeated presses from paying again.
 */
#include "src/menus/FacebookLikeNode.h"

#include "gannet/label_nodes/GNLabelTTF.h"
#include "service/l10n/Language.h"
#include "src/menus/MainMenu.h"
#include "src/menus/MenuButtonSpriteWithLabelAndIcon.h"
#include "src/menus/RewardPopupLayout.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/profile/PlayerProfile.h"
#include "src/units/GameQueries.h"
#include "src/util/AnalyticsEvents.h"
#include "src/util/FontTable.h"

#include <utility>

namespace kestrelmoor {

namespace {

// Cuts the fraction off towards zero, so 100.4 becomes 100.
float whole(float value) {
    return static_cast<float>(static_cast<int>(value));
}

gannet::GNLabelTTF* label(const std::string& text, int sizeType) {
    return gannet::GNLabelTTF::create(text.c_str(), getFontName(0), static_cast<float>(getFontSize(sizeType)));
}

} // namespace

FacebookLikeNode* FacebookLikeNode::create(Callback callback) {
    return gannet::gnCreateAutoreleased<FacebookLikeNode>(
        [&](FacebookLikeNode* node) { return node->initWithCallback(std::move(callback)); });
}

bool FacebookLikeNode::initWithCallback(Callback callback) {
    if (!GNNodeRGBA::init()) {
        return false;
    }
    mCallback = std::move(callback);
    gannet::GNLabelTTF* header = label(mvutil::Language::getString("T_FACEBOOK_LIKE_HEADER"), 29);
    gannet::GNLabelTTF* text = label(mvutil::Language::getString("T_FACEBOOK_LIKE_TEXT"), 30);
    // The header has to exist first, because 40% of its width is passed on for the gold label: a
    // header 251 wide gives 100.4, cut to 100.
    gannet::GNLabelTTF* buttonLabel =
        RewardPopupLayout::goldLabel(kRewardGold, whole(header->getContentSize().width * 0.4f));
    mRewardButton = MenuButtonSpriteWithLabelAndIcon::create(
        {"ButtonGreenLongEdge", "ButtonGreenLongBody"}, {"ButtonGreenLongEdgeSelect", "ButtonGreenLongBodySelect"},
        {"ButtonGreenLongEdgePressed", "ButtonGreenLongBodyPressed"}, buttonLabel, "iconLike", false,
        [this](MenuButton*) { onLikePressed(); });
    if (!mRewardButton) {
        return false;
    }
    RewardPopupLayout::arrange(this, header, text, mRewardButton);
    return true;
}

// The page opens before the flag is checked, so a player who already had the gift still gets
// there.
bool FacebookLikeNode::visitPageAndReward() {
    MainMenu::openPageOfSetting(MainMenu::kSocialPageSetting, MainMenu::kSocialPageFallback);
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    if (profile->isFacebookLiked()) {
        return false;
    }
    profile->addGold(kRewardGold);
    // Read after the credit, so the event below carries the new total and not the amount added.
    const int32_t gold = profile->getGold();
    // Flag and gold are both set before the one save, so they are written together.
    profile->setFacebookLiked();
    profile->save();
    if (getGameContext()->getInt("game.tutorial") == 0) {
        PlayerMessage goldSet(kGoldSetEvent, gold, gold, getLocalPlayer());
        GameEventDispatcher::sharedInstance()->dispatchEvent(&goldSet);
        Message ended(kRewardedVideoPurchaseEvent, 0, 0);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&ended);
    }
    trackSocialPageLikeReward();
    return true;
}

void FacebookLikeNode::onLikePressed() {
    // The callback or the closing of the popup may drop the last other reference to this node,
    // which is still used afterwards.
    gannet::GNRetained<FacebookLikeNode> keep(this);
    visitPageAndReward();
    runCallback();
    RewardPopupLayout::closeHoldingPopup(this);
}

// Covers a popup that goes away without a press; after a press the field is already empty and
// nothing runs.
void FacebookLikeNode::onExit() {
    GNNodeRGBA::onExit();
    runCallback();
}

void FacebookLikeNode::runCallback() {
    // Moving to a local and clearing the field before the call makes a nested call, such as an
    // exit caused by the callback, do nothing. The explicit null is needed because a moved-from
    // std::function has no specified content.
    if (Callback callback = std::move(mCallback)) {
        mCallback = nullptr;
        callback();
    }
}

} // namespace kestrelmoor
