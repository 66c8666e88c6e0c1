/*
 * Drives the pause popup over running battles: the buttons it offers, the content of its main
 * page, the way into and out of its sub-pages, and what exit and surrender send. The tests open a
 * popup and call its handlers directly, passing the button that would have been pressed. Pages
 * slide and popups close with an animation, so settle has to run between such a call and the
 * checks on the result. The last test skips the popup and looks at the menu page a left battle
 * leads to.
 */
#include "src/hud/PausePopup.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/multiplayer/TurnbasedMatch.h"
#include "src/hud/MissionLog.h"
#include "src/hud/NotificationManager.h"
#include "src/menus/BasicSettingsNode.h"
#include "src/menus/LoadingSceneMenu.h"
#include "src/profile/PlayerProfile.h"
#include "src/rules/GameSetup.h"
#include "src/scenes/GameScene.h"
#include "src/hud/MissionManager.h"
#include "src/hud/ScriptMission.h"
#include "support/BattleFixture.h"
#include "support/LogCapture.h"
#include "support/OnlineMatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

class PausePopupTest : public kmtest::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // Missions left in the shared manager by an earlier test would change what the main page
        // shows.
        MissionManager::purge();
    }
    // Builds a level with two players and one tank each and runs it as a battle. A tutorial is
    // marked by tag 0 in the level. The first faction can be chosen because the campaign page
    // opened on leaving depends on it.
    void startBattle(int32_t gameMode, bool tutorial = false, const char* firstFaction = "US") {
        kmtest::BattleLevel level;
        level.extra = tutorial ? "\"tags\": [0], " : "";
        level.players = std::string(R"([{"factionId": ")") + firstFaction +
                        R"(", "playerValue1": 1, "playerValue2": 2}, {"factionId": "JP", "playerValue1": 6, "playerValue2": 3}])";
        level.units = R"([{"column": 1, "row": 1, "templateId": "tank", "ownerIndex": 0, "unitId": 1, "placementValue": -1},
                          {"column": 6, "row": 4, "templateId": "tank", "ownerIndex": 1, "unitId": 2, "placementValue": -1}])";
        loadBattleLevels({level});
        // The match has to exist before the battle, which receives it on creation; the other modes
        // pass null.
        mvutil::TurnbasedMatch* match = gameMode == GameSetup::kOnlineMatch ? onlineMatch() : nullptr;
        ASSERT_NE(newBattle(1, setupOf(gameMode, gameMode == GameSetup::kOnlineMatch ? 2 : 1), match), nullptr);
        runBattle();
    }
    mvutil::TurnbasedMatch* onlineMatch() {
        // The same id belongs to participant p-me below, so the local player is one of the two in
        // the match.
        PlayerProfile::sharedInstance()->setLocalPlayerId("me-id");
        kmtest::MultiplayerRecorder::addParticipant("m1", "p-me", "me-id", "Me");
        kmtest::MultiplayerRecorder::addParticipant("m1", "p-you", "you-id", "You");
        match = mvutil::TurnbasedMatch::create("", "m1", {"p-me", "p-you"}, 0, 1, nullptr, 0, false);
        // The retaining member holds the match by now, so the reference that came from create can
        // be given up. Released before the assignment, the match would have no holder.
        match->release();
        return match;
    }
    // Opens a pause popup and lets its buttons slide in.
    PausePopup* openPopup(int32_t mode = PausePopup::kOpenedByPlayer) {
        PausePopup* popup = PausePopup::create(mode);
        // A fatal assertion is possible only in functions returning void, so this helper has to
        // use EXPECT.
        EXPECT_NE(popup, nullptr);
        popup->open();
        settle();
        return popup;
    }
    static void settle() {
        // 40 frames of 1/60 s are about 0.67 s of scheduler time.
        for (int frame = 0; frame < 40; ++frame) {
            gannet::GNDirector::sharedDirector()->getScheduler()->update(1.0f / 60.0f);
        }
    }
    // Gives an empty string for null and for any node that is not a text label, so a wrong page
    // shows up as a failed comparison and not as a crash.
    static std::string textOf(gannet::GNNode* content) {
        auto* label = dynamic_cast<gannet::GNLabelTTF*>(content);
        return label ? label->getString() : "";
    }

    // Keeps the online match alive beyond onlineMatch, for the battle created with it; the next
    // online match takes its place.
    gannet::GNRetained<mvutil::TurnbasedMatch> match;
};

