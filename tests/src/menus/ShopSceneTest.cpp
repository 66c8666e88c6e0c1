// The shop scene: how it is left after coming from a level selection or over the battle, its back button's
// look, the back key while a popup is open, the gold after a purchase, an unknown mode, and the arrows.
#include "src/menus/ShopScene.h"

#include "gannet/base/GNDirector.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/layers_scenes/GNTransitionFade.h"
#include "src/menus/SharedData.h"
#include "src/hud/NotificationManager.h"
#include "src/hud/SpriteFrameComponent.h"
#include "src/menus/LevelSelectionSceneLocalMP.h"
#include "src/menus/MainMenu.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/menus/MenuStatusBarTop.h"
#include "src/menus/Popup.h"
#include "src/menus/ShopItem.h"
#include "src/menus/ShopPopup.h"
#include "src/menus/MenuButtonSpriteWithLabel.h"
#include "src/menus/ShopScrollLayer.h"
#include "src/object/PlayerMessage.h"
#include "src/profile/PlayerProfile.h"
#include "support/BattleFixture.h"
#include "support/LogCapture.h"
#include "support/ShopKit.h"

#include <gtest/gtest.h>

using namespace kestrelmoor;

namespace {

// Shared by the scene tests and, under a second name, by the popup tests further down.
class ShopSceneTest : public kmtest::ShopSceneFixture {
protected:
    // Rounds down and adds one frame, so 0.75 s is 46 frames and even a tiny time runs one.
    void runSeconds(float seconds) { runFrames(static_cast<int>(seconds * 60.0f) + 1); }
    // Searches the back button's components for an icon with the given frame. The button's main
    // sprite component is passed over, so a match means a separate icon, and frames are compared
    // by pointer with the cache's entry for the name.
    static bool showsIcon(ShopScene* shop, const char* frame) {
        for (const auto& component : shop->getBackButton()->getComponents()) {
            auto* look = dynamic_cast<SpriteFrameComponent*>(component.get());
            if (look && look != shop->getBackButton()->getSpriteFrameComponent() &&
                look->getNormalFrame() == gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame)) {
                return true;
            }
        }
        return false;
    }
};

// Follows one background object through three scenes: the selection hands it to the shop, and the
// shop hands it to the selection it builds on the way back.
TEST_F(ShopSceneTest, FromAPassAndPlaySelectionBackMakesANewSelectionWithTheSameBackground) {
    LevelSelectionSceneLocalMP* selection = LevelSelectionSceneLocalMP::create(true);
    show(selection);
    runSeconds(1.5f);
    MenuBackground* background = selection->getMenuBackground();
    ASSERT_NE(background, nullptr);
    selection->onRightButton();
    runSeconds(1.0f);
    auto* shop = dynamic_cast<ShopScene*>(running());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getGameMode(), 1);
    // This shop has no scene to pop to, so leaving it has to create the next one.
    EXPECT_FALSE(shop->isPopOnBack());
    EXPECT_EQ(shop->getMenuBackground(), background);
    EXPECT_TRUE(showsIcon(shop, "IconMenu"));
    runSeconds(1.0f);
    // Checked after a further second, when the header has come to rest with its origin its own
    // height below the top of the 320-point screen.
    EXPECT_FLOAT_EQ(shop->getHeader()->getPositionY(), 320.0f - ShopScene::kHeaderHeight);

    // Twice: the second press finds the button spent.
    shop->keyBackClicked();
    shop->keyBackClicked();
    EXPECT_FALSE(shop->getBackButton()->isEnabled());
    runSeconds(1.0f);
    auto* back = dynamic_cast<LevelSelectionSceneLocalMP*>(running());
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back, selection);
    EXPECT_EQ(back->getMenuBackground(), background);
}

