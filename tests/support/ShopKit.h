#pragma once

// The shop's frames as plain sized frames, a recorder of the messages a purchase or reward sends, and a
// fixture with a fresh profile, purchase delegate and store service, the page opener recorded. Game tests
// only; needs the placeholder map frames.

#include "service/billing/BillingManager.h"
#include "service/core/Framework.h"
#include "src/menus/SharedData.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/IGameEventReceiver.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/services/PurchaseDelegate.h"
#include "src/util/PauseCounters.h"
#include "support/FreshProfile.h"
#include "support/LevelSelectionKit.h"
#include "support/PopupFrames.h"
#include "support/ServiceTestSupport.h"

#include <string>
#include <vector>

namespace kmtest {

inline void addShopFrames(float itemWidth = 110.0f, float itemHeight = 118.0f) {
    addSizedFrame("Purchase", itemWidth, itemHeight);
    for (const char* name : {"ButtonGreen", "ButtonGreenSelect", "ButtonGreenPressed"}) {
        addSizedFrame(name, 90.0f, 30.0f);
    }
    addSizedFrame("Progress", 12.0f, 12.0f);
    for (const char* name : {"IconBuyLike", "IconBuyGoldFree", "IconBuyGoldSmall", "IconBuyGoldMedium",
                             "IconBuyGoldLarge", "IconBuyGoldLarger", "IconBuyGoldLargest"}) {
        addSizedFrame(name, 56.0f, 56.0f);
    }
    addSizedFrame("ShopTitle", 160.0f, 34.0f);
    addSizedFrame("ShopPlateEdge", 16.0f, 252.0f);
    addSizedFrame("ShopPlate1", 64.0f, 252.0f);
    addSizedFrame("ShopPlate2", 64.0f, 252.0f);
    addSizedFrame("menuGradient", 32.0f, 160.0f);
    addSizedFrame("LSmenuHeaderTexture", 480.0f, 64.0f);
    for (const char* name : {"ButtonLongEdgeLeft", "ButtonLongEdgeLeftSelect", "ButtonLongEdgeLeftPressed",
                             "ButtonGreenLongEdge", "ButtonGreenLongEdgeSelect", "ButtonGreenLongEdgePressed"}) {
        addSizedFrame(name, 16.0f, 44.0f);
    }
    for (const char* name : {"ButtonLongBody", "ButtonLongBodySelect", "ButtonLongBodyPressed", "ButtonGreenLongBody",
                             "ButtonGreenLongBodySelect", "ButtonGreenLongBodyPressed"}) {
        addSizedFrame(name, 32.0f, 44.0f);
    }
    addSizedFrame("iconLike", 32.0f, 32.0f);
    addSizedFrame("GoldIcon", 20.0f, 20.0f);
}

// The ids and first parameters of messages 89 and 104, in order.
class PurchaseEndMessages : public kestrelmoor::IGameEventReceiver {
public:
    PurchaseEndMessages() {
        for (int32_t id : {kestrelmoor::kGoldSetEvent, kestrelmoor::kRewardedVideoPurchaseEvent}) {
            kestrelmoor::GameEventDispatcher::sharedInstance()->addReceiver(this, id, 0);
        }
    }
    ~PurchaseEndMessages() override { kestrelmoor::GameEventDispatcher::sharedInstance()->removeReceiver(this); }
    void onGameEvent(kestrelmoor::Message* message) override {
        log.push_back(std::to_string(message->getId()) + " " + std::to_string(message->getParam1()));
    }
    std::vector<std::string> log;
};

// A level selection's frames and tables with the shop's frames, a fresh profile and purchase state.
class ShopFixture : public LevelSelectionFixture {
protected:
    void SetUp() override {
        LevelSelectionFixture::SetUp();
        addShopFrames();
        addSmallPopupFrames();
        mvutil::Framework::startOnce();
        resetShopState();
    }
    void TearDown() override {
        resetShopState();
        LevelSelectionFixture::TearDown();
    }
    static void resetShopState() {
        purgeProfile();
        kestrelmoor::PurchaseDelegate::purgeSharedInstance();
        mvutil::BillingManager::purgeSharedInstance();
        mvutil::Framework::runMainThreadTasks();
        kestrelmoor::getGameContext()->setInt("game.tutorial", 0);
        while (kestrelmoor::isInputManagerPaused()) {
            kestrelmoor::resumeInputManager();
        }
        kestrelmoor::resetInputBlock();
    }
    static void send(int32_t id) {
        kestrelmoor::Message message(id, 0, 0);
        kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
    }

    RecordingUrlOpener opener;
    ScopedSeam<mvinternal::UrlOpener> openerSeam{&opener};
};

// The selection's levels and frames with the shop's, on the fixture's director, the input free.
class ShopSceneFixture : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        loadDescription(kSelectionLevels);
        addLevelSelectionFrames();
        addShopFrames();
        addSmallPopupFrames();
        moorshare::ArmyData armies;
        armies.firstFactionShortName = "US";
        armies.secondFactionShortName = "JP";
        moorshare::SharedData::sharedInstance()->setArmyData(armies);
        kestrelmoor::resetInputBlock();
        kestrelmoor::PurchaseDelegate::purgeSharedInstance();
    }
    void TearDown() override {
        while (kestrelmoor::isInputManagerPaused()) {
            kestrelmoor::resumeInputManager();
        }
        moorshare::SharedData::purgeSharedInstance();
        BattleFixture::TearDown();
        removeLevelSelectionTextures();
    }
    static gannet::GNScene* running() { return gannet::GNDirector::sharedDirector()->getRunningScene(); }
    // The scene replaces the running one (or starts the director) and has entered after two frames.
    void show(gannet::GNScene* scene) {
        ASSERT_NE(scene, nullptr);
        if (running()) {
            gannet::GNDirector::sharedDirector()->replaceScene(scene);
        } else {
            gannet::GNDirector::sharedDirector()->runWithScene(scene);
        }
        runFrames(2);
    }
};

} // namespace kmtest
