// The timed video offer drawn from the kit: it grows in after 5 s, counts down only while nothing covers
// the game, hides with the game's turn changes and sequences, and says once that it is gone. Pictures hide
// text: fonts differ between machines.
#include "src/menus/RewardedInterstitialNode.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNRetained.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/platform/GNFileFolders.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNFileUtils.h"
#include "service/graphics/SpriteSheetLoader.h"
#include "service/l10n/Language.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/IGameEventReceiver.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "support/DrawnOnBlack.h"
#include "support/HiddenText.h"
#include "support/MapFixture.h"
#include "support/ReferenceImage.h"

#include <gtest/gtest.h>

namespace {

using kestrelmoor::RewardedInterstitialNode;

// Counts the closed messages for as long as it lives. The destructor has to take it off the
// dispatcher, which would otherwise be left with a pointer to a dead local. Tests declare it
// before the panel, so that it hears everything the panel sends.
class PanelGoneCount : public kestrelmoor::IGameEventReceiver {
public:
    PanelGoneCount() {
        kestrelmoor::GameEventDispatcher::sharedInstance()->addReceiver(this, kestrelmoor::kRewardedVideoClosedEvent, 0);
    }
    ~PanelGoneCount() override { kestrelmoor::GameEventDispatcher::sharedInstance()->removeReceiver(this); }
    void onGameEvent(kestrelmoor::Message* /*message*/) override { ++count; }
    int count = 0;
};

// The director does not run the panel's scene here: the fixture enters and leaves it by hand, and
// time passes only through tick(), so each test decides exactly how long a step is.
class RewardedInterstitialNodeTest : public kmtest::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        // The kit in the low resolution set.
        gannet::GNFileUtils::purgeFileUtils();
        gannet::gnSetResourceRootPath(KM_RESOURCE_KIT_DIR);
        gannet::GNSpriteFrameCache::purgeSharedSpriteFrameCache();
        ASSERT_TRUE(mvutil::loadSpriteSheet("gfx/hudGlobal", 0));
        mvutil::Language::addEntry("T_VIDEO_TEXT", "Watch a short video and get free gold!");
        panelScene = gannet::GNScene::create();
        // Nodes run their actions and timers only once their scene has been entered; without this
        // the panel would stay at scale 0.
        panelScene->onEnter();
    }
    void TearDown() override {
        panelScene->onExit();
        // Cleanup stops the actions and timers of a panel that is still there, before the scene is
        // given up.
        panelScene->removeAllChildrenWithCleanup(true);
        panelScene.reset();
        gannet::GNFileUtils::purgeFileUtils();
        gannet::gnSetResourceRootPath("");
        MapFixture::TearDown();
    }
    // Gives null if the panel could not be made, for the test to assert on. The scene holds the
    // panel, so a test that looks at it after it has removed itself needs a GNRetained of its own.
    RewardedInterstitialNode* place(float seconds) {
        RewardedInterstitialNode* panel = RewardedInterstitialNode::create(seconds);
        if (panel) {
            panelScene->addChild(panel);
        }
        return panel;
    }
    // One call is one update of the scheduler, however many seconds it covers.
    static void tick(float seconds) { gannet::GNDirector::sharedDirector()->getScheduler()->update(seconds); }
    static void send(int32_t id) {
        kestrelmoor::Message message(id, 0, 0);
        kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
    }
    // Past the 5 s wait and the 0.5 s growth.
    static void growIn() {
        // The tick of 0 starts the wait without using up any of it. The next one ends the 5 s, and
        // 0.6 s is more than the growth takes.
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
    // The kit's plates are 24 points high at top and bottom: the text needs middle plates too.
    EXPECT_GT(panel->getContentSize().height, 48.0f);
    // After 4.9 s the wait is not over. The 0.2 s reach 5.1 s, and 0.5 s more make 5.6 s, past the
    // 5.5 s at which the panel has its full size.
    tick(0.0f);
    tick(4.9f);
    EXPECT_FLOAT_EQ(panel->getScale(), 0.0f);
    tick(0.2f);
    tick(0.5f);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
    EXPECT_GT(panel->getRemainingTime(), 9.0f) << "the countdown only starts once it has grown";
    ASSERT_NE(panel->getProgress(), nullptr);

    // The bar shows the share of the time left.
    tick(2.0f);
    EXPECT_LT(panel->getRemainingTime(), 8.0f);
    // Of 10 s, the percentage is the time left / 10 * 100, hence the factor 10: 7.5 s left would
    // show as 75.
    EXPECT_NEAR(panel->getProgress()->getPercentage(), panel->getRemainingTime() * 10.0f, 0.01f);
    panel->setPosition(gannet::GNPoint(120.0f, 100.0f));
    kmtest::hideText(panel);
    EXPECT_TRUE(kmtest::matchesReference("rewarded_video_panel", kmtest::drawnOnBlack(panelScene.get()), 480, 320, 2));
}

TEST_F(RewardedInterstitialNodeTest, ANoughtDurationDisappearsOnItsFirstCountdownWithOneMessage) {
    PanelGoneCount gone;
    // Retained because the panel leaves its scene during the test, and getParent() is still asked
    // afterwards.
    gannet::GNRetained<RewardedInterstitialNode> panel(place(0.0f));
    ASSERT_NE(panel.get(), nullptr);
    growIn();
    tick(0.1f);
    // The first countdown step finds no time left and disables the button at once, while the panel
    // still takes a moment to go.
    EXPECT_FALSE(panel->getWatchButton()->isEnabled());
    tick(0.6f);
    EXPECT_EQ(panel->getParent(), nullptr);
    // Another second with the panel already gone must not bring a second message.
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
    // With the game paused, 3 s pass without any of them being counted. Resuming takes nothing off
    // either; only the tick after it does.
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
        // Relies on the order of the ids: the event that ends a replay or a sequence must directly
        // follow the one that starts it. An id put between them would leave the panel hidden here.
        send(hideId + 1);
        EXPECT_TRUE(panel->isVisible());
        tick(1.0f);
        EXPECT_LT(panel->getRemainingTime(), hidden);
    }
}

TEST_F(RewardedInterstitialNodeTest, PressingStartsTheVideoAndHidesThePanel) {
    PanelGoneCount gone;
    // With 30 s to go, the countdown cannot be what removes the panel; only the press can.
    gannet::GNRetained<RewardedInterstitialNode> panel(place(30.0f));
    ASSERT_NE(panel.get(), nullptr);
    growIn();
    panel->onWatchPressed();
    // Disabled within the press itself, before any time passes, so a second tap cannot start
    // another video.
    EXPECT_FALSE(panel->getWatchButton()->isEnabled());
    tick(0.0f);
    tick(0.6f);
    EXPECT_EQ(panel->getParent(), nullptr);
    // The press ends in the same single closed message as a countdown that has run out.
    EXPECT_EQ(gone.count, 1);
}

} // namespace
