/*
 * Builds two currency panels under the HUD and a pot under the first, then sizes, fills and slides
 * them. initWithHud decides once whether the free-gold panel and the pot exist; later methods
 * branch on those pointers, which stay null where a part was left out. Counter changes and video
 * events lead to layout, which measures icons and labels and places the parts by the widths found.
 * mRewardedVideoReady carries the video's state from the events to layout, which picks icon and
 * colour by it. A failed video request is repeated by a tagged action that runs on the HUD.
 */
#include "src/hud/HudGoldPanels.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNHide.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "service/interstitial/InterstitialManager.h"
#include "service/l10n/Language.h"
#include "src/hud/GlobalHud.h"
#include "src/hud/HudNodes.h"
#include "src/hud/TouchNode.h"
#include "src/menus/NumberLabel.h"
#include "src/menus/Popup.h"
#include "src/menus/ShopPopup.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/services/LibraryDelegate.h"
#include "src/util/FontTable.h"
#include "src/util/IBattleScene.h"
#include "src/util/PauseCounters.h"
#include "src/util/FrameSprite.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

using namespace hud_nodes;

// Half the space between the two panels: each stands this far from the window's middle, so their
// content boxes are 14 apart.
constexpr float kPanelGap = 7.0f;
constexpr float kPanelTopMargin = 5.0f;
constexpr float kCurrencyIconScale = 0.65f;
constexpr float kShopPopupWidth = 230.0f;
constexpr float kGoldPotBubbleOpacity = 76.0f;
const char* const kRewardedVideoModule = "AdColonyRewardInterstitials";

} // namespace

HudGoldPanels* HudGoldPanels::create(GlobalHud* hud, float bannerHeight) {
    return gannet::gnCreateAutoreleased<HudGoldPanels>(
        [&](HudGoldPanels* panels) { return panels->initWithHud(hud, bannerHeight); });
}

// May be null, so callers test the result before they use it.
IBattleScene* HudGoldPanels::scene() const {
    return mHud->getScene();
}

