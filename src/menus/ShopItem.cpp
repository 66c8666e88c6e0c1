/*
 * Shows one shop row as a plate with title, picture and price button, and starts the matching
 * purchase, offer or restore when pressed. The item takes the input and passes it on to the inner
 * buy button, whose callback is onItemPressed. The visibility of that button is the shared switch:
 * while it is hidden, the item ignores presses, activation and controller selection. A purchase
 * replaces the button with blinking dots until the purchase event arrives and the store no longer
 * reports the row as pending.
 */
#include "src/menus/ShopItem.h"

#include "brisquell/actions/LambdaAction.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "service/billing/BillingManager.h"
#include "service/input/InputManager.h"
#include "service/l10n/Language.h"
#include "service/platform/StoreText.h"
#include "service/virtualcurrency/VirtualCurrencyManager.h"
#include "src/audio/AudioPause.h"
#include "src/hud/ControllerManager.h"
#include "src/hud/PauseOverlay.h"
#include "src/menus/FacebookLikeNode.h"
#include "src/util/FrameSprite.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/menus/ShopScene.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/profile/PlayerProfile.h"
#include "src/services/PurchaseDelegate.h"
#include "src/util/FontTable.h"
#include "src/util/PauseCounters.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

// Used for fading in, fading out and the dark wait alike, so one blink takes 1.5 seconds.
constexpr float kDotBlinkSeconds = 0.5f;
constexpr float kDotStaggerSeconds = 0.25f;

// Resets every input device the manager lists; a name without a device is skipped.
void resetInputDevices() {
    mvutil::InputManager* input = mvutil::InputManager::sharedInstance();
    for (const std::string& name : input->getDeviceNames("")) {
        if (mvutil::InputDevice* device = input->getDevice(name, "")) {
            device->reset();
        }
    }
}

} // namespace

ShopItem* ShopItem::create(const ShopItemData& row, ShopScene* owner) {
    return gannet::gnCreateAutoreleased<ShopItem>([&](ShopItem* item) { return item->initWithItem(row, owner); });
}

ShopItem::~ShopItem() {
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
}

// A usable store price wins over any wording. Without one, the like row gets its own text, a free
// row says it is free and the rest use the general text. The restore row keeps the general text
// even when it is marked free.
std::string ShopItem::buttonText(const ShopItemData& row, const std::string& storePrice) {
    const std::string price = mvinternal::plainStoreText(storePrice, kPriceTextLimit);
    if (!price.empty()) {
        return price;
    }
    const char* key = "T_SHOP_GETIT";
    if (row.identifier == ITEM_GOLD_LIKE) {
        key = "T_FACEBOOK_LIKE_SHORT";
    } else if (row.identifier != ITEM_RESTORE_TRANSACTIONS && row.isFree) {
        key = "T_SHOP_FREE";
    }
    return mvutil::Language::getString(key);
}

bool ShopItem::initWithItem(const ShopItemData& row, ShopScene* owner) {
    if (!MenuButton::init()) {
        return false;
    }
    mRow = row;
    mOwner = owner;
    removeSoundComponents();

    gannet::GNSprite* plate = frameSprite("Purchase");
    const gannet::GNSize size = plate->getContentSize();
    setContentSize(size);
    plate->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    plate->setPosition(gannet::GNPoint(size.width / 2.0f, size.height / 2.0f));
    addChild(plate);

    gannet::GNLabelTTF* title = gannet::GNLabelTTF::create(
        mvutil::Language::getString(row.textKey).c_str(), getFontName(2), static_cast<float>(getFontSize(4)),
        gannet::GNSize(size.width * 0.8f, 0.0f), gannet::kGNTextAlignmentCenter);
    if (title) {
        title->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
        title->setPosition(gannet::GNPoint(size.width / 2.0f, size.height * 0.83f));
        addChild(title);
    }
    gannet::GNSprite* picture = frameSprite(row.iconFrameName);
    picture->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    picture->setPosition(gannet::GNPoint(size.width / 2.0f, size.height / 2.0f));
    addChild(picture);

    mBuyButton = MenuButtonSprite::create("ButtonGreen", "ButtonGreenSelect", "ButtonGreenPressed",
                                          [this](MenuButton*) { onItemPressed(); });
    if (!mBuyButton) {
        return false;
    }
    mBuyButton->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    mBuyButton->setPosition(gannet::GNPoint(size.width / 2.0f, 18.0f));
    // The item fires it; a handler of its own would take the item's touches.
    mBuyButton->setEnabled(false);
    mBuyButton->setTouchHandlerEnabled(false);
    addChild(mBuyButton.get());

    // Stays empty when the billing manager does not know the item, which makes buttonText fall
    // back to a translated word.
    std::string storePrice;
    const auto items = mvutil::BillingManager::sharedInstance()->getItems("");
    const auto found = items.find(row.identifier);
    if (found != items.end()) {
        storePrice = found->second.getPrice();
    }
    mPriceLabel = gannet::GNLabelTTF::create(buttonText(row, storePrice).c_str(), getFontName(3),
                                             static_cast<float>(getFontSize(5)));
    if (!mPriceLabel) {
        return false;
    }
    const gannet::GNSize buttonSize = mBuyButton->getContentSize();
    mPriceLabel->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    mPriceLabel->setPosition(gannet::GNPoint(buttonSize.width / 2.0f, buttonSize.height * 0.58f));
    mBuyButton->addChild(mPriceLabel.get());
    if (row.identifier == ITEM_GOLD_LIKE) {
        shrinkToWidth(mPriceLabel.get(), buttonSize.width * 0.8f);
    }

    GameEventDispatcher::sharedInstance()->addReceiver(this, kRewardedVideoPurchaseEvent, 0);
    // Only the button is hidden here. The dots follow from setOpacity, once the item fades in to
    // full opacity with the purchase still pending.
    if (PurchaseDelegate::sharedInstance()->isPurchasePending(row.identifier)) {
        mBuyButton->setVisible(false);
    }
    return true;
}

