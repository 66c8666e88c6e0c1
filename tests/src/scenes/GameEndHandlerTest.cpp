/*
 * Sends the game over message, number 35, to a running battle and checks what each game mode makes
 * of it: missions, match results, analytics, save file, and the scene or popup that follows. The
 * message's first number is 0 for a surrender and 1 for an end by the rules; a PlayerMessage adds
 * the winner, or null for a draw. A test starts a battle, sets missions or the active player where
 * they matter, dispatches the message and runs frames until the outcome shows. Tests with several
 * cases call nextBattle() after each one.
 */
#include "src/scenes/GameEndHandler.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "service/l10n/Language.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/multiplayer/TurnbasedMatch.h"
#include "src/hud/NotificationManager.h"
#include "src/menus/EndScene.h"
#include "src/menus/GNEmptyTransition.h"
#include "src/menus/MultiplayerEndScene.h"
#include "src/menus/Popup.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/MissionMessage.h"
#include "src/object/PlayerMessage.h"
#include "src/players/Player.h"
#include "src/profile/PlayerProfile.h"
#include "src/scenes/GameScene.h"
#include "src/hud/MissionManager.h"
#include "src/units/GameQueries.h"
#include "src/util/AnalyticsEvents.h"
#include "src/util/SaveFiles.h"
#include "support/AnalyticsHits.h"
#include "support/BattleFixture.h"
#include "support/EndSceneKit.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace kestrelmoor;

namespace {

class GameEndHandlerTest : public kmtest::BattleFixture {
protected:
    void addSceneFrames() override { kmtest::addEndSceneFrames(); }

    // Missions 0, 1, ... with these statuses in place of the battle's, primary ones.
    static void setMissionStatuses(const std::vector<int32_t>& statuses) {
        // The position in the list becomes the mission's id: {0, 3, 1, 2} gives mission 1 the
        // status 3.
        MissionSaveRecord record;
        for (size_t i = 0; i < statuses.size(); ++i) {
            record.missions.emplace_back();
            record.missions.back().id = static_cast<int32_t>(i);
            record.missions.back().primary = true;
            record.missions.back().status = statuses[i];
        }
        MissionManager::sharedInstance()->applySaveData(record);
    }
    static std::vector<int32_t> missionStatuses() {
        // Keeps the order of getMissions(), which the tests expect to run by ascending id.
        std::vector<int32_t> statuses;
        for (const auto& entry : MissionManager::sharedInstance()->getMissions()) {
            statuses.push_back(entry.second->getStatus());
        }
        return statuses;
    }

    // The match stays null in the modes played on one device. A failed ASSERT in here returns from
    // this method alone, and the calling test goes on.
    void startBattle(int32_t gameMode, mvutil::TurnbasedMatch* match = nullptr) {
        loadBattleLevels({kmtest::BattleLevel()});
        // Faction 2 makes the second side this device's in an online match.
        ASSERT_NE(newBattle(1, setupOf(gameMode, 2), match), nullptr);
        runBattle();
    }

    // The cast is unchecked, and the index must be that of an existing side, 0 or 1 in these
    // battles.
    Player* player(uint32_t index) const { return static_cast<Player*>(battle->getPlayers()->objectAtIndex(index)); }

    // Takes a reference, so a PlayerMessage reaches the handler whole and is not cut down to a
    // Message. The temporary lives until dispatchEvent() has returned.
    static void dispatch(Message&& message) { GameEventDispatcher::sharedInstance()->dispatchEvent(&message); }

    // The scene the battle was replaced with, once its transition is over.
    template <class Scene> Scene* sceneAfterTransition() {
        // After two frames the transition is the running scene, and 40 more finish it. The result
        // is null if a scene of another type runs, so callers must check it. The check in between
        // is an EXPECT because ASSERT cannot be used in a function that returns a value.
        gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
        runFrames(2);
        EXPECT_NE(dynamic_cast<GNEmptyTransition*>(director->getRunningScene()), nullptr);
        runFrames(40);
        return dynamic_cast<Scene*>(director->getRunningScene());
    }