// Order matters here: the gold panel must exist before the pot is hung on it, and layout comes
// last because widths and the pot's place depend on which panels were built.
bool HudGoldPanels::initWithHud(GlobalHud* hud, float bannerHeight) {
    mHud = hud;
    mBannerHeight = bannerHeight;
    const gannet::GNSize window = windowSize();
    gannet::GNSpriteFrame* middleFrame = frameNamed("CurrencyInfoMiddle");
    mPanelHeight = middleFrame ? middleFrame->getRect().size.height : 0.0f;
    // The centre of a panel whose top lies 5 below the banner. With a window 320 high, no banner
    // and a panel 20 high this gives 320 - 0 - 5 - 10 = 305; panelHomeY repeats the sum for the
    // way back.
    const float y = window.height - mBannerHeight - kPanelTopMargin - mPanelHeight / 2.0f;
    // Decided here once and not looked at again: a later change of backend, mode or tutorial state
    // neither adds nor removes the free-gold panel.
    const bool freeGold =
        mvutil::InterstitialManager::sharedInstance()->getModuleBackend(kRewardedVideoModule) == "adcolony" &&
        gameMode() != kLocalMultiplayer && !mHud->isTutorial() && !(scene() && scene()->isTutorial());

    mGoldPanel = TouchNode::create(
        mHud, [this](TouchNode*) { onGoldPanelPressed(); },
        middleFrame ? middleFrame->getRect().size.width : 0.0f, mPanelHeight);
    // The callback holds a plain pointer to this object, so the panels have to live as long as the
    // touch node can be pressed.
    mGoldPanel->setTriggerOnRelease(true);
    mGoldPanel->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    mGoldPanel->setPosition(gannet::GNPoint(window.width / 2.0f, y));
    mHud->addChild(mGoldPanel.get());
    mGoldMiddle = frameSprite("CurrencyInfoMiddle");
    mGoldMiddle->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    // Beside a free-gold panel the right end gets the inner edge as drawn; alone, it gets the
    // outer edge mirrored, so that both ends look alike.
    mGoldInnerEdge = frameSprite(freeGold ? "CurrencyInfoEdgeInner" : "CurrencyInfoEdge");
    mGoldInnerEdge->setFlipX(!freeGold);
    mGoldInnerEdge->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
    mGoldOuterEdge = frameSprite("CurrencyInfoEdge");
    mGoldOuterEdge->setAnchorPoint(gannet::GNPoint(1.0f, 0.5f));
    mGoldIcon = frameSprite("GoldIcon");
    mGoldIcon->setScale(kCurrencyIconScale);
    mGoldIcon->setAnchorPoint(gannet::GNPoint(1.0f, 0.5f));
    mGoldLabel = NumberLabel::create("gfx/numbers.PNG", "");
    mMatchGoldLabel = NumberLabel::create("gfx/numbers.PNG", " :");
    for (gannet::GNNode* part :
         {static_cast<gannet::GNNode*>(mGoldMiddle.get()), static_cast<gannet::GNNode*>(mGoldInnerEdge.get()),
          static_cast<gannet::GNNode*>(mGoldOuterEdge.get()), static_cast<gannet::GNNode*>(mGoldIcon.get()),
          static_cast<gannet::GNNode*>(mGoldLabel.get()),
          static_cast<gannet::GNNode*>(mMatchGoldLabel.get())}) {
        if (part) {
            mGoldPanel->addChild(part);
        }
    }
    mGoldLabel->setAnchorPoint(gannet::GNPoint(1.0f, 0.5f));
    mMatchGoldLabel->setAnchorPoint(gannet::GNPoint(1.0f, 0.5f));
    mMatchGoldLabel->setVisible(false);

    // With two panels the gold panel hangs by its right end, 7 left of the middle. layout changes
    // the content size but not the position, so a wider panel grows away from its neighbour; a
    // lone panel keeps its centre anchor and grows to both sides.
    if (freeGold) {
        buildFreeGoldPanel(y);
        mGoldPanel->setAnchorPoint(gannet::GNPoint(1.0f, 0.5f));
        mGoldPanel->setPosition(gannet::GNPoint(window.width / 2.0f - kPanelGap, y));
    }
    buildGoldPot();
    layout(true);
    return true;
}

// Mirror image of the gold panel: anchored by its left end, with the edges flipped and the icon
// first, so it grows to the right. Used by initWithHud alone, after the gold panel is in place.
void HudGoldPanels::buildFreeGoldPanel(float y) {
    gannet::GNSpriteFrame* middleFrame = frameNamed("CurrencyInfoMiddle");
    mFreeGoldPanel = TouchNode::create(
        mHud, [this](TouchNode*) { onFreeGoldPressed(); },
        middleFrame ? middleFrame->getRect().size.width : 0.0f, mPanelHeight);
    mFreeGoldPanel->setTriggerOnRelease(true);
    mFreeGoldPanel->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
    mFreeGoldPanel->setPosition(gannet::GNPoint(windowSize().width / 2.0f + kPanelGap, y));
    mHud->addChild(mFreeGoldPanel.get());
    mFreeGoldMiddle = frameSprite("CurrencyInfoMiddle");
    mFreeGoldOuterEdge = frameSprite("CurrencyInfoEdge");
    mFreeGoldOuterEdge->setFlipX(true);
    mFreeGoldOuterEdge->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
    mFreeGoldInnerEdge = frameSprite("CurrencyInfoEdgeInner");
    mFreeGoldInnerEdge->setFlipX(true);
    mFreeGoldInnerEdge->setAnchorPoint(gannet::GNPoint(1.0f, 0.5f));
    // The flag starts out true, so the coloured icon shows until an event or a press clears it.
    mFreeGoldIcon = frameSprite(mRewardedVideoReady ? "AdColonyIcon" : "AdColonyIconGray");
    mFreeGoldIcon->setScale(kCurrencyIconScale);
    mFreeGoldIcon->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
    // Rendered larger by textScale and scaled down by the same factor: size 10 at factor 2 is
    // rendered at 20 and shown at scale 0.5. Widths must therefore be read through scaledWidth, as
    // layout does.
    mFreeGoldLabel =
        gannet::GNLabelTTF::create(mvutil::Language::getString("T_SHOP_FREEGOLD").c_str(), getFontName(0),
                                   static_cast<float>(getFontSize(6)) * textScale());
    mFreeGoldLabel->setScale(1.0f / textScale());
    mFreeGoldLabel->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
    for (gannet::GNNode* part : {static_cast<gannet::GNNode*>(mFreeGoldMiddle.get()),
                                 static_cast<gannet::GNNode*>(mFreeGoldOuterEdge.get()),
                                 static_cast<gannet::GNNode*>(mFreeGoldInnerEdge.get()),
                                 static_cast<gannet::GNNode*>(mFreeGoldIcon.get()),
                                 static_cast<gannet::GNNode*>(mFreeGoldLabel.get())}) {
        mFreeGoldPanel->addChild(part);
    }
}

