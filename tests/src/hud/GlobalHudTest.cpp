/*
 * Drives the HUD of a running battle through numbered messages and button presses, then reads back
 * where its buttons, panels and labels are. startBattle() loads a level with two tanks and sets
 * hud; the tests send messages with dispatch() or dispatchGold() and let frames run, because
 * slides, pulses and counters need time, while flags such as isBusy() can be read at once. Tests
 * with a table of cases that need a fresh HUD call nextBattle(), addHudFrames() and startBattle()
 * in that order. Audio pauses, popups and ad modules live in shared managers beyond the HUD, so
 * tests that touch them check or undo that state too.
 */
#include "src/hud/GlobalHud.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/textures/GNTexture2D.h"
#include "service/interstitial/InterstitialManager.h"
#include "service/platform/InterstitialBackendAdColony.h"
#include "src/audio/AudioPause.h"
#include "src/hud/NotificationManager.h"
#include "src/hud/PausePopup.h"
#include "src/hud/TouchNode.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/menus/NumberLabel.h"
#include "src/object/PlayerMessage.h"
#include "src/object/UnitMessage.h"
#include "src/players/Player.h"
#include "src/units/Unit.h"
#include "src/util/PauseCounters.h"
#include "support/BattleFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// The HUD's frames at the sizes the kit gives them, drawn from one plain texture.
void addHudFrames() {
    // Some tests compute with these sizes: the button height of 40 gives the 20 in the button
    // position, and the flag width of 24 enters the width of the player panel. The names must
    // match letter for letter, odd capitals included.
    const struct {
        const char* name;
        float width;
        float height;
    } frames[] = {{"ButtonRight1", 48, 40},     {"ButtonLeft1", 48, 40},       {"IconEndturn", 32, 32},
                  {"IconPause", 32, 32},        {"IconSkip", 32, 32},          {"CurrencyInfoMiddle", 8, 24},
                  {"CurrencyInfoEdge", 12, 24}, {"CurrencyInfoEdgeInner", 12, 24}, {"GoldIcon", 20, 20},
                  {"AdColonyIcon", 32, 32},     {"AdColonyIconGray", 32, 32},  {"PlayerInfoMiddle", 8, 28},
                  {"PlayerInfoEdge", 12, 28},   {"PLayerInfoFlag_US", 24, 16}, {"PLayerInfoFlag_JP", 24, 16},
                  {"PLayerInfoFlag_Neutral", 24, 16}, {"ReplayIcon", 40, 24},
                  // The shop popup's offers and long button.
                  {"Purchase", 110, 118},       {"ButtonGreen", 90, 30},       {"ButtonGreenSelect", 90, 30},
                  {"ButtonGreenPressed", 90, 30}, {"ButtonLongEdgeLeft", 16, 44}, {"ButtonLongBody", 32, 44}};
    // One opaque white texture of 128 by 128 texels at four bytes each serves all frames. A
    // frame's x offset is its place in the list, so "Purchase", at 17 and 110 wide, ends at 127;
    // two more entries ahead of it would push it over the edge.
    std::vector<unsigned char> pixels(128 * 128 * 4, 255);
    auto* texture = new gannet::GNTexture2D();
    ASSERT_TRUE(texture->initWithData(pixels.data(), gannet::kGNTexture2DPixelFormat_RGBA8888, 128, 128,
                                      gannet::GNSize(128, 128)));
    // Each frame starts one texel further, so that frames of one size stay apart.
    float offset = 0.0f;
    for (const auto& frame : frames) {
        // The three flags are all 24 by 16, and the flag test can tell them apart just because
        // this offset gives each its own rectangle.
        const gannet::GNRect rect(offset++, 0, frame.width, frame.height);
        gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
            gannet::GNSpriteFrame::createWithTexture(texture, rect, false, gannet::GNPointZero, rect.size), frame.name);
    }
    // Gives up the reference that came with new and leaves the texture to the frames made from it.
    texture->release();
}