    std::string lastRequest() const {
        // No request gives an empty text, since back() on an empty vector is undefined.
        const std::vector<std::string> requests = kmtest::MultiplayerRecorder::requests();
        return requests.empty() ? std::string() : requests.back();
    }

};

// The end turns missions to status 2 unless they have status 3: {0, 3, 1, 2} becomes {2, 3, 2, 2}.
// Mission 1 is kept and not announced, while mission 3, at status 2 already, is announced again.
TEST_F(GameEndHandlerTest, SinglePlayerFailsOpenMissionsAndShowsTheEndSceneOnce) {
    struct Case {
        const char* name;
        int32_t first;
        bool surrendered;
        bool popupCloses;
    };
    const Case cases[] = {
        {"won or lost by the rules", 1, false, true},
        {"surrendered", 0, true, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        startBattle(GameSetup::kSinglePlayer);
        setMissionStatuses({0, 3, 1, 2});
        // Open before the end, so the cases can differ: an end by the rules closes it, a surrender
        // does not.
        Popup* popup = Popup::create(nullptr);
        popup->open();
        // Each failed mission tells the HUD and the script (message 32), naming itself.
        std::vector<std::pair<int32_t, int32_t>> changed;
        // Has to listen before the dispatch, as the changes are compared straight after it with no
        // frame in between.
        kmtest::MessageLog missionLog({kMissionChangedEvent});
        missionLog.action = [&changed](Message* message) {
            auto* mission = dynamic_cast<MissionMessage*>(message);
            ASSERT_TRUE(mission && mission->getMission());
            changed.emplace_back(mission->getMission()->getId(), mission->getMission()->getStatus());
        };
        dispatch(Message(35, test.first, 0));
        EXPECT_EQ(getGameContext()->getInt("game.state"), 2);
        EXPECT_EQ(popup->isClosing(), test.popupCloses);
        EXPECT_EQ(missionStatuses(), (std::vector<int32_t>{2, 3, 2, 2}));
        EXPECT_EQ(changed, (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {2, 2}, {3, 2}}));
        auto* end = sceneAfterTransition<EndScene>();
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->wasSurrendered(), test.surrendered);
        EXPECT_EQ(end->getLevelId(), 1);

        // The battle has ended: a second game over changes nothing.
        setMissionStatuses({1});
        // The mission was put back to status 1, which a first game over would turn into 2. That it
        // stays 1 shows the message was ignored.
        dispatch(Message(35, 1, 0));
        EXPECT_EQ(missionStatuses(), std::vector<int32_t>{1});
        nextBattle();
    }
}

// In the results 3 marks the winner, 1 the loser and 2 a draw. A draw counts as not won on this
// device: the mark is false, the winner id is "p-you" and analytics get TBMP_MAPS_LOST.
TEST_F(GameEndHandlerTest, OnlineMatchEndsWithResultsFromTheLocalRule) {
    struct Case {
        const char* name;
        int32_t first;
        int32_t winnerIndex; // -1: no player in the message
        bool playerMessage;
        bool won;
        const char* results;
        const char* analytics;
    };
    // Side 1 is this device's ("p-me"), side 0 the opponent's ("p-you").
    const Case cases[] = {
        {"local surrender", 0, -1, false, false, "p-you:3 p-me:1", "MAPS|TBMP_MAPS_SURRENDER|MAP_1"},
        {"draw", 1, -1, true, false, "p-me:2 p-you:2", "MAPS|TBMP_MAPS_LOST|MAP_1"},
        {"local win", 1, 1, true, true, "p-me:3 p-you:1", "GOLD_TBMP|TBMP_MAPS_WON|MAP_1"},
    };
    kmtest::AnalyticsHits hits;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        startBattle(GameSetup::kOnlineMatch, startOnlineMatch());
        Player* local = battle->getLocalPlayer();
        ASSERT_EQ(local, player(1));
        // The local player must be active for a surrender; with the opponent active it is refused,
        // as a later test shows.
        getGameContext()->updateObject("active.player", local);
        // Restarted after the battle has begun, so hits from its start are not taken for the
        // result.
        hits.restart();
        if (test.playerMessage) {
            dispatch(PlayerMessage(35, test.first, 0, test.winnerIndex < 0 ? nullptr : player(test.winnerIndex)));
        } else {
            dispatch(Message(35, test.first, 0));
        }
        // The length comes from the recorded data itself, so this shows that the request and its
        // data agree; the next check rules out a length of zero.
        EXPECT_EQ(lastRequest(), std::string("finishTurnBasedGame m1 ") +
                                     std::to_string(kmtest::MultiplayerRecorder::lastSentData().size()) + " " +
                                     test.results);
        EXPECT_FALSE(kmtest::MultiplayerRecorder::lastSentData().empty());
        EXPECT_EQ(hits.last(), test.analytics);
        EXPECT_EQ(battle->getMatchWonMark(), test.won);
        EXPECT_EQ(battle->getWinnerParticipantId(), test.won ? "p-me" : "p-you");
        auto* end = sceneAfterTransition<MultiplayerEndScene>();
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->hasLocalPlayerWon(), test.won);
        EXPECT_FALSE(end->wasAlreadyRewarded());
        // Each case plays the match "m1", so its file has to go before the next one starts.
        deleteMatchFile("m1");
        nextBattle();
    }
}