// Outside an online match mGoldPot and mGoldPotLabel stay null, which the slides, layout and the
// pot's handlers check for. The pot is a child of the gold panel and so moves along with it.
void HudGoldPanels::buildGoldPot() {
    if (gameMode() != kOnlineMatch) {
        return;
    }
    mGoldPot = frameSprite("GoldPot");
    mGoldPot->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    mGoldPanel->addChild(mGoldPot.get());
    const gannet::GNSize pot = mGoldPot->getContentSize();
    const gannet::GNPoint bubble(pot.width * 0.5f, pot.height * 0.59f);
    // One bubble made of two copies of the same half: the plain one ends at the bubble point and
    // the mirrored one starts there, so they meet without a gap.
    for (const bool mirrored : {false, true}) {
        gannet::GNSprite* half = frameSprite("PopupComment");
        half->setAnchorPoint(gannet::GNPoint(mirrored ? 0.0f : 1.0f, 0.5f));
        half->setFlipX(mirrored);
        half->setPosition(bubble);
        half->setScaleX(0.2f);
        half->setScaleY(0.25f);
        half->setOpacity(static_cast<uint8_t>(kGoldPotBubbleOpacity));
        mGoldPot->addChild(half, -1);
    }
    mGoldPotLabel = NumberLabel::create("gfx/numbersOutlined.PNG", "");
    if (mGoldPotLabel) {
        mGoldPotLabel->setAnchorPoint(gannet::GNPoint(0.5f, 0.51f));
        mGoldPotLabel->setColor(gannet::gnColor3B{255, 252, 204});
        // Adding 0.5 before the cast rounds to the nearest whole number: 12.6 becomes 13.1 and
        // then 13. Without a scene the 0.5 alone is cut to 0.
        mGoldPotLabel->setNumber(static_cast<int>(scene() ? scene()->getGoldPot() + 0.5f : 0.5f));
        mGoldPotLabel->setPosition(
            gannet::GNPoint(bubble.x, bubble.y - 0.45f * mGoldPotLabel->getContentSize().height));
        mGoldPot->addChild(mGoldPotLabel.get());
    }
    TouchNode* potTouch = TouchNode::create(
        mHud, [this](TouchNode*) { onGoldPotPressed(); }, pot.width, pot.height);
    potTouch->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    potTouch->setPosition(gannet::GNPoint(pot.width / 2.0f, pot.height / 2.0f));
    mGoldPot->addChild(potTouch);
}

// The match label counts even while it is hidden, in step with layout, which leaves room for it in
// that case too.
float HudGoldPanels::goldLabelsWidth() const {
    return scaledWidth(mGoldLabel.get()) + scaledWidth(mMatchGoldLabel.get());
}