// replayTheOtherSide() is public because lambdas in a test's table call it through a GlobalHudTest
// pointer. Each test body is in a class derived from this one, and from there protected access
// through a base pointer would not compile.
class GlobalHudTest : public kmtest::BattleFixture {
public:
    // The second side's turn replayed for the first.
    void replayTheOtherSide() {
        gannet::GNArray* players = battle->getPlayers();
        startLastingReplay(static_cast<Player*>(players->objectAtIndex(0)),
                           static_cast<Player*>(players->objectAtIndex(1)), 1, 2);
    }

protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // This covers the first battle of a test. Tests that move on with nextBattle() register
        // the frames again before the next start.
        addHudFrames();
    }

    // A null match gives a local battle. With a match, game mode and match have to fit together,
    // as in startBattle(GameSetup::kOnlineMatch, startOnlineMatch()).
    void startBattle(int32_t gameMode = GameSetup::kSinglePlayer, mvutil::TurnbasedMatch* match = nullptr) {
        kmtest::BattleLevel level;
        level.units = R"([{"column": 1, "row": 1, "templateId": "tank", "ownerIndex": 0, "unitId": 1, "placementValue": -1},
                          {"column": 6, "row": 4, "templateId": "tank", "ownerIndex": 1, "unitId": 2, "placementValue": -1}])";
        loadBattleLevels({level});
        // Faction 2 makes the second side this device's in an online match.
        ASSERT_NE(newBattle(1, setupOf(gameMode, match ? 2 : 1), match), nullptr);
        runBattle();
        runFrames(2);
        hud = GameScene::getGlobalHud();
        // As with every ASSERT in a helper, a failure ends startBattle() but not the test that
        // called it.
        ASSERT_NE(hud, nullptr);
    }

    static void dispatch(int32_t id, int32_t param1 = 0, int32_t param2 = 0) { dispatchMessageNow(id, param1, param2); }
    // The new value comes before the old one: dispatchGold(89, 110, 100) is a rise from 100 to
    // 110. A PlayerMessage is needed because the message names the player whose gold changes.
    void dispatchGold(int32_t id, int32_t newValue, int32_t oldValue) {
        PlayerMessage change(id, newValue, oldValue, activePlayer());
        GameEventDispatcher::sharedInstance()->dispatchEvent(&change);
    }
    // Lets the slides run out.
    void settle() { runFrames(40); }

    // Null until startBattle() has run, and replaced by each further call. Pointers to buttons or
    // labels taken from it are just as short-lived.
    GlobalHud* hud = nullptr;
};

TEST_F(GlobalHudTest, ButtonsAndTheReplayIconKeepClearOfTheBanner) {
    // A button's centre lies 55 plus half its height below the banner: 320 - 90 - 55 - 20 = 155.
    // The icon's top keeps 70 from the window's top until the banner is taller: 320 - 70 = 250,
    // but 320 - 90 = 230. The row with 70.9 still gives 250, so a fraction above 70 moves the
    // buttons but not the icon.
    const struct {
        float window;
        float banner;
        float buttonHeight;
        float buttonY;
        float iconTop;
    } cases[] = {{320, 0, 40, 245, 250}, {320, 90, 40, 155, 230}, {320, 70.9f, 40, 174.1f, 250}, {480, 50, 30, 360, 410}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.banner);
        EXPECT_FLOAT_EQ(GlobalHud::buttonHomeY(test.window, test.banner, test.buttonHeight), test.buttonY);
        EXPECT_FLOAT_EQ(GlobalHud::replayIconTopY(test.window, test.banner), test.iconTop);
    }

    startBattle();
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    const float y = window.height - 55.0f - 20.0f;
    // The anchor is at the right edge, so an x equal to the window's width puts the button flush
    // with the right border.
    EXPECT_FLOAT_EQ(hud->getEndTurnButton()->getPositionX(), window.width);
    EXPECT_FLOAT_EQ(hud->getEndTurnButton()->getPositionY(), y);
    EXPECT_FLOAT_EQ(hud->getMenuButton()->getPositionX(), 0.0f);
    EXPECT_FLOAT_EQ(hud->getMenuButton()->getPositionY(), y);
    EXPECT_FLOAT_EQ(hud->getMenuButton()->getAnchorPoint().x, 0.0f);
    EXPECT_FLOAT_EQ(hud->getReplayIcon()->getPositionY(), window.height - 70.0f);
    // Anchored at their right edge: none reaches into the window's left half where the menu button sits.
    for (MenuButton* right : {static_cast<MenuButton*>(hud->getEndTurnButton()),
                              static_cast<MenuButton*>(hud->getSkipReplayButton()),
                              static_cast<MenuButton*>(hud->getSkipCutsceneButton())}) {
        EXPECT_FLOAT_EQ(right->getAnchorPoint().x, 1.0f);
        // Greater is allowed as well as equal, because the two skip buttons are not in use at this
        // point and may rest outside the window.
        EXPECT_GE(right->getPositionX(), window.width);
    }
}

