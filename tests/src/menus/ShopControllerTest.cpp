// The shop driven by a virtual game controller: the pad's arrival reaches the scene, the items are linked for
// the focus as a grid, and of the pad's buttons only B acts (back, or the open popup's back key).
#include "src/menus/ShopScene.h"

#include "gannet/base/GNDirector.h"
#include "gannet/layers_scenes/GNTransitionFade.h"
#include "gannet/platform/GNGameControllers.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "service/input/InputManager.h"
#include "src/hud/NotificationManager.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/menus/Popup.h"
#include "src/menus/ShopItem.h"
#include "src/menus/ShopScrollLayer.h"
#include "src/profile/PlayerProfile.h"
#include "support/ShopKit.h"

#include <gtest/gtest.h>

using gannet::GNGameControllers;
using gannet::GNPadButton;
using namespace kestrelmoor;

namespace {

// Runs the shop with one virtual pad. A test calls openShopWithAPad() first, which sets the pad
// that tap() presses and the scene that lies below the shop.
class ShopControllerTest : public kmtest::ShopSceneFixture {
protected:
    // Virtual pads belong to GNGameControllers and not to the fixture, so they are detached here
    // lest one stay plugged in for the next test.
    void TearDown() override {
        for (int32_t pad : GNGameControllers::getVirtualPads()) {
            GNGameControllers::detachVirtualPad(pad);
        }
        ShopSceneFixture::TearDown();
    }
    // Frames with the main-loop tasks that poll the pads and hand their events to the delegates.
    void runSeconds(float seconds) {
        // Rounds down and adds one, so 1.5 s is 91 frames. The tasks run before each frame, so a
        // pad event is delivered by the time that frame is drawn.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) + 1; ++i) {
            mvutil::Framework::runMainThreadTasks();
            runFrames(1);
        }
    }
    // Buttons are polled, so a press has to last over some polls to be noticed: it is held for
    // four frames, then released for four more so that the release is seen before the next tap.
    void tap(GNPadButton button) {
        GNGameControllers::setVirtualButton(pad, button, true);
        runSeconds(0.05f);
        GNGameControllers::setVirtualButton(pad, button, false);
        runSeconds(0.05f);
    }
    // The order matters: the input modules are started first, the shop is pushed over another
    // scene and its fade runs out, and only then is the pad attached. The no-controller flag is
    // checked on both sides of that step, so its change from true to false comes from the pad's
    // arrival at a running shop.
    ShopScene* openShopWithAPad() {
        mvutil::Framework::startOnce();
        mvutil::InputManager::sharedInstance()->initModules();
        runSeconds(0.05f);
        EXPECT_TRUE(GNGameControllers::isStarted());
        belowShop = gannet::GNScene::create();
        show(belowShop);
        ShopScene* shop = ShopScene::create(0, 1);
        gannet::GNDirector::sharedDirector()->pushScene(gannet::GNTransitionFade::create(0.3f, shop));
        runSeconds(1.5f);
        EXPECT_EQ(running(), shop);
        EXPECT_TRUE(PlayerProfile::sharedInstance()->hasNoControllerFlag());
        pad = GNGameControllers::attachVirtualPad(GNGameControllers::VirtualKind::Gamepad, "Shop Pad");
        EXPECT_GE(pad, 0);
        runSeconds(0.1f);
        EXPECT_FALSE(PlayerProfile::sharedInstance()->hasNoControllerFlag()) << "the scene heard the pad";
        return shop;
    }

    // Stays -1 until openShopWithAPad() has attached the pad.
    int32_t pad = -1;
    // The scene under the pushed shop, kept so that the test can recognise it after B has left the
    // shop.
    gannet::GNScene* belowShop = nullptr;
};

TEST_F(ShopControllerTest, ThePadReachesAShopOfLinkedItemsWhereOnlyBActs) {
    ShopScene* shop = openShopWithAPad();
    const std::vector<ShopItem*>& items = shop->getScrollLayer()->getShopItems();
    ASSERT_EQ(items.size(), 7u) << "(like, free gold) (pack 1, 2) (pack 3, 4) (pack 5)";
    auto at = [&](int index) -> MenuButton* { return index < 0 ? nullptr : items[index]; };
    // Items are numbered down each column, so a step sideways changes the index by 2 and a step up
    // or down by 1; -1 means no neighbour. Item 3, for example, has 1 to its left, 5 to its right
    // and 2 above. Item 5 has nothing to its right because the last column holds one item, and
    // that item, 6, is its own neighbour both up and down.
    const struct {
        int item, left, right, up, down;
    } grid[] = {{0, -1, 2, -1, 1}, {1, -1, 3, 0, -1}, {2, 0, 4, -1, 3}, {3, 1, 5, 2, -1},
                {4, 2, 6, -1, 5},  {5, 3, -1, 4, -1}, {6, 4, -1, 6, 6}};
    for (const auto& c : grid) {
        EXPECT_EQ(items[c.item]->getLeftNeighbor(), at(c.left)) << c.item;
        EXPECT_EQ(items[c.item]->getRightNeighbor(), at(c.right)) << c.item;
        EXPECT_EQ(items[c.item]->getUpNeighbor(), at(c.up)) << c.item;
        EXPECT_EQ(items[c.item]->getDownNeighbor(), at(c.down)) << c.item;
    }

    // Links that led to the removed item become null instead of skipping to another one.
    shop->getScrollLayer()->removeItemFromNavigation(items[0]);
    EXPECT_EQ(items[2]->getLeftNeighbor(), nullptr);
    EXPECT_EQ(items[1]->getUpNeighbor(), nullptr);
    EXPECT_EQ(items[1]->getRightNeighbor(), items[3]) << "the other rows keep their links";

    // Read before the taps, so that a purchase or gift set off by one of them would show as a
    // change.
    const int gold = PlayerProfile::sharedInstance()->getGold();
    // The focus layer is inert: moves, steps and A neither scroll, press an item nor leave.
    for (GNPadButton button : {GNPadButton::DpadRight, GNPadButton::DpadDown, GNPadButton::RightShoulder,
                               GNPadButton::DpadLeft, GNPadButton::LeftShoulder, GNPadButton::A, GNPadButton::X}) {
        tap(button);
        EXPECT_EQ(running(), shop) << static_cast<int>(button);
        EXPECT_EQ(shop->getScrollLayer()->getCurrentColumn(), 0) << static_cast<int>(button);
    }
    EXPECT_EQ(PlayerProfile::sharedInstance()->getGold(), gold);
    EXPECT_TRUE(shop->getBackButton()->isEnabled());

    Popup* popup = Popup::create(gannet::GNLabelTTF::create("open", "", 12.0f));
    ASSERT_NE(popup, nullptr);
    popup->open();
    runSeconds(0.5f);
    ASSERT_TRUE(NotificationManager::sharedInstance()->hasNotifications());
    tap(GNPadButton::B);
    runSeconds(1.0f);
    EXPECT_EQ(running(), shop) << "the popup's key";
    EXPECT_TRUE(shop->getBackButton()->isEnabled());
    // Called whatever B did to the popup, because the last part needs a shop with nothing open
    // above it.
    popup->close();
    runSeconds(1.0f);
    ASSERT_FALSE(NotificationManager::sharedInstance()->hasNotifications());

    // The same button now reaches the shop: the back button is spent within the tap, and the scene
    // below runs once the transition is over.
    tap(GNPadButton::B);
    EXPECT_FALSE(shop->getBackButton()->isEnabled());
    runSeconds(1.5f);
    EXPECT_EQ(running(), belowShop);
}

} // namespace
