// The shop under a monkey: random taps, drags, back keys, purchase-end messages and store answers (paid,
// cancelled, failed) for 2,000 frames, an offer wall closed as soon as it opened and the shop opened again
// whenever it was left.
// Nothing crashes, no offer shows its waiting dots without a pending purchase, and once the answers are
// in and the shop is left the controller is no longer paused.
#include "src/audio/AudioPause.h"
#include "src/menus/ShopScene.h"

#include "gannet/base/GNDirector.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/layers_scenes/GNTransitionScene.h"
#include "src/hud/NotificationManager.h"
#include "src/menus/SharedData.h"
#include "src/menus/ShopItem.h"
#include "src/menus/ShopScrollLayer.h"
#include "src/services/LibraryDelegate.h"
#include "support/BattleFixture.h"
#include "support/ShopKit.h"
#include "support/TouchFingers.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

class ShopSoakTest : public kmtest::ShopSceneFixture {
protected:
    void TearDown() override {
        fingers.reset();
        ShopSceneFixture::TearDown();
    }
    void openShop() {
        show(ShopScene::create(1, 0));
    }
    // Every offer on screen waits only for a purchase that is pending.
    static void checkDots() {
        auto* shop = dynamic_cast<ShopScene*>(running());
        if (!shop) {
            return;
        }
        for (ShopItem* item : shop->getScrollLayer()->getShopItems()) {
            if (item->isProgressShown()) {
                ASSERT_TRUE(PurchaseDelegate::sharedInstance()->isPurchasePending(item->getIdentifier()))
                    << item->getIdentifier();
            }
        }
    }
    static void send(int32_t id) {
        Message message(id, 0, 0);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
    }
    static void answerStore(int kind) {
        PurchaseDelegate* delegate = PurchaseDelegate::sharedInstance();
        if (delegate->getPendingPurchases().empty()) {
            return;
        }
        const std::string id = delegate->getPendingPurchases().front();
        if (kind == 0) {
            delegate->onRequestPurchaseSuccess("", id);
        } else {
            delegate->onRequestPurchaseFailure("", id, kind == 1 ? 2 : 0);
        }
    }

    std::unique_ptr<kmtest::TouchFingers> fingers;
    kmtest::RecordingUrlOpener opener;
    kmtest::ScopedSeam<mvinternal::UrlOpener> openerSeam{&opener};
};

TEST_F(ShopSoakTest, TwoThousandFramesOfRandomInputLeaveNoDotsAndNoPausedController) {
    openShop();
    fingers = std::make_unique<kmtest::TouchFingers>(
        static_cast<gannet::EGLTouchDelegate*>(gannet::GNDirector::sharedDirector()->getTouchDispatcher()));
    std::mt19937 random(20151217u);
    std::uniform_real_distribution<float> x(0.0f, 480.0f);
    std::uniform_real_distribution<float> y(0.0f, 320.0f);
    std::uniform_real_distribution<float> swipe(-200.0f, 200.0f);
    int touchId = 1;
    int reopened = 0;
    for (int frame = 0; frame < 2000; ++frame) {
        switch (random() % 40) {
        case 0:
        case 1:
        case 2:
        case 3: {
            const float at[2] = {x(random), y(random)};
            fingers->down({{touchId, at[0], at[1]}});
            fingers->up({touchId++});
            break;
        }
        case 4:
        case 5: {
            const float from = x(random);
            const float along = y(random);
            const float by = swipe(random);
            fingers->down({{touchId, from, along}});
            fingers->move({{touchId, from + by / 2.0f, along}});
            fingers->move({{touchId, from + by, along}});
            fingers->up({touchId++});
            break;
        }
        case 6:
            if (auto* shop = dynamic_cast<ShopScene*>(running()); shop && random() % 4 == 0) {
                shop->keyBackClicked();
            }
            break;
        case 7:
        case 8:
            send(kRewardedVideoPurchaseEvent);
            break;
        case 9:
        case 10:
        case 11:
            answerStore(static_cast<int>(random() % 3));
            break;
        default:
            break;
        }
        runFrames(1);
        // The offer wall a free-gold press opened covers the shop until it is closed.
        if (isAudioPaused()) {
            LibraryDelegate::sharedInstance()->onOfferwallClosed("Offerwall");
        }
        checkDots();
        if (HasFatalFailure()) {
            return;
        }
        if (!dynamic_cast<ShopScene*>(running()) && !dynamic_cast<gannet::GNTransitionScene*>(running())) {
            // The selection it went back to; the monkey goes to the shop again.
            while (NotificationManager::sharedInstance()->onBackKey()) {
                runFrames(1);
            }
            openShop();
            ++reopened;
        }
    }
    EXPECT_GT(reopened, 0);

    // The store answers what is left, and the shop is left.
    while (!PurchaseDelegate::sharedInstance()->getPendingPurchases().empty()) {
        answerStore(1);
    }
    checkDots();
    if (auto* shop = dynamic_cast<ShopScene*>(running())) {
        runFrames(120);
        while (NotificationManager::sharedInstance()->onBackKey()) {
            runFrames(1);
        }
        shop->keyBackClicked();
    }
    runFrames(120);
    EXPECT_EQ(dynamic_cast<ShopScene*>(running()), nullptr);
    EXPECT_FALSE(isInputManagerPaused());
}

} // namespace
