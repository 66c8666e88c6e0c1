// The timed video offer: it grows in after 5 s, counts down only while nothing covers the game, hides
// with the game's turn changes and sequences, and says once that it is gone.
#include "src/menus/RewardedInterstitialNode.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNRetained.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/layers_scenes/GNScene.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/IGameEventReceiver.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "support/MapFixture.h"
#include "support/PlaceholderMapFrames.h"

#include <gtest/gtest.h>

namespace {

using kestrelmoor::RewardedInterstitialNode;

class PanelGoneCount : public kestrelmoor::IGameEventReceiver {
public:
    PanelGoneCount() {
        kestrelmoor::GameEventDispatcher::sharedInstance()->addReceiver(this, kestrelmoor::kRewardedVideoClosedEvent, 0);
    }
    ~PanelGoneCount() override { kestrelmoor::GameEventDispatcher::sharedInstance()->removeReceiver(this); }
    void onGameEvent(kestrelmoor::Message* /*message*/) override { ++count; }
    int count = 0;
};

class RewardedInterstitialNodeTest : public kmtest::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        for (const char* name : {"WatchVideoPlate1", "WatchVideoPlate2", "WatchVideoPlate3"}) {
            kmtest::addSizedFrame(name, 240.0f, 20.0f);
        }
        kmtest::addSizedFrame("WatchVideoBarEmpty", 200.0f, 10.0f);
        kmtest::addSizedFrame("IconGoldFreeButton", 24.0f, 24.0f);
        for (const char* name : {"ButtonGreen", "ButtonGreenPressed"}) {
            kmtest::addSizedFrame(name, 80.0f, 40.0f);
        }
        panelScene = gannet::GNScene::create();
        panelScene->onEnter();
    }
    void TearDown() override {
        panelScene->onExit();
        panelScene->removeAllChildrenWithCleanup(true);
        panelScene.reset();
        MapFixture::TearDown();
    }
    RewardedInterstitialNode* place(float seconds) {
        RewardedInterstitialNode* panel = RewardedInterstitialNode::create(seconds);
        if (panel) {
            panelScene->addChild(panel);
        }
        return panel;
    }
    static void tick(float seconds) { gannet::GNDirector::sharedDirector()->getScheduler()->update(seconds); }
    static void send(int32_t id) {
        kestrelmoor::Message message(id, 0, 0);
        kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
    }
    // Past the 5 s wait and the 0.5 s growth.
    static void growIn() {
        tick(0.0f);
        tick(5.0f);
        tick(0.6f);
    }

    gannet::GNRetained<gannet::GNScene> panelScene;
};

TEST_F(RewardedInterstitialNodeTest, ItGrowsInAfterFiveSecondsAndStacksPlatesForItsText) {
    RewardedInterstitialNode* panel = place(10.0f);
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(panel->getScale(), 0.0f);
    EXPECT_GE(panel->getContentSize().height, 40.0f);
    tick(0.0f);
    tick(4.9f);
    EXPECT_FLOAT_EQ(panel->getScale(), 0.0f);
    tick(0.2f);
    tick(0.5f);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
    EXPECT_GT(panel->getRemainingTime(), 9.0f) << "the countdown only starts once it has grown";
}

TEST_F(RewardedInterstitialNodeTest, ANoughtDurationDisappearsOnItsFirstCountdownWithOneMessage) {
    PanelGoneCount gone;
    gannet::GNRetained<RewardedInterstitialNode> panel(place(0.0f));
    ASSERT_NE(panel.get(), nullptr);
    growIn();
    tick(0.1f);
    EXPECT_FALSE(panel->getWatchButton()->isEnabled());
    tick(0.6f);
    EXPECT_EQ(panel->getParent(), nullptr);
    tick(1.0f);
    EXPECT_EQ(gone.count, 1);
}

TEST_F(RewardedInterstitialNodeTest, APopupOrANotificationStopsTheCountdownAndTurnChangesHideIt) {
    gannet::GNRetained<RewardedInterstitialNode> panel(place(10.0f));
    ASSERT_NE(panel.get(), nullptr);
    growIn();
    tick(1.0f);
    tick(1.0f);
    const float remaining = panel->getRemainingTime();
    EXPECT_LT(remaining, 10.0f);
    send(kestrelmoor::kPausedEvent);
    tick(3.0f);
    EXPECT_FLOAT_EQ(panel->getRemainingTime(), remaining);
    send(kestrelmoor::kResumedEvent);
    EXPECT_FLOAT_EQ(panel->getRemainingTime(), remaining);
    tick(1.0f);
    EXPECT_LT(panel->getRemainingTime(), remaining);

    for (int32_t hideId : {kestrelmoor::kReplayStartsEvent, kestrelmoor::kSequenceStartsEvent}) {
        SCOPED_TRACE(hideId);
        send(hideId);
        const float hidden = panel->getRemainingTime();
        EXPECT_FALSE(panel->isVisible());
        tick(1.0f);
        EXPECT_FLOAT_EQ(panel->getRemainingTime(), hidden);
        send(hideId + 1);
        EXPECT_TRUE(panel->isVisible());
        tick(1.0f);
        EXPECT_LT(panel->getRemainingTime(), hidden);
    }
}

TEST_F(RewardedInterstitialNodeTest, PressingStartsTheVideoAndHidesThePanel) {
    PanelGoneCount gone;
    gannet::GNRetained<RewardedInterstitialNode> panel(place(30.0f));
    ASSERT_NE(panel.get(), nullptr);
    growIn();
    panel->onWatchPressed();
    EXPECT_FALSE(panel->getWatchButton()->isEnabled());
    tick(0.0f);
    tick(0.6f);
    EXPECT_EQ(panel->getParent(), nullptr);
    EXPECT_EQ(gone.count, 1);
}

} // namespace