TEST_F(PausePopupTest, SurrenderIsOfferedOutsidePassAndPlayAndTutorials) {
    struct Case {
        const char* name;
        int32_t mode;
        bool tutorial;
        size_t rightButtons;
    };
    const Case cases[] = {
        {"single player", GameSetup::kSinglePlayer, false, 3},
        {"tutorial", GameSetup::kSinglePlayer, true, 2},
        {"pass and play", GameSetup::kLocalMultiplayer, false, 2},
        {"online", GameSetup::kOnlineMatch, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nextBattle();
        startBattle(c.mode, c.tutorial);
        PausePopup* popup = openPopup();
        // Menu and settings are there in each mode, so a third button on the right can only be
        // surrender.
        EXPECT_EQ(popup->isSurrenderAllowed(), c.rightButtons == 3);
        ASSERT_EQ(popup->getRightButtons().size(), c.rightButtons);
        ASSERT_EQ(popup->getLeftButtons().size(), 1u);
        MenuButton* menu = popup->getRightButtons()[0].get();
        MenuButton* settings = popup->getRightButtons()[1].get();
        MenuButton* last = popup->getRightButtons().back().get();
        // Going right, the focus runs from menu to surrender to settings and back to menu, which
        // is not the order of the list, where surrender comes last. With two buttons, last is
        // settings itself, and menu and settings lead to each other.
        EXPECT_EQ(menu->getRightNeighbor(), last == settings ? settings : last);
        EXPECT_EQ(settings->getLeftNeighbor(), last == settings ? menu : last);
        EXPECT_EQ(settings->getRightNeighbor(), menu);
        EXPECT_EQ(popup->getLeftButtons()[0]->getUpNeighbor(), settings);
        popup->close();
        settle();
    }
}

TEST_F(PausePopupTest, TheMainPageShowsTheMissionLogOrThePlainTitleInTheBackground) {
    struct Case {
        const char* name;
        int32_t mode;
        bool activeMission;
        bool missionLog;
    };
    const Case cases[] = {
        {"by the player, no mission", PausePopup::kOpenedByPlayer, false, true},
        {"background, a mission", PausePopup::kOpenedForBackground, true, true},
        {"background, no mission", PausePopup::kOpenedForBackground, false, false},
    };
    startBattle(GameSetup::kSinglePlayer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the open mission of the second row would still be active in the third,
        // which expects none.
        MissionManager::purge();
        if (c.activeMission) {
            // The mission goes in as save data because a record brings its open status along, with
            // no separate setStatus call.
            ScriptMissionSaveRecord open;
            open.id = 1;
            open.primary = true;
            open.text = "Hold";
            open.status = ScriptMission::kOpen;
            MissionSaveRecord missions;
            missions.missions = {open};
            MissionManager::sharedInstance()->applySaveData(missions);
        }
        PausePopup* popup = openPopup(c.mode);
        EXPECT_EQ(popup->isBackgroundMode(), c.mode == PausePopup::kOpenedForBackground);
        EXPECT_EQ(dynamic_cast<MissionLog*>(popup->getContent()) != nullptr, c.missionLog);
        // Only a popup opened for the background without an active mission does without the log.
        // Its content then has the title as its single child, and the title reads as its key
        // because no translation was added.
        if (!c.missionLog) {
            ASSERT_EQ(popup->getContent()->getChildrenCount(), 1u);
            EXPECT_EQ(textOf(static_cast<gannet::GNNode*>(popup->getContent()->getChildren()->objectAtIndex(0))),
                      "T_GAME_PAUSE_MENU");
        }
        popup->close();
        settle();
    }
}

TEST_F(PausePopupTest, BackReturnsFromASubPageAndClosesTheMainPage) {
    startBattle(GameSetup::kSinglePlayer);
    PausePopup* popup = openPopup();
    MenuButton* settingsButton = popup->getRightButtons()[1].get();
    popup->showSettings(settingsButton);
    EXPECT_FALSE(settingsButton->isEnabled()) << "a second press cannot build the page twice";
    settle();
    ASSERT_NE(popup->getSettingsPage(), nullptr);
    EXPECT_FALSE(popup->isShowingMainPage());
    // Back is used up on a sub-page by the return to the main page, so the popup must not be
    // closing yet; the second press closes it. Both report the key as handled.
    EXPECT_TRUE(popup->onBack());
    settle();
    EXPECT_TRUE(popup->isShowingMainPage());
    EXPECT_EQ(popup->getSettingsPage(), nullptr);
    EXPECT_FALSE(popup->isClosing());
    EXPECT_TRUE(popup->onBack());
    EXPECT_TRUE(popup->isClosing());
    settle();
}

TEST_F(PausePopupTest, TheSurrenderPageWarnsOfTheForfeitInAnOnlineMatch) {
    struct Case {
        int32_t mode;
        const char* text;
    };
    const Case cases[] = {{GameSetup::kSinglePlayer, "T_CONFIRM_SURRENDER"},
                          {GameSetup::kOnlineMatch, "T_MULTIPLAYER_FORFEIT_WARNING"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        nextBattle();
        startBattle(c.mode);
        PausePopup* popup = openPopup();
        // Index 2 exists because both modes here allow surrender; a tutorial or pass and play
        // would have only two buttons.
        popup->showSurrenderConfirmation(popup->getRightButtons()[2].get());
        settle();
        EXPECT_EQ(textOf(popup->getContent()), c.text);
        EXPECT_FLOAT_EQ(static_cast<gannet::GNLabelTTF*>(popup->getContent())->getDimensions().width, 220.0f);
        popup->close();
        settle();
    }
}

// Each popup sends one 10 and one 11: a second 11 would lower a block another holder raised.
TEST_F(PausePopupTest, ConfirmingSendsOneClosingMessageForTheOneOpening) {
    struct Case {
        const char* name;
        bool surrender;
        std::vector<int32_t> messages;
    };
    // The lists are compared whole and in order. Both ways out share the 10 and 11 of the popup;
    // after them an exit sends 36, and a surrender 34 and then 35.
    const Case cases[] = {
        {"exit", false, {10, 11, 36}},
        {"surrender", true, {10, 11, 34, 35}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nextBattle();
        startBattle(GameSetup::kSinglePlayer);
        // The log has to listen before the popup opens, or the 10 would be missed.
        kmtest::MessageLog log({10, 11, 34, 35, 36});
        PausePopup* popup = openPopup();
        MenuButton* confirm = nullptr;
        if (c.surrender) {
            popup->showSurrenderConfirmation(popup->getRightButtons()[2].get());
        } else {
            popup->showExitConfirmation(popup->getRightButtons()[0].get());
        }
        settle();
        // The confirmation page brings its own buttons, so the one to confirm with is fetched only
        // after the page has settled. One taken earlier would belong to the main page.
        confirm = popup->getRightButtons().back().get();
        if (c.surrender) {
            popup->confirmSurrender(confirm);
        } else {
            popup->confirmExit(confirm);
        }
        // Past the way out of the battle (the fade to the menus, the end scene).
        runFrames(400);
        // An entry holds three values with the message id in front; the other two do not matter
        // here.
        std::vector<int32_t> ids;
        for (const auto& entry : log.entries) {
            ids.push_back(entry[0]);
        }
        EXPECT_EQ(ids, c.messages);
    }
}

TEST_F(PausePopupTest, LeavingASinglePlayerLevelOpensTheCampaignPageOfItsFirstFaction) {
    struct Case {
        const char* faction;
        bool tutorial;
        int page;
    };
    // The page follows the first player's faction: 2 for US, 3 for JP and 0 for Neutral. A
    // tutorial takes precedence, so US with the tutorial tag gives 1 and not 2.
    const Case cases[] = {{"US", false, 2}, {"JP", false, 3}, {"Neutral", false, 0}, {"US", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.faction) + (c.tutorial ? " tutorial" : ""));
        nextBattle();
        startBattle(GameSetup::kSinglePlayer, c.tutorial, c.faction);
        // The call is static and needs no open popup, so the battle is left directly.
        PausePopup::leaveBattle();
        // The half-second fade.
        runFrames(40);
        // The cast gives null while any other scene is running, so the check after it also proves
        // that the change to the menus took place.
        auto* menus = dynamic_cast<LoadingSceneMenu*>(gannet::GNDirector::sharedDirector()->getRunningScene());
        ASSERT_NE(menus, nullptr);
        EXPECT_EQ(menus->getTarget(), LoadingSceneMenu::kSinglePlayerLevels);
        EXPECT_EQ(menus->getFactionChoice(), c.page);
        EXPECT_EQ(menus->getCampaignId(), 1);
    }
}

} // namespace