// The shop is pushed here, so the scene below stays alive and the very same object must be running
// at the end.
TEST_F(ShopSceneTest, OverTheBattleBackPopsWithAFadeAndTheShopHasItsOwnBackground) {
    gannet::GNScene* battleStandIn = gannet::GNScene::create();
    show(battleStandIn);
    ShopScene* shop = ShopScene::create(0, 1);
    ASSERT_NE(shop, nullptr);
    // A shop that goes back to the scene below shows IconBack, whereas the one reached from a
    // level selection shows IconMenu.
    EXPECT_TRUE(showsIcon(shop, "IconBack"));
    EXPECT_NE(shop->getMenuBackground(), nullptr);
    gannet::GNDirector::sharedDirector()->pushScene(gannet::GNTransitionFade::create(0.3f, shop));
    runSeconds(1.5f);
    ASSERT_EQ(running(), shop);
    // A store request without its answer left the controller paused: leaving frees it.
    pauseInputManager();
    shop->onBackPressed(shop->getBackButton());
    // Checked before another frame runs: the press itself frees the controller, not the end of the
    // fade.
    EXPECT_FALSE(isInputManagerPaused());
    // The two waits bracket the fade: it must still be running after 46 frames and be over after
    // 71.
    runSeconds(0.75f);
    EXPECT_NE(dynamic_cast<gannet::GNTransitionFade*>(running()), nullptr);
    runSeconds(0.4f);
    EXPECT_EQ(running(), battleStandIn);
}

// Both ways into the back action are tried while a popup is open. A back button that is still
// enabled shows that neither was taken as leaving the shop, which would have spent it.
TEST_F(ShopSceneTest, TheBackKeyClosesAnOpenPopupAndTheShopStays) {
    ShopScene* shop = ShopScene::create(0, 0);
    show(shop);
    runSeconds(1.5f);
    Popup* popup = Popup::create(gannet::GNLabelTTF::create("open", "", 12.0f));
    ASSERT_NE(popup, nullptr);
    popup->open();
    runSeconds(0.5f);
    ASSERT_TRUE(NotificationManager::sharedInstance()->hasNotifications());
    shop->keyBackClicked();
    shop->onButtonPressed("", nullptr, 8);
    runSeconds(1.0f);
    EXPECT_EQ(running(), shop);
    EXPECT_TRUE(shop->getBackButton()->isEnabled());
}

TEST_F(ShopSceneTest, NewGoldReachesTheStatusBar) {
    ShopScene* shop = ShopScene::create(0, 0);
    show(shop);
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    profile->addGold(125000);
    // Carries the profile's total after the addition, not the 125000 that was added.
    PlayerMessage gold(kGoldSetEvent, profile->getGold(), profile->getGold(), nullptr);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&gold);
    // Leaves the label time to reach the new number before it is compared.
    runSeconds(3.0f);
    EXPECT_EQ(shop->getStatusBar()->getGoldLabel()->getNumber(), profile->getGold());
}

// Mode 7 gets through creation and showing; it is reported when the shop is left and has to choose
// the next scene.
TEST_F(ShopSceneTest, AnUnknownModeIsReportedAndTheMainMenuIsTheWayOut) {
    ShopScene* shop = ShopScene::create(7, 0);
    show(shop);
    runSeconds(1.5f);
    // Starts only now, so the message found below was logged on the way out.
    kmtest::LogCapture log;
    shop->keyBackClicked();
    runSeconds(1.0f);
    EXPECT_NE(log.take().find("Assert failed: Unknown/Unsupported GameMode!"), std::string::npos);
    EXPECT_NE(dynamic_cast<MainMenu*>(running()), nullptr);
}

TEST_F(ShopSceneTest, ArrowsExistOnlyWhenTheRowHasMorePages) {
    ShopScene* fits = ShopScene::create(0, 0);
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(fits->getLeftArrow(), nullptr);
    // With every column in view no arrows were created, so this call has to cope with their
    // absence.
    fits->updateArrows(false);

    // A wider item frame makes the columns wider, so they no longer all fit. It has to be added
    // before the second shop is created, since the layout is worked out then.
    kmtest::addSizedFrame("Purchase", 150.0f, 118.0f);
    ShopScene* paged = ShopScene::create(0, 0);
    show(paged);
    ASSERT_NE(paged->getLeftArrow(), nullptr);
    // The arrows exist from the start but stay transparent until the offers have faded in.
    EXPECT_EQ(paged->getRightArrow()->getOpacity(), 0);
    // Arrows follow once the offers have faded in.
    runSeconds(1.5f);
    EXPECT_TRUE(paged->getScrollLayer()->areArrowsEnabled());
    EXPECT_EQ(paged->getRightArrow()->getOpacity(), 255);
    // The row rests at its first column, so there is nothing to go back to and only the right
    // arrow shows.
    EXPECT_EQ(paged->getLeftArrow()->getOpacity(), 0);
}

} // namespace