void ShopItem::shrinkToWidth(gannet::GNLabelTTF* label, float width) {
    // One point is the floor: a text that never fits would otherwise shrink below nothing.
    while (label->getContentSize().width > width && label->getFontSize() > 1.0f) {
        label->setFontSize(std::max(1.0f, label->getFontSize() - 1.0f));
    }
}

// A controller manager that does not exist counts as no controller.
bool ShopItem::isControllerConnected() {
    ControllerManager* controllers = ControllerManager::peekSharedInstance();
    return controllers && controllers->isControllerConnected();
}

bool ShopItem::isBuyButtonShown() const {
    return mBuyButton && mBuyButton->isVisible();
}

// Runs inside the buy button's activation. Only a real purchase shows the dots; the offers,
// restore and like rows keep their button visible, so they can be pressed again. With a
// controller, the offers and like rows are selected anew after the press.
void ShopItem::onItemPressed() {
    const std::string& id = mRow.identifier;
    if (id == ITEM_GOLD_FREE) {
        PauseOverlay::setSuppressed(true);
        pauseAudio();
        mvutil::VirtualCurrencyManager::sharedInstance()->requestOffers("Offerwall");
        pauseInputManager();
        if (isControllerConnected()) {
            onControllerSelect();
        }
    } else if (id == ITEM_RESTORE_TRANSACTIONS) {
        mvutil::BillingManager::sharedInstance()->requestRestoreTransactions("");
        pauseInputManager();
    } else if (id == ITEM_GOLD_LIKE) {
        if (isControllerConnected()) {
            onControllerSelect();
        }
        FacebookLikeNode::visitPageAndReward();
    } else {
        PurchaseDelegate::sharedInstance()->purchase(id);
        // Hiding the button along with showing the dots also blocks further presses, so the same
        // row cannot be bought twice while the purchase runs.
        showProgress();
        pauseInputManager();
    }
}

void ShopItem::showProgress() {
    // A second call would add three more dots over the first ones.
    if (mProgressShown) {
        return;
    }
    mProgressShown = true;
    mBuyButton->setVisible(false);
    const gannet::GNSize size = getContentSize();
    for (int i = -1; i <= 1; ++i) {
        gannet::GNSprite* dot = frameSprite("Progress");
        // The dots sit around the middle of the item: with a dot 10 wide the step is 20, so on an
        // item 100 wide they stand at 30, 50 and 70.
        const float step = dot->getContentSize().width / 2.0f + 15.0f;
        dot->setPosition(gannet::GNPoint(static_cast<float>(i) * step + size.width / 2.0f, 21.0f));
        dot->setOpacity(0);
        addChild(dot, 0, kProgressTag);
        auto* blink = gannet::GNRepeatForever::create(gannet::GNSequence::create(
            gannet::GNFadeTo::create(kDotBlinkSeconds, 255), gannet::GNFadeTo::create(kDotBlinkSeconds, 0),
            gannet::GNDelayTime::create(kDotBlinkSeconds), nullptr));
        // An endless action cannot end a sequence: the wait starts it instead.
        gannet::GNRetained<gannet::GNAction> kept(blink);
        dot->runAction(gannet::GNSequence::createWithTwoActions(
            gannet::GNDelayTime::create(static_cast<float>(i + 1) * kDotStaggerSeconds),
            brisquell::LambdaAction::create([dot, kept] { dot->runAction(kept.get()); })));
    }
}