// With false nothing happens, which lets a caller pass its condition straight in, as the
// failed-video case does. Call it after a change to a number or to mRewardedVideoReady; positions
// are in the panel's own space, with 0 at its left end.
void HudGoldPanels::layout(bool layOut) {
    if (!layOut) {
        return;
    }
    const float h = mPanelHeight;
    const float iconWidth = scaledWidth(mGoldIcon.get());
    // An icon 20 wide and labels of 50 need 20 + 58 + 8 = 86; the minimum width applies where it
    // is larger.
    mGoldPanelWidth = std::max(GlobalHud::kPanelMinimumWidth, iconWidth + (goldLabelsWidth() + 8.0f) + 8.0f);
    if (mFreeGoldPanel) {
        mFreeGoldPanelWidth =
            std::max(GlobalHud::kPanelMinimumWidth,
                     scaledWidth(mFreeGoldIcon.get()) + scaledWidth(mFreeGoldLabel.get()) + 16.0f);
        // Both panels take the wider of the two widths, 86 and 110 giving 110 twice, so the pair
        // stays even about the window's middle.
        mGoldPanelWidth = mFreeGoldPanelWidth = std::max(mGoldPanelWidth, mFreeGoldPanelWidth);
        const float free = mFreeGoldPanelWidth;
        // The edges are anchored so that they reach outwards from 0 and from the full width; the
        // content size covers the middle part without them.
        mFreeGoldInnerEdge->setPosition(gannet::GNPoint(0.0f, h / 2.0f));
        mFreeGoldOuterEdge->setPosition(gannet::GNPoint(free, h / 2.0f));
        mFreeGoldMiddle->setPosition(gannet::GNPoint(free / 2.0f, h / 2.0f));
        stretchTo(mFreeGoldMiddle.get(), free);
        // A missing frame leaves the icon as it was.
        if (gannet::GNSpriteFrame* icon =
                frameNamed(mRewardedVideoReady ? "AdColonyIcon" : "AdColonyIconGray")) {
            mFreeGoldIcon->setDisplayFrame(icon);
        }
        mFreeGoldIcon->setPosition(gannet::GNPoint(mFreeGoldInnerEdge->getPositionX(), h / 2.0f + 1.2f));
        mFreeGoldLabel->setPosition(gannet::GNPoint(
            mFreeGoldIcon->getPositionX() + scaledWidth(mFreeGoldIcon.get()) + 5.0f, h / 2.0f + 1.2f));
        mFreeGoldLabel->setColor(mRewardedVideoReady ? gannet::gnColor3B{242, 233, 195}
                                                     : gannet::gnColor3B{222, 222, 222});
        mFreeGoldPanel->setContentSize(gannet::GNSize(free, h));
    }
    const float width = mGoldPanelWidth;
    mGoldOuterEdge->setPosition(gannet::GNPoint(0.0f, h / 2.0f));
    mGoldInnerEdge->setPosition(gannet::GNPoint(width, h / 2.0f));
    mGoldMiddle->setPosition(gannet::GNPoint(width / 2.0f, h / 2.0f));
    stretchTo(mGoldMiddle.get(), width);
    // This is the icon's right end. Beside the free-gold panel it sits at the inner edge; alone,
    // labels and icon are centred as one block. For labels 50, icon 20 and width 100 it is 170 / 2
    // + 2.5 = 87.5, so the 70 wide block starts at 17.5.
    const float iconX = mFreeGoldPanel ? mGoldInnerEdge->getPositionX()
                                       : mGoldOuterEdge->getPositionX() +
                                             (goldLabelsWidth() + width + iconWidth) / 2.0f + 2.5f;
    mGoldIcon->setPosition(gannet::GNPoint(iconX, h / 2.0f + 2.4f));
    // The unscaled frame width, unlike iconWidth above: a 20 wide frame is drawn 13 wide, and the
    // difference adds to the space between icon and labels.
    const float iconFrameWidth = mGoldIcon->getContentSize().width;
    const float matchWidth = mMatchGoldLabel ? mMatchGoldLabel->getContentSize().width : 0.0f;
    if (mGoldLabel) {
        // Reading from the left the order is gold, match gold, icon. Both labels are anchored at
        // their right ends, so longer numbers grow to the left.
        mGoldLabel->setPosition(gannet::GNPoint(iconX - iconFrameWidth - matchWidth - 2.0f, h / 2.0f + 1.2f));
    }
    if (mMatchGoldLabel) {
        mMatchGoldLabel->setPosition(gannet::GNPoint(iconX - iconFrameWidth - 2.0f, h / 2.0f + 1.2f));
    }
    mGoldPanel->setContentSize(gannet::GNSize(width, h));
    if (mGoldPot) {
        // With two panels the pot belongs at the window's middle, outside the gold panel's box.
        // The positions are the facing ends of the panels, 14 apart, so x is width + 7. The slides
        // keep each panel's x, so this also holds while they move.
        const float x = mFreeGoldPanel
                            ? width + (mFreeGoldPanel->getPositionX() - mGoldPanel->getPositionX()) / 2.0f
                            : width / 2.0f;
        mGoldPot->setPosition(gannet::GNPoint(x, -0.9f * h));
    }
}

