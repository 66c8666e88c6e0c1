/*
 * Checks how the turn handler hands an online match over: submitting the match file, waiting for
 * the answer, resuming an opened match and leaving for the menu. The fixture starts a battle on
 * match "m1" and replaces the handler's wall clock with a number that the tests move on. Requests
 * end up in MultiplayerRecorder, and the tests give the service's answers themselves by calling
 * the handler's callbacks. A test that submits must write the match file first, because the
 * handler sends the bytes it finds on disk.
 */
#include "src/scenes/TurnHandler.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/multiplayer/TurnbasedMatch.h"
#include "src/menus/LoadingSceneMenu.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/PlayerMessage.h"
#include "src/players/Player.h"
#include "src/scenes/GameScene.h"
#include "src/util/SaveFiles.h"
#include "support/BattleFixture.h"
#include "support/LogCapture.h"
#include "support/QuestEventNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

class TurnHandlerSubmitTest : public kmtest::BattleFixture {
protected:
    void startMatch(int status = 1) {
        loadBattleLevels({kmtest::BattleLevel()});
        // Faction 2 makes the second side this device's.
        ASSERT_NE(newBattle(1, setupOf(GameSetup::kOnlineMatch, 2), startOnlineMatch(status)), nullptr);
        runBattle();
        turns = battle->getTurnHandler();
        // The lambda reads the fixture's field at each call, so a later change of now is seen by
        // the handler without setting the clock again.
        turns->setWallClock([this] { return now; });
    }

    // The match file as the battle writes it at the end of a turn.
    std::vector<unsigned char> writeMatchFile() {
        battle->saveGame();
        return writableBytes(getMatchFileName("m1"));
    }

    bool matchFileExists() const { return std::filesystem::exists(getMatchFilePath("m1")); }

    // Seconds pass on the wall clock; the time-out's once-a-second poll then runs.
    void waitSeconds(int64_t seconds) {
        now += seconds;
        // The clock jumps in one step, however many seconds are asked for. At 60 frames a second,
        // 62 frames last just over a second, enough for one poll to see the new time.
        runFrames(62);
    }

    // Borrowed from the current battle, so startMatch fetches it again for each new one.
    TurnHandler* turns = nullptr;
    int64_t now = 1000;
};

TEST_F(TurnHandlerSubmitTest, ATurnSendsTheMatchFileAndArmsTheTimeOutOnlyWhenAsked) {
    startMatch();
    const std::vector<unsigned char> bytes = writeMatchFile();
    ASSERT_FALSE(bytes.empty());
    turns->submitTurn(false, "p-you");
    // The recorded request names the match, the next participant and the size of the file. With no
    // participant named, as in the second call, two spaces stand between match and size.
    EXPECT_EQ(kmtest::MultiplayerRecorder::requests().back(), "sendTurnData m1 p-you " + std::to_string(bytes.size()));
    EXPECT_EQ(kmtest::MultiplayerRecorder::lastSentData(), bytes);
    EXPECT_FALSE(turns->isSubmitTimeoutArmed());
    turns->submitTurn(true, "");
    EXPECT_EQ(kmtest::MultiplayerRecorder::requests().back(), "sendTurnData m1  " + std::to_string(bytes.size()));
    EXPECT_TRUE(turns->isSubmitTimeoutArmed());
}

TEST_F(TurnHandlerSubmitTest, OnlyTheMatchsFirstTurnHandOverCountsAsAStartedMatchForQuests) {
    const kmtest::ScopedQuestEventNames questNames;
    startMatch();
    ASSERT_EQ(turns->getCurrentTurn(), 0);
    // Drops the names sent while the battle was starting, so that only those of the hand-over are
    // compared.
    kmtest::ScopedQuestEventNames::clear();
    const auto requestEnd = [this] {
        // The active player is looked up when the lambda runs, so the second call ends the other
        // side's turn.
        PlayerMessage request(8, 0, 0, turns->getActivePlayer());
        GameEventDispatcher::sharedInstance()->dispatchEvent(&request);
        runFrames(2);
    };
    requestEnd();
    ASSERT_TRUE(turns->isShowingTurnScreen());
    EXPECT_EQ(kmtest::ScopedQuestEventNames::sent(), std::vector<std::string>{"QUEST_EVENT_MISSIONS_START_MP_MATCH"});
    // Moves on from turn 0 to turn 1; the same request then raises the turn screen's hand-over
    // without another quest event.
    turns->nextPlayer();
    ASSERT_EQ(turns->getCurrentTurn(), 1);
    kmtest::ScopedQuestEventNames::clear();
    requestEnd();
    EXPECT_TRUE(kmtest::ScopedQuestEventNames::sent().empty());
}