namespace {

// The popup of the battle's shop offers, which opens the shop over the battle.
using ShopPopupTest = ShopSceneTest;

// The width is taken as given while the height passed in is 0 and comes from the parts: 1.1 times
// the message, plus the pack item, plus the visit button. A message 40 points high would thus add
// 44.
TEST_F(ShopPopupTest, ALongMessageWrapsAndTheHeightFollowsTheParts) {
    ShopPopup* popup = ShopPopup::create("Need gold? " + std::string(40, 'm') + " " + std::string(40, 'm'),
                                         gannet::GNSize(230.0f, 0.0f));
    ASSERT_NE(popup, nullptr);
    gannet::GNLabelTTF* message = popup->getMessageLabel();
    EXPECT_LE(message->getContentSize().width, 230.0f);
    ShopPopup* shortOne = ShopPopup::create("Gold?", gannet::GNSize(230.0f, 0.0f));
    EXPECT_GT(message->getContentSize().height, shortOne->getMessageLabel()->getContentSize().height);
    EXPECT_FLOAT_EQ(popup->getContentSize().width, 230.0f);
    EXPECT_NEAR(popup->getContentSize().height,
                1.1f * message->getContentSize().height + popup->getPackItem()->getContentSize().height +
                    popup->getVisitShopButton()->getContentSize().height,
                0.01f);
    // The free gold item stands directly on the visit button, so its y equals that button's
    // height.
    EXPECT_FLOAT_EQ(popup->getFreeGoldItem()->getPositionY(), popup->getVisitShopButton()->getContentSize().height);
    EXPECT_EQ(popup->getFreeGoldItem()->getIdentifier(), ITEM_GOLD_FREE);
    EXPECT_EQ(popup->getPackItem()->getIdentifier(), PRODUCT_GOLD_PACK_02);
}

// The shop is pushed and not swapped in, so it must come up set to pop on back, and the popup must
// be gone by the time the shop runs.
TEST_F(ShopPopupTest, VisitShopPushesTheShopAndClosesThePopup) {
    gannet::GNScene* battleStandIn = gannet::GNScene::create();
    show(battleStandIn);
    ShopPopup* content = ShopPopup::create("Gold?", gannet::GNSize(230.0f, 0.0f));
    Popup* popup = Popup::create(content);
    ASSERT_NE(popup, nullptr);
    popup->open();
    runSeconds(0.5f);
    content->getVisitShopButton()->activate();
    runSeconds(1.0f);
    auto* shop = dynamic_cast<ShopScene*>(running());
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->isPopOnBack());
    EXPECT_FALSE(NotificationManager::sharedInstance()->hasNotifications());
}

TEST_F(ShopPopupTest, APackStillPendingShowsNoButtonInANewPopup) {
    // Bought before the popup is built, so its pack item starts with the button hidden. No dots
    // show either, as nothing has faded the item in yet, and the free gold item keeps its button.
    PurchaseDelegate::sharedInstance()->purchase(PRODUCT_GOLD_PACK_02);
    ShopPopup* popup = ShopPopup::create("Gold?", gannet::GNSize(230.0f, 0.0f));
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->getPackItem()->getBuyButton()->isVisible());
    EXPECT_FALSE(popup->getPackItem()->isProgressShown());
    EXPECT_TRUE(popup->getFreeGoldItem()->getBuyButton()->isVisible());
    // Discards the purchase that never ended, so that no later test finds this pack pending.
    PurchaseDelegate::purgeSharedInstance();
}

} // namespace