TEST_F(GameEndHandlerTest, WithoutItsMatchFileAnOnlineMatchStillShowsItsEndScene) {
    startBattle(GameSetup::kOnlineMatch, startOnlineMatch());
    getGameContext()->updateObject("active.player", battle->getLocalPlayer());
    // A folder in the match file's place can be neither written nor read.
    ASSERT_TRUE(std::filesystem::create_directory(getMatchFilePath("m1")));
    // Counted after the match has started, so the comparison covers just what the surrender sends,
    // which must be nothing.
    const size_t requests = kmtest::MultiplayerRecorder::requests().size();
    dispatch(Message(35, 0, 0));
    EXPECT_EQ(kmtest::MultiplayerRecorder::requests().size(), requests);
    EXPECT_NE(sceneAfterTransition<MultiplayerEndScene>(), nullptr);
    // Takes the empty folder away, so later battles can write a file at this path again.
    std::filesystem::remove(getMatchFilePath("m1"));
}

// Both cases make side 0 active and send a surrender. Pass and play does not allow one, and online
// side 0 is the opponent, for whom this device cannot give up.
TEST_F(GameEndHandlerTest, SurrendersThatCannotBeAreReportedAndIgnored) {
    struct Case {
        const char* name;
        int32_t gameMode;
        const char* report;
    };
    const Case cases[] = {
        {"pass and play", GameSetup::kLocalMultiplayer, "Assert failed: Cannot surrender on local multiplayer mode!"},
        {"online, the opponent active", GameSetup::kOnlineMatch, "Assert failed: Invalid state!"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        startBattle(test.gameMode, test.gameMode == GameSetup::kOnlineMatch ? startOnlineMatch() : nullptr);
        getGameContext()->updateObject("active.player", player(0));
        const size_t requests = kmtest::MultiplayerRecorder::requests().size();
        // Starts after the battle has begun, so the report found must come from the dispatch.
        kmtest::LogCapture log;
        dispatch(Message(35, 0, 0));
        EXPECT_NE(log.take().find(test.report), std::string::npos);
        EXPECT_EQ(kmtest::MultiplayerRecorder::requests().size(), requests);
        EXPECT_EQ(NotificationManager::sharedInstance()->getTopPopup(), nullptr);
        // A change of scene would not show at once; after these frames a transition or an end
        // scene would be running in place of the battle.
        runFrames(40);
        EXPECT_EQ(gannet::GNDirector::sharedDirector()->getRunningScene(), battle.get());
        nextBattle();
    }
}

// In this mode the battle stays the running scene and a popup gives the result, where the other
// modes change to an end scene.
TEST_F(GameEndHandlerTest, PassAndPlayShowsTheWinnerOrDrawAndDropsTheLevelSave) {
    struct Case {
        const char* name;
        int32_t winnerIndex;
        const char* analytics;
    };
    const Case cases[] = {
        {"draw", -1, "MAPS|MAPS_DRAW|MAP_1"},
        {"a winner", 0, "MAPS|MAPS_WON|MAP_1"},
    };
    kmtest::AnalyticsHits hits;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        startBattle(GameSetup::kLocalMultiplayer);
        // Makes the save that the game over has to delete; without it the later check for its
        // absence would prove nothing.
        battle->saveGame();
        ASSERT_TRUE(savegameExists(1));
        Player* winner = test.winnerIndex < 0 ? nullptr : player(test.winnerIndex);
        hits.restart();
        dispatch(PlayerMessage(35, 1, 0, winner));
        Popup* popup = NotificationManager::sharedInstance()->getTopPopup();
        ASSERT_NE(popup, nullptr);
        auto* label = dynamic_cast<gannet::GNLabelTTF*>(popup->getContent());
        ASSERT_NE(label, nullptr);
        // Built from language keys, so the check does not depend on the wording. ARMYNAME is the
        // placeholder that the faction title replaces, and the null pointer ends the argument
        // list.
        const std::string headline =
            winner ? mvutil::Language::getFormattedString("T_MULTIPLAYER_ARMY_X_WON", "ARMYNAME",
                                                          getPlayerFactionTitle(winner).c_str(), nullptr)
                   : mvutil::Language::getString("T_MULTIPLAYER_GAME_DRAWN");
        EXPECT_EQ(std::string(label->getString()),
                  headline + "\n\n" + mvutil::Language::getString("T_MULTIPLAYER_START_NEW_GAME"));
        EXPECT_EQ(hits.last(), test.analytics);
        EXPECT_FALSE(savegameExists(1));
        runFrames(40);
        EXPECT_EQ(gannet::GNDirector::sharedDirector()->getRunningScene(), battle.get());
        nextBattle();
    }
}

} // namespace