// Returns whether dots were showing, which tells onGameEvent that a purchase of this row was in
// progress. An unavailable row does not get its button back.
bool ShopItem::hideProgress() {
    if (!mProgressShown) {
        return false;
    }
    mBuyButton->setVisible(!mUnavailable);
    // All dots share one tag and each lookup yields one of them, so the loop runs until none is
    // left.
    while (gannet::GNNode* dot = getChildByTag(kProgressTag)) {
        dot->removeFromParentAndCleanup(true);
    }
    mProgressShown = false;
    return true;
}

// The dots fade by their own actions and would not follow the item's fade, so they are taken away
// as soon as the item leaves full opacity. Going from 255 to 200 removes them, further steps down
// change nothing, and the return to 255 brings them back if the purchase is still pending.
void ShopItem::setOpacity(uint8_t opacity) {
    const uint8_t before = getOpacity();
    if (opacity != 255 && mProgressShown && before == 255) {
        hideProgress();
        // hideProgress may have shown the button again; it must stay hidden during the fade
        // because the purchase is not finished.
        mBuyButton->setVisible(false);
    } else if (opacity == 255 && before != 255 && PurchaseDelegate::sharedInstance()->isPurchasePending(mRow.identifier)) {
        showProgress();
    }
    FadingMenuButton::setOpacity(opacity);
}

void ShopItem::activate() {
    if (!isBuyButtonShown()) {
        return;
    }
    // The action started below may release the item, so this reference holds it until both calls
    // have returned.
    gannet::GNRetained<ShopItem> keep(this);
    MenuButton::activate();
    mBuyButton->activate();
}

void ShopItem::onPressed() {
    if (isBuyButtonShown()) {
        MenuButton::onPressed();
        mBuyButton->onPressed();
    }
}

void ShopItem::onReleased(bool activated) {
    if (isBuyButtonShown()) {
        MenuButton::onReleased(activated);
        mBuyButton->onReleased(activated);
    }
}

// The buy button is also put into its pressed state to mark the selection. onControllerUnselect
// undoes this with a release that does not count as an activation.
void ShopItem::onControllerSelect() {
    if (isBuyButtonShown()) {
        MenuButton::onControllerSelect();
        mBuyButton->onControllerSelect();
        mBuyButton->onPressed();
    }
}

void ShopItem::onControllerUnselect() {
    if (isBuyButtonShown()) {
        MenuButton::onControllerUnselect();
        mBuyButton->onControllerUnselect();
        mBuyButton->onReleased(false);
    }
}

// The event does not say here which row it concerns, so each item asks the store about its own
// identifier. The input devices are reset before that check and thus even when this row is still
// pending.
void ShopItem::onGameEvent(Message* message) {
    if (message->getId() != kRewardedVideoPurchaseEvent) {
        return;
    }
    gannet::GNRetained<ShopItem> keep(this);
    resetInputDevices();
    if (PurchaseDelegate::sharedInstance()->isPurchasePending(mRow.identifier)) {
        return;
    }
    // hideProgress has to stand first: the dots must go whether or not a controller is connected.
    // Selecting again is needed because selection is ignored while the button is hidden.
    if (hideProgress() && isControllerConnected()) {
        onControllerSelect();
    }
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    // A row is used up when it removes ads that are already off, or when it rewards a like that
    // was already given. The flag is set after hideProgress has run, so the button is hidden
    // explicitly as well.
    if ((!profile->isAdsEnabled() && isAdRemovalItem(mRow.identifier)) ||
        (isLikeItem(mRow.identifier) && profile->isFacebookLiked())) {
        mUnavailable = true;
        mBuyButton->setVisible(false);
        if (mOwner) {
            mOwner->onItemUnavailable(this);
        }
    }
    // The focus is refreshed last, when the button's visibility is settled and the owner knows
    // about an unavailable row.
    if (mOwner) {
        mOwner->refreshFocus();
    }
}

} // namespace kestrelmoor