// Matches the height worked out in initWithHud, so slideIn returns a panel to where it was first
// placed.
float HudGoldPanels::panelHomeY(gannet::GNNode* panel) const {
    return windowSize().height - mBannerHeight - kPanelTopMargin - panel->getContentSize().height / 2.0f;
}

// Moves the panels a full panel height past the top of the window; being centred on that point,
// their lower ends clear it by half a height. The x values repeat those of initWithHud, so the
// movement is straight up.
void HudGoldPanels::slideOut(bool animated) {
    const float seconds = animated ? GlobalHud::kSlideSeconds : 0.0f;
    const gannet::GNSize window = windowSize();
    const float goldX = mFreeGoldPanel ? window.width / 2.0f - kPanelGap : window.width / 2.0f;
    // Ends a slide still under way, which would otherwise pull the panel towards its old goal at
    // the same time.
    mGoldPanel->stopAllActions();
    mGoldPanel->runAction(
        slideTo(seconds, gannet::GNPoint(goldX, window.height + mGoldPanel->getContentSize().height)));
    if (mFreeGoldPanel) {
        mFreeGoldPanel->stopAllActions();
        mFreeGoldPanel->runAction(
            slideTo(seconds, gannet::GNPoint(window.width / 2.0f + kPanelGap,
                                             window.height + mFreeGoldPanel->getContentSize().height)));
    }
    if (mGoldPot) {
        mGoldPot->stopAllActions();
        // The pot hangs below the panel, so it also fades, in half the slide's time, and is hidden
        // at the end. Its children get fades of their own, since slideIn brings them back to
        // different opacities.
        mGoldPot->runAction(gannet::GNSequence::create(gannet::GNFadeTo::create(seconds / 2.0f, 0),
                                                       gannet::GNHide::create(), nullptr));
        if (gannet::GNArray* children = mGoldPot->getChildren()) {
            for (uint32_t i = 0; i < children->count(); ++i) {
                auto* child = static_cast<gannet::GNNode*>(children->objectAtIndex(i));
                child->stopAllActions();
                child->runAction(gannet::GNFadeTo::create(seconds / 2.0f, 0));
            }
        }
    }
}