TEST_F(TurnHandlerSubmitTest, OnlyASuccessAnswerRemovesTheMatchFileAndEveryAnswerEndsTheTimeOut) {
    struct Case {
        const char* name;
        int answer; // 0 success, 1 failure, 2 silence
        bool fileKept;
    };
    // Silence is a failure too: the file stays on disk in both cases, and only the success answer
    // deletes it.
    const Case cases[] = {
        {"success", 0, false},
        {"failure", 1, true},
        {"ten seconds of silence", 2, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        startMatch();
        writeMatchFile();
        turns->submitTurn(true, "");
        // Nine seconds leave the time-out armed. In the silent case one more second brings the
        // clock to ten after the submission, and the next poll ends the wait.
        waitSeconds(9);
        ASSERT_TRUE(turns->isSubmitTimeoutArmed());
        if (test.answer == 0) {
            turns->onSendTurndataSuccess("", battle->getMatch());
        } else if (test.answer == 1) {
            turns->onSendTurndataFailure("", battle->getMatch()->getMatchId());
        } else {
            waitSeconds(1);
        }
        EXPECT_FALSE(turns->isSubmitTimeoutArmed());
        EXPECT_EQ(matchFileExists(), test.fileKept);
        // Nothing follows later: the time-out ended with the answer.
        writeMatchFile();
        // Twenty seconds is twice the time-out, so a wait that was still running would have ended
        // within it.
        waitSeconds(20);
        EXPECT_TRUE(matchFileExists());
        deleteMatchFile("m1");
        nextBattle();
    }
}

TEST_F(TurnHandlerSubmitTest, AnUnreadableMatchFileSendsNothingAndFailsAtOnce) {
    startMatch();
    deleteMatchFile("m1");
    // The number of requests is compared before and after, since starting the match may have
    // recorded some already.
    const size_t requests = kmtest::MultiplayerRecorder::requests().size();
    turns->submitTurn(true, "");
    EXPECT_EQ(kmtest::MultiplayerRecorder::requests().size(), requests);
    EXPECT_FALSE(turns->isSubmitTimeoutArmed());
}

TEST_F(TurnHandlerSubmitTest, AnAnswerForAnotherMatchIsReportedAndRemovesOnlyThatMatchsFile) {
    startMatch();
    writeMatchFile();
    gannet::GNRetained<mvutil::TurnbasedMatch> other(
        mvutil::TurnbasedMatch::create("", "m2", {"p-me", "p-you"}, 0, 1, nullptr, 0, false));
    // GNRetained keeps a reference of its own, so the one that came from create is given up here
    // and the match lives as long as the local variable.
    other->release();
    kmtest::LogCapture log;
    turns->onSendTurndataSuccess("", other.get());
    // The mismatch shows up as a line in the log and the call returns normally, so the file of
    // "m1" can be checked afterwards.
    EXPECT_NE(log.take().find("Assert failed: Invalid response!?"), std::string::npos);
    EXPECT_TRUE(matchFileExists());
}

TEST_F(TurnHandlerSubmitTest, AnOpenedMatchPassesTheTurnToThisDevice) {
    struct Case {
        const char* name;
        int status;
        bool localActive;
        bool passed;
    };
    const Case cases[] = {
        {"the opponent moved last", 2, false, true},
        {"resumed, the opponent moved last", 4, false, true},
        {"this device already active", 4, true, false},
        {"a state that is not played on", 1, false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        startMatch(test.status);
        runFrames(2);
        Player* local = battle->getLocalPlayer();
        // A new battle may begin with either side active. Passing the turn once brings about the
        // side the case asks for, and this happens before the turn number is noted, so it does not
        // count as a pass by resumeOnlineMatch.
        if ((turns->getActivePlayer() == local) != test.localActive) {
            turns->nextPlayer();
            runFrames(2);
        }
        ASSERT_EQ(turns->getActivePlayer() == local, test.localActive);
        const int32_t turn = turns->getCurrentTurn();
        kmtest::LogCapture log;
        turns->resumeOnlineMatch();
        runFrames(2);
        // Status 2 or 4 with the opponent active adds one turn. With this device already active
        // nothing moves, and status 1 logs the assert and leaves the turn alone.
        EXPECT_EQ(turns->getCurrentTurn() - turn, test.passed ? 1 : 0);
        EXPECT_EQ(turns->getActivePlayer() == local, test.localActive || test.passed);
        EXPECT_EQ(log.take().find("Assert failed: Invalid TBMP GameState!") != std::string::npos, test.status == 1);
        nextBattle();
    }
}

TEST_F(TurnHandlerSubmitTest, ThePlayButtonOfAnOnlineMatchLeadsToTheMainMenu) {
    startMatch();
    turns->leaveToMenu();
    // The loading scene goes on to the menus by itself soon after it runs.
    LoadingSceneMenu* menu = nullptr;
    // The scene is looked at after each single frame, because the loading scene is soon replaced.
    // The cast gives null while another kind of scene runs, which keeps the loop going for up to
    // 90 frames.
    for (int frame = 0; frame < 90 && !menu; ++frame) {
        runFrames(1);
        menu = dynamic_cast<LoadingSceneMenu*>(gannet::GNDirector::sharedDirector()->getRunningScene());
    }
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getTarget(), LoadingSceneMenu::kMainMenu);
    EXPECT_EQ(NotificationManager::sharedInstance()->getOverlay(), nullptr);
}

} // namespace