TEST_F(GlobalHudTest, ControlsGoAndComeBackOncePerPair) {
    startBattle();
    dispatch(4, 1);
    EXPECT_TRUE(hud->isBusy());
    EXPECT_FALSE(hud->getMenuButton()->isVisible());
    dispatch(4, 0);
    // Gives a skip button that was wrongly sent in the time to become visible before the check.
    settle();
    EXPECT_FALSE(hud->getSkipCutsceneButton()->isVisible()) << "the second 4 brings no skip button";
    // A single 5 answers both 4s: the hidden controls are a state, not a count.
    dispatch(5, 1);
    EXPECT_FALSE(hud->isBusy());
    settle();
    EXPECT_TRUE(hud->getMenuButton()->isVisible());
    EXPECT_TRUE(hud->getEndTurnButton()->isEnabled());

    // Message 75 brings in the skip button while the controls are shown. The 5 that follows has no
    // 4 to undo and must leave that button alone.
    dispatch(75);
    settle();
    dispatch(5, 0);
    settle();
    EXPECT_TRUE(hud->isSkipCutsceneButtonUsable()) << "a 5 without a 4 takes nothing away";
}

TEST_F(GlobalHudTest, PermissionsDecideWhatSlidesInAtTheNextShow) {
    struct Case {
        const char* name;
        // Pairs of message id and first parameter, sent in this order.
        std::vector<std::pair<int32_t, int32_t>> messages;
        bool skipCutscene;
        bool endTurn;
    };
    // 76 and 75 withdraw and give the permission to skip, 72 and 71 do so for ending the turn, 4
    // hides the controls, and 10 and 11 open and close a popup. In the second row the popup closes
    // over hidden controls, so the skip button comes in and end turn stays away; in the third the
    // controls are shown, so it is the other way round.
    const Case cases[] = {
        {"75 while forbidden", {{76, 0}, {75, 0}}, true, true},
        {"a popup, the permission, hidden controls", {{4, 0}, {10, 0}, {11, 0}}, true, false},
        {"a popup, the permission, controls shown", {{75, 0}, {10, 0}, {11, 0}}, false, true},
        {"a popup, no permission, hidden controls", {{4, 0}, {76, 0}, {10, 0}, {11, 0}}, false, false},
        {"end turn forbidden across a popup", {{72, 0}, {10, 0}, {11, 0}}, false, false},
        {"end turn allowed again", {{72, 0}, {71, 0}}, false, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        nextBattle();
        addHudFrames();
        startBattle();
        for (const auto& [id, param] : test.messages) {
            dispatch(id, param);
            // Each slide finishes before the next message, so a row tests the order of the states
            // and not slides that cut each other short.
            settle();
        }
        EXPECT_EQ(hud->getSkipCutsceneButton()->isVisible(), test.skipCutscene);
        EXPECT_EQ(hud->isSkipCutsceneButtonUsable(), test.skipCutscene);
        EXPECT_EQ(hud->getEndTurnButton()->isVisible(), test.endTurn);
    }
}

TEST_F(GlobalHudTest, NoButtonSlidesInWhileAPopupHiddenControlsAReplayOrTheGameOverHoldIt) {
    struct Case {
        const char* name;
        // The first function brings about the state that should hold the buttons back, and the
        // second tells whether the HUD is in it.
        std::function<void(GlobalHudTest*)> hold;
        std::function<bool(GlobalHud*)> held;
    };
    const Case cases[] = {
        {"a popup", [](GlobalHudTest*) { dispatch(10); }, [](GlobalHud* hud) { return hud->isPopupOpen(); }},
        {"hidden controls", [](GlobalHudTest*) { dispatch(4, 1); }, [](GlobalHud* hud) { return hud->isBusy(); }},
        {"a replay",
         [](GlobalHudTest* test) { test->replayTheOtherSide(); },
         [](GlobalHud* hud) { return hud->isReplaying(); }},
        {"the game over", [](GlobalHudTest*) { dispatch(35); },
         [](GlobalHud* hud) { return hud->isGameOver() && isInputBlocked(); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        nextBattle();
        addHudFrames();
        startBattle();
        settle();
        test.hold(this);
        // Checked first, since buttons that stay away would prove nothing if the hold had not
        // taken effect.
        EXPECT_TRUE(test.held(hud));
        settle();
        // Both permissions are withdrawn and then given again, 72 and 71 for end turn, 74 and 73
        // for the menu button. A 71 alone would repeat the present state and, as the next test
        // shows, move nothing whether held or not.
        for (const int32_t id : {72, 74, 71, 73}) {
            dispatch(id);
        }
        settle();
        EXPECT_FALSE(hud->getEndTurnButton()->isVisible());
        EXPECT_FALSE(hud->getMenuButton()->isVisible());
        EXPECT_FALSE(hud->getEndTurnButton()->isEnabled());
    }
}

TEST_F(GlobalHudTest, RepeatedPermissionsMoveNothing) {
    startBattle();
    settle();
    dispatch(71);
    // Read before any frame runs, so a slide that had just been started would still count as a
    // running action.
    EXPECT_EQ(hud->getEndTurnButton()->numberOfRunningActions(), 0u) << "71 while on";
    dispatch(72);
    settle();
    // The place the button has reached after sliding out. The second 72 must not push it further.
    const gannet::GNPoint away = hud->getEndTurnButton()->getPosition();
    dispatch(72);
    EXPECT_EQ(hud->getEndTurnButton()->numberOfRunningActions(), 0u) << "72 while off";
    EXPECT_FLOAT_EQ(hud->getEndTurnButton()->getPositionX(), away.x);
    EXPECT_FALSE(hud->getEndTurnButton()->isVisible());
}

TEST_F(GlobalHudTest, AHighlightedEndTurnButtonPulsesAgainAfterAPopupUntil88) {
    startBattle();
    settle();
    MenuButton* endTurn = hud->getEndTurnButton();
    dispatch(87);
    EXPECT_NE(endTurn->getActionByTag(GlobalHud::kPulseActionTag), nullptr);
    dispatch(10);
    settle();
    EXPECT_EQ(endTurn->getActionByTag(GlobalHud::kPulseActionTag), nullptr) << "slid away";
    // The pulse is looked for straight after this message with no frame in between, so it has to
    // be restored along with the slide and not once the slide is over.
    dispatch(11);
    EXPECT_NE(endTurn->getActionByTag(GlobalHud::kPulseActionTag), nullptr);
    // Lets the pulse get under way, so that 88 comes at a moment when the scale may differ from 1.
    // Removing the action alone would leave the scale wherever it stood; the ten frames after 88
    // give the button time to return to 1.
    runFrames(25);
    dispatch(88);
    EXPECT_EQ(endTurn->getActionByTag(GlobalHud::kPulseActionTag), nullptr);
    runFrames(10);
    EXPECT_FLOAT_EQ(endTurn->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(endTurn->getScaleY(), 1.0f);
}

TEST_F(GlobalHudTest, TheBackgroundPausesTheAudioOnceAndEveryTripAgain) {
    startBattle();
    NotificationManager* notifications = NotificationManager::sharedInstance();
    // Opens the pause popup as the menu button would. It stays open through both trips, so a 97
    // that opened its own would show up as another top popup or as a queued one.
    hud->onMenuPressed(hud->getMenuButton());
    PausePopup* popup = hud->getPausePopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(notifications->getTopPopup(), popup);
    // The second trip shows that 98 leaves nothing behind that would keep the next 97 from pausing
    // the audio again.
    for (int trip = 0; trip < 2; ++trip) {
        SCOPED_TRACE(trip);
        dispatch(97);
        EXPECT_TRUE(isAudioPaused());
        EXPECT_EQ(notifications->getTopPopup(), popup) << "no second pause popup";
        EXPECT_EQ(notifications->getQueuedPopupCount(), 0u);
        dispatch(98);
        EXPECT_FALSE(isAudioPaused()) << "one resume ends the one pause";
    }
}

TEST_F(GlobalHudTest, TheBackgroundOpensAPausePopupInPlaceOfAnotherPopup) {
    startBattle();
    NotificationManager* notifications = NotificationManager::sharedInstance();
    hud->showVisitShopPopup("more gold");
    Popup* shop = notifications->getTopPopup();
    ASSERT_NE(shop, nullptr);
    dispatch(97);
    // No frame has run since the message, so the shop popup is still on its way out and its
    // pointer can be read.
    EXPECT_TRUE(shop->isClosing());
    EXPECT_NE(dynamic_cast<PausePopup*>(notifications->getTopPopup()), nullptr);
    // Takes back the pause made by 97. The audio pause is shared state, which would otherwise last
    // beyond this test.
    dispatch(98);
}

TEST_F(GlobalHudTest, TheEndTurnButtonEndsTheTurnOnlyWhenEnabledAndNothingIsShown) {
    const struct {
        const char* name;
        bool enabled;
        bool popup;
        // The ids expected in the order they are sent, and empty when the press has no effect.
        std::vector<int32_t> sent;
    } cases[] = {{"free", true, false, {8, 100}}, {"disabled", false, false, {}}, {"a popup shown", true, true, {}}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        nextBattle();
        addHudFrames();
        startBattle();
        settle();
        if (test.popup) {
            hud->showVisitShopPopup("more gold");
        }
        MenuButton* endTurn = hud->getEndTurnButton();
        endTurn->setEnabled(test.enabled);
        // Created after all the preparation, so that it records what the press itself sends and
        // nothing from the start of the battle.
        kmtest::MessageLog log({8, 100});
        hud->onEndTurnPressed(endTurn);
        std::vector<int32_t> sent;
        for (const auto& entry : log.entries) {
            sent.push_back(entry[0]);
        }
        EXPECT_EQ(sent, test.sent);
        // The menu button is expected to be enabled in the "disabled" row alone. In "free" the
        // press switches the buttons off, and in "a popup shown" the popup has already done so.
        EXPECT_EQ(hud->getMenuButton()->isEnabled(), test.sent.empty() && !test.popup) << "the buttons stop reacting";
    }
}

TEST_F(GlobalHudTest, GoldCountersStepTowardsTheirTargetsFrameByFrame) {
    struct Case {
        const char* name;
        int32_t id;
        int32_t from;
        int32_t to;
        std::vector<int32_t> shown;
        bool shownAtEnd;
    };
    // The step follows from the whole distance and stays the same on the way: 10 to go gives steps
    // of 3, and 50 gives steps of 15. The last step takes whatever is left, such as 109 to 110 or
    // 55 to 50. For match gold the last step can be the larger one: 100, 88, 76, 64 goes by 12,
    // then by 14 to 50.
    const Case cases[] = {
        {"gold up", 89, 100, 110, {103, 106, 109, 110}, true},
        {"gold down", 89, 100, 50, {85, 70, 55, 50}, true},
        {"match gold down", 90, 100, 50, {88, 76, 64, 50}, true},
        {"match gold to nothing", 90, 30, 0, {18, 6, 0}, false},
        {"match gold to one", 90, 0, 1, {1}, true},
    };
    startBattle();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        NumberLabel* label = test.id == 89 ? hud->getGoldLabel() : hud->getMatchGoldLabel();
        // Equal old and new values put the label on the starting number at once, without counting,
        // which also clears what the row before left there.
        dispatchGold(test.id, test.from, test.from);
        EXPECT_EQ(label->getNumber(), test.from);
        dispatchGold(test.id, test.to, test.from);
        EXPECT_EQ(label->getNumber(), test.from) << "counting starts on the next frame";
        std::vector<int32_t> shown;
        // The limit of 20 frames makes a counter that misses its target fail the comparison
        // instead of looping for ever.
        for (int frame = 0; frame < 20 && (shown.empty() || shown.back() != test.to); ++frame) {
            runFrames(1);
            // Just changes are recorded, so a frame in which the number stands still does not
            // appear in the list.
            if (label->getNumber() != (shown.empty() ? test.from : shown.back())) {
                shown.push_back(label->getNumber());
            }
        }
        EXPECT_EQ(shown, test.shown);
        // The match gold label disappears when it reaches 0; the plain gold label is not checked
        // for this.
        if (test.id == 90) {
            EXPECT_EQ(label->isVisible(), test.shownAtEnd);
        }
    }
    // All rows share one battle. The last message 89 was "gold down", ending at 50, and the three
    // rows of message 90 after it leave the player's gold as it was.
    EXPECT_EQ(activePlayer()->getGold(), 50) << "the gold message writes the player's gold";
    EXPECT_GE(hud->getGoldPanelWidth(), GlobalHud::kPanelMinimumWidth);
}

TEST_F(GlobalHudTest, TheFreeGoldPanelIsAsWideAsTheGoldPanelAndNeverInPassAndPlay) {
    // Stands for the video-ad module: only its backend type matters here.
    class StandInVideoAds : public mvinternal::InterstitialConnector {
    public:
        using InterstitialConnector::InterstitialConnector;
        void requestInterstitial() override {}
        bool isInterstitialReady() override { return false; }
        void showInterstitial() override {}
    };
    mvutil::InterstitialManager::addModuleType("adcolony", [](const std::string& id, const std::string& type) {
        return new StandInVideoAds(id, type);
    });
    const struct {
        const char* name;
        int32_t gameMode;
        bool freeGold;
    } cases[] = {{"single player", GameSetup::kSinglePlayer, true}, {"pass and play", GameSetup::kLocalMultiplayer, false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        nextBattle();
        addHudFrames();
        // The game's service glue may have built the modules already; the video-ad type may be the build's
        // own, which needs its identifiers.
        mvutil::InterstitialManager::purgeSharedInstance();
        mvinternal::InterstitialBackendAdColony::resetProcessState();
        mvutil::InterstitialManager* interstitials = mvutil::InterstitialManager::sharedInstance();
        // The order matters: the module is added, then given its identifiers, then initialised,
        // all before startBattle(), where the HUD is built and either gets a free-gold panel or
        // does not.
        interstitials->addModule("AdColonyRewardInterstitials", "adcolony", mvinternal::kPlatformEvery);
        interstitials->setItemData("AdColonyRewardInterstitials.adcolony.application.identifier", "app");
        interstitials->setItemData("AdColonyRewardInterstitials.adcolony.zone.identifier", "zone");
        interstitials->initModules();
        startBattle(test.gameMode);
        EXPECT_EQ(hud->getFreeGoldPanel() != nullptr, test.freeGold);
        EXPECT_GE(hud->getGoldPanelWidth(), GlobalHud::kPanelMinimumWidth);
        if (test.freeGold) {
            EXPECT_FLOAT_EQ(hud->getFreeGoldPanelWidth(), hud->getGoldPanelWidth());
            EXPECT_FLOAT_EQ(hud->getGoldPanel()->getAnchorPoint().x, 1.0f) << "left of the free-gold panel";
            // No video to be had: one retry waits, however often it is reported.
            dispatch(103);
            dispatch(103);
            EXPECT_FALSE(hud->isRewardedVideoReady());
            // The count is what shows that the second 103 added no second retry. A search by tag
            // would find an action whether there were one or two.
            EXPECT_EQ(hud->numberOfRunningActions(), 1u);
            EXPECT_NE(hud->getActionByTag(GlobalHud::kRewardedVideoRetryTag), nullptr);
            // Message 101 reports a video as ready, which also cancels the waiting retry.
            dispatch(101);
            EXPECT_TRUE(hud->isRewardedVideoReady());
            EXPECT_EQ(hud->getActionByTag(GlobalHud::kRewardedVideoRetryTag), nullptr);
        }
        hud->onGoldPanelPressed();
        EXPECT_EQ(hud->getShopOffers().size(), test.freeGold ? 1u : 0u) << "the shop, except in pass and play";
        // Purges the manager again, so that the next row or test does not inherit this module.
        mvutil::InterstitialManager::purgeSharedInstance();
        mvinternal::InterstitialBackendAdColony::resetProcessState();
    }
}

TEST_F(GlobalHudTest, AnOnlineMatchHangsTheGoldPotUnderThePanelsAndKeepsTheSkipButtonAway) {
    startBattle(GameSetup::kOnlineMatch, startOnlineMatch());
    ASSERT_NE(hud->getGoldPot(), nullptr);
    // As a child of the gold panel the pot moves along with it, and its position is relative to
    // the panel, so a negative y means below.
    EXPECT_EQ(hud->getGoldPot()->getParent(), hud->getGoldPanel());
    EXPECT_LT(hud->getGoldPot()->getPositionY(), 0.0f) << "below the panel";
    // In a single-player battle this is enough to bring the skip button in. Here neither it nor
    // message 1 may do so.
    dispatch(75);
    settle();
    dispatch(1);
    EXPECT_FALSE(hud->isSkipCutsceneButtonUsable());
    EXPECT_GE(hud->getSkipCutsceneButton()->getPositionX(), gannet::GNDirector::sharedDirector()->getWinSize().width);

    NumberLabel* pot = hud->getGoldPotLabel();
    // The first parameter is the growth and the second the new total, so the label goes to 120 at
    // once, without the frame-by-frame counting of the gold counters.
    dispatch(91, 20, 120);
    EXPECT_EQ(pot->getNumber(), 120);
    // Six frames catch the label while it is swollen. After settle() it must be back at exactly 1.
    runFrames(6);
    EXPECT_GT(pot->getScale(), 1.0f) << "the grown pot swells";
    settle();
    EXPECT_FLOAT_EQ(pot->getScale(), 1.0f);
    // A growth of 0 repeats the total of 120, and the label must not swell for it.
    dispatch(91, 0, 120);
    runFrames(3);
    EXPECT_FLOAT_EQ(pot->getScale(), 1.0f) << "an unchanged total stays still";

    dispatch(10);
    settle();
    EXPECT_FALSE(hud->getGoldPot()->isVisible());
    dispatch(11);
    settle();
    EXPECT_TRUE(hud->getGoldPot()->isVisible());
    // Visible alone would also be true halfway through a fade, so full opacity is checked as well.
    EXPECT_EQ(hud->getGoldPot()->getOpacity(), 255);
}

TEST_F(GlobalHudTest, ANameWiderThanTheWindowScrollsInAPanelAsWideAsTheWindow) {
    startBattle();
    Unit* unit = Unit::getUnitById(1);
    ASSERT_NE(unit, nullptr);
    const float window = gannet::GNDirector::sharedDirector()->getWinSize().width;
    // Four fifths of the flag frame's width of 24, which is 19.2.
    const float flagShare = 24.0f * 4.0f / 5.0f;
    const struct {
        const char* name;
        std::string text;
        // The width set aside for the name: at least the panel's minimum, at most the window's
        // width. The 400 letters reach the upper limit.
        float nameWidth;
    } cases[] = {{"a short name", "A", GlobalHud::kPanelMinimumWidth}, {"a long name", std::string(400, 'W'), window}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        unit->setDisplayName(test.text);
        hud->showPlayerInfo(activePlayer(), unit);
        // The parts besides the name add up to 6 + 19.2 - 10 = 15.2, so the panel measures the
        // minimum plus 15.2 for the short name and the window's width plus 15.2 for the long one.
        EXPECT_FLOAT_EQ(hud->getPlayerPanelWidth(), test.nameWidth + 6.0f + flagShare - 10.0f);
    }
}

TEST_F(GlobalHudTest, ThePlayerPanelShowsTheOwnersFlagOrTheSpareOne) {
    startBattle();
    Unit* own = Unit::getUnitById(1);
    ASSERT_NE(own, nullptr);
    const auto& flags = hud->getFlagFrames();
    ASSERT_EQ(flags.size(), 3u) << "two players and the spare";
    hud->showPlayerInfo(activePlayer(), own);
    // The list is indexed by player id, with the spare flag last, so the ids of the two players
    // must be 0 and 1.
    EXPECT_TRUE(hud->getPlayerFlag()->isFrameDisplayed(flags[own->getPlayer()->getId()].get()));
    // Kept so that the unit gets its owner back below and is ownerless for one check alone.
    Player* owner = own->getPlayer();
    own->setPlayer(nullptr);
    hud->showPlayerInfo(activePlayer(), own);
    EXPECT_TRUE(hud->getPlayerFlag()->isFrameDisplayed(flags.back().get())) << "an ownerless unit";
    own->setPlayer(owner);
    // Both arguments may be null, and the panel then falls back to the spare flag.
    hud->showPlayerInfo(nullptr, nullptr);
    EXPECT_TRUE(hud->getPlayerFlag()->isFrameDisplayed(flags.back().get())) << "no player";
    // The lower bound allows for the 10 that is taken off the panel's width, as in the sum of the
    // test before.
    EXPECT_GE(hud->getPlayerPanelWidth(), GlobalHud::kPanelMinimumWidth - 10.0f);
}

} // namespace