void HudGoldPanels::slideIn() {
    const gannet::GNSize window = windowSize();
    const float goldX = mFreeGoldPanel ? window.width / 2.0f - kPanelGap : window.width / 2.0f;
    mGoldPanel->stopAllActions();
    mGoldPanel->runAction(
        slideTo(GlobalHud::kSlideSeconds, gannet::GNPoint(goldX, panelHomeY(mGoldPanel.get()))));
    if (mFreeGoldPanel) {
        mFreeGoldPanel->stopAllActions();
        mFreeGoldPanel->runAction(
            slideTo(GlobalHud::kSlideSeconds,
                    gannet::GNPoint(window.width / 2.0f + kPanelGap, panelHomeY(mFreeGoldPanel.get()))));
    }
    if (mGoldPot) {
        // The stop has to come before the pot is shown: a slideOut not yet finished still has its
        // hide step waiting, and that would make the pot vanish again.
        mGoldPot->stopAllActions();
        mGoldPot->setVisible(true);
        mGoldPot->runAction(gannet::GNEaseSineInOut::create(gannet::GNFadeTo::create(0.25f, 255)));
        if (gannet::GNArray* children = mGoldPot->getChildren()) {
            for (uint32_t i = 0; i < children->count(); ++i) {
                auto* child = static_cast<gannet::GNNode*>(children->objectAtIndex(i));
                // The bubble halves go back to their faint 76 and the number to a full 255.
                // Children that are neither sprites nor the number are left alone.
                if (child == mGoldPotLabel.get() || dynamic_cast<gannet::GNSprite*>(child)) {
                    child->stopAllActions();
                    const uint8_t opacity =
                        child == mGoldPotLabel.get() ? 255 : static_cast<uint8_t>(kGoldPotBubbleOpacity);
                    child->runAction(
                        gannet::GNEaseSineInOut::create(gannet::GNFadeTo::create(0.25f, opacity)));
                }
            }
        }
    }
}

// A negative match gold is shown as 0 and, being below 1, hidden. The layout at the end is needed
// because new digits change the label widths on which the panel's size rests.
void HudGoldPanels::showCounters(int32_t gold, int32_t matchGold, bool onlyChanged) {
    if (onlyChanged) {
        mGoldLabel->changeNumber(gold);
        mMatchGoldLabel->changeNumber(std::max(matchGold, 0));
    } else {
        mGoldLabel->setNumber(gold);
        mMatchGoldLabel->setNumber(std::max(matchGold, 0));
    }
    mMatchGoldLabel->setVisible(matchGold >= 1);
    layout(true);
}

void HudGoldPanels::onGoldPotGrew(int32_t total) {
    // The pulse to double size and back, 0.2 seconds in all, runs when changeNumber reports a
    // change, so a repeated total stays still.
    if (mGoldPotLabel && mGoldPotLabel->changeNumber(total)) {
        mGoldPotLabel->runAction(gannet::GNSequence::create(gannet::GNScaleTo::create(0.1f, 2.0f),
                                                            gannet::GNScaleTo::create(0.1f, 1.0f), nullptr));
    }
}

void HudGoldPanels::showVisitShopPopup(const std::string& text) {
    if (gameMode() == kLocalMultiplayer) {
        return;
    }
    // Recorded before the popup is made, so an offer is listed even if no popup comes of it. Local
    // multiplayer returns earlier and neither records nor saves.
    mShopOffers.push_back(text);
    if (scene()) {
        scene()->saveProfileProgress();
        scene()->saveGame();
    }
    ShopPopup* content = ShopPopup::create(text, gannet::GNSize(kShopPopupWidth, 0.0f));
    if (Popup* popup = content ? Popup::create(content) : nullptr) {
        popup->addCancelButton(nullptr);
        popup->open();
    }
}

// Local multiplayer needs no test here, as showVisitShopPopup turns it away.
void HudGoldPanels::onGoldPanelPressed() {
    if (!isInputBlocked()) {
        showVisitShopPopup(mvutil::Language::getString("T_POPUP_VISIT_SHOP"));
    }
}

void HudGoldPanels::onGoldPotPressed() {
    if (isInputBlocked() || !mGoldPot) {
        return;
    }
    gannet::GNLabelTTF* label = gannet::GNLabelTTF::create(
        mvutil::Language::getString("T_MULTIPLAYER_GOLDPOT_EXPLANATION").c_str(), getFontName(0),
        static_cast<float>(getFontSize(2)), gannet::GNSize(220.0f, 0.0f), gannet::kGNTextAlignmentCenter);
    if (Popup* popup = label ? Popup::create(label) : nullptr) {
        popup->addCancelButton(nullptr);
        popup->open();
    }
}

// A press takes over from a waiting retry, since it shows or requests a video itself. The panel
// goes grey at once, and the service rather than the flag decides which of the two happens.
void HudGoldPanels::onFreeGoldPressed() {
    mHud->stopActionByTag(GlobalHud::kRewardedVideoRetryTag);
    if (mRewardedVideoReady) {
        mRewardedVideoReady = false;
        layout(true);
    }
    LibraryDelegate* services = LibraryDelegate::sharedInstance();
    if (services->isRewardVideoReady()) {
        // The saves come before the video starts; profile progress is saved in single player only.
        if (scene()) {
            scene()->saveGame();
            if (scene()->isSinglePlayer()) {
                scene()->saveProfileProgress();
            }
        }
        services->showRewardVideo();
    } else {
        services->requestRewardVideo();
    }
}

// Also the callback of the retry action, so it has to keep a signature without parameters.
void HudGoldPanels::requestRewardedVideo() {
    LibraryDelegate::sharedInstance()->requestRewardVideo();
}

// Updates the flag but not the picture: a caller that wants the icon and colour to follow must run
// layout(true) afterwards.
void HudGoldPanels::refreshRewardedVideoState() {
    mRewardedVideoReady = LibraryDelegate::sharedInstance()->isRewardVideoReady();
    if (!mRewardedVideoReady) {
        requestRewardedVideo();
    }
}

// Without a free-gold panel the video events are ignored, except that the play event still brings
// the currency panels into view at the end.
void HudGoldPanels::onRewardedVideoEvent(int32_t id) {
    if (mFreeGoldPanel) {
        LibraryDelegate* services = LibraryDelegate::sharedInstance();
        switch (id) {
        case kRewardedVideoAvailableEvent:
            // A video has arrived, so a retry still waiting would ask for one needlessly.
            mHud->stopActionByTag(GlobalHud::kRewardedVideoRetryTag);
            mRewardedVideoReady = true;
            layout(true);
            break;
        case kRewardedVideoClosedEvent:
            refreshRewardedVideoState();
            layout(true);
            break;
        case kRewardedVideoFailedEvent: {
            const bool wasReady = mRewardedVideoReady;
            mRewardedVideoReady = false;
            // Lays out again only if the panel was shown as ready; with repeated failures it is
            // grey already.
            layout(wasReady);
            // The tag keeps a single retry waiting: a further failure during the delay neither
            // adds another nor restarts the clock. It runs on the HUD, where onFreeGoldPressed and
            // the available event find and stop it.
            if (!mHud->getActionByTag(GlobalHud::kRewardedVideoRetryTag)) {
                gannet::GNAction* retry = gannet::GNSequence::create(
                    gannet::GNDelayTime::create(GlobalHud::kRewardedVideoRetrySeconds),
                    gannet::GNCallFunc::create(
                        this, gannet::gnCallFuncSelector(&HudGoldPanels::requestRewardedVideo)),
                    nullptr);
                retry->setTag(GlobalHud::kRewardedVideoRetryTag);
                mHud->runAction(retry);
            }
            break;
        }
        // The play event lands here, as does an id not named above: a ready video is shown at
        // once, otherwise the panel goes grey and a new one is requested.
        default:
            if (services->isRewardVideoReady()) {
                services->showRewardVideo();
            } else {
                mRewardedVideoReady = false;
                requestRewardedVideo();
            }
            layout(true);
            break;
        }
    }
    if (id == kPlayRewardedVideoEvent) {
        mHud->showCurrencyPanels();
    }
}

} // namespace kestrelmoor
