// The sequence of turns and rounds and the turn-change screen between two turns.
#include "src/scenes/TurnHandler.h"

#include "gannet/base/GNArray.h"
#include "service/l10n/Language.h"
#include "src/hud/FullscreenOverlay.h"
#include "src/hud/NotificationManager.h"
#include "src/hud/Subtitle.h"
#include "src/level/FactionData.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/PlayerMessage.h"
#include "src/players/Player.h"
#include "src/scenes/GameScene.h"
#include "support/BattleFixture.h"
#include "support/QuestEventNames.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using kestrelmoor::GameSetup;
using kestrelmoor::Player;
using kestrelmoor::PlayerMessage;
using kestrelmoor::TurnHandler;
using Entries = std::vector<std::array<int32_t, 3>>;

namespace {

// Drives battles with one tank a side through the turn sequence. Tests use endTurn to get past a
// turn and requestEnd to stop at the turn-change screen, from where nextPlayer, a tap on the
// overlay or, before a computer's turn, time alone leads on.
class TurnHandlerTest : public kmtest::BattleFixture {
protected:
    // The faction picks the side that moves first. The two frames at the end let the opening
    // settle before a test sends its first request.
    void startBattle(int32_t gameMode, int32_t faction = 1) {
        kmtest::BattleLevel level;
        level.units = R"([{"column": 1, "row": 1, "templateId": "tank", "ownerIndex": 0, "unitId": 1, "placementValue": -1},
                          {"column": 6, "row": 4, "templateId": "tank", "ownerIndex": 1, "unitId": 2, "placementValue": -1}])";
        loadBattleLevels({level});
        ASSERT_NE(newBattle(1, setupOf(gameMode, faction)), nullptr);
        runBattle();
        runFrames(2);
        turns = battle->getTurnHandler();
    }

    // The active side asks to end its turn; the screen comes up on the scheduler's next firing.
    void requestEnd() {
        // The handler is told through the dispatcher, with the player whose turn it is as the
        // sender; the request is delivered before the frames run.
        PlayerMessage request(8, 0, 0, activePlayer());
        kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&request);
        runFrames(2);
    }

    // Frames of the fixed 1/60 s.
    static int frames(float seconds) { return static_cast<int>(seconds * 60.0f + 0.5f); }

    // Valid for the battle of the latest startBattle; a test that calls nextBattle must start a
    // battle again before using it.
    TurnHandler* turns = nullptr;
};

TEST_F(TurnHandlerTest, TheSideChosenInTheSetUpMovesFirst) {
    for (const int32_t faction : {1, 2}) {
        SCOPED_TRACE(faction);
        // Clears away the previous battle, so each faction starts from a new one.
        nextBattle();
        startBattle(GameSetup::kLocalMultiplayer, faction);
        EXPECT_EQ(activePlayer()->getFaction(), faction);
        // The order of the player list follows the choice too: the chosen side stands at index 0,
        // not merely marked as active.
        EXPECT_EQ(static_cast<Player*>(turns->getPlayers()->objectAtIndex(0))->getFaction(), faction);
    }
}

TEST_F(TurnHandlerTest, TheScreenAnnouncesTheComingRoundAndTheNextPlayerStartsIt) {
    startBattle(GameSetup::kLocalMultiplayer);
    // Brings the second side to move while the round is still 0. Its hand-over is the one that
    // closes the round.
    endTurn();
    ASSERT_EQ(turns->getActiveIndex(), 1);
    ASSERT_EQ(turns->getCurrentRound(), 0);
    const int32_t turn = turns->getCurrentTurn();
    mvutil::Language::addEntry("T_MULTIPLAYER_WAITING_FOR_TURN", "Waiting for {ARMYNAME}");
    requestEnd();
    ASSERT_TRUE(turns->isShowingTurnScreen());
    EXPECT_EQ(kestrelmoor::NotificationManager::sharedInstance()->getOverlay(), turns->getOverlay());
    // Rounds are counted from 0 but announced from 1: round 0 is ending, round 1 comes next, and
    // the screen shows 2.
    EXPECT_EQ(turns->getRoundLine()->getText(), "T_ROUND2");
    // After the last side in the list the turn wraps to index 0, so that side's army name must
    // fill the placeholder.
    const int32_t nextFaction = static_cast<Player*>(turns->getPlayers()->objectAtIndex(0))->getFaction();
    EXPECT_EQ(turns->getStatusLine()->getText(),
              "Waiting for " + kestrelmoor::FactionData::getById(nextFaction)->displayName);

    kmtest::MessageLog log({2, 6, 31});
    turns->nextPlayer();
    EXPECT_EQ(turns->getCurrentRound(), 1);
    EXPECT_EQ(turns->getActiveIndex(), 0);
    EXPECT_EQ(turns->getCurrentTurn(), turn + 1);
    // No frame has run since nextPlayer, so an entry at the front proves that message 31 went out
    // inside the call and ahead of 2 and 6.
    EXPECT_EQ(log.entries.front(), (std::array<int32_t, 3>{31, 0, 0})) << "at once";
    runFrames(frames(1.0f) + 2);
    EXPECT_FALSE(turns->isShowingTurnScreen()) << "faded out over a second";
    EXPECT_EQ(kestrelmoor::NotificationManager::sharedInstance()->getOverlay(), nullptr);
}

TEST_F(TurnHandlerTest, NeitherASinglePlayerBattleNorPassAndPlayCountsAsAStartedMatch) {
    const kmtest::ScopedQuestEventNames questNames;
    // Both modes reach the same turn screen as an online match does, yet no quest event may be
    // sent.
    for (const int32_t mode : {GameSetup::kSinglePlayer, GameSetup::kLocalMultiplayer}) {
        SCOPED_TRACE(mode);
        nextBattle();
        startBattle(mode);
        kmtest::ScopedQuestEventNames::clear();
        requestEnd();
        ASSERT_TRUE(turns->isShowingTurnScreen());
        EXPECT_TRUE(kmtest::ScopedQuestEventNames::sent().empty());
    }
}

TEST_F(TurnHandlerTest, ThePlayButtonWaitsForTheDelayAndForLeaveToProceed) {
    startBattle(GameSetup::kLocalMultiplayer);
    // The button needs both the half-second delay and message 100, whichever comes last. Message
    // at frame 5: shown at about frame 30, when the delay ends. Message at frame 60: shown in that
    // same frame. No message: still hidden after 120 frames.
    const struct {
        const char* name;
        int proceedAtFrame; // -1: never
        int shownAtFrame;   // -1: not within two seconds
    } cases[] = {
        {"leave before the delay ends", 5, frames(0.5f)},
        {"leave after the delay", frames(1.0f), frames(1.0f)},
        {"no leave", -1, -1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        requestEnd();
        int shownAt = -1;
        for (int frame = 0; frame < frames(2.0f) && shownAt < 0; ++frame) {
            // The message goes out before the button is checked, so a button that answers at once
            // is counted in the same frame.
            if (frame == test.proceedAtFrame) {
                kestrelmoor::dispatchMessageNow(100);
            }
            if (turns->isPlayButtonShown()) {
                shownAt = frame;
                break;
            }
            runFrames(1);
        }
        EXPECT_NEAR(shownAt, test.shownAtFrame, 1) << shownAt;
        if (shownAt >= 0) {
            EXPECT_TRUE(turns->getPlayButton()->isVisible());
            // The tap hands the turn on; the frames at the end of the loop then let the screen
            // fade out before the next request.
            turns->getOverlay()->performTap();
        } else {
            // The next case begins with a fresh leave; the button shows at once on it.
            kestrelmoor::dispatchMessageNow(100);
            // The delay ran out long ago in this case, so the message alone brings up the button.
            ASSERT_TRUE(turns->isPlayButtonShown());
            turns->getOverlay()->performTap();
        }
        runFrames(frames(1.0f) + 2);
    }
}

TEST_F(TurnHandlerTest, TheComputersTurnStaysHiddenBehindTheScreen) {
    startBattle(GameSetup::kSinglePlayer);
    Player* human = activePlayer();
    kmtest::MessageLog log({6});
    requestEnd();
    EXPECT_EQ(turns->getStatusLine()->getText(), "T_AI_CALUCLATION");
    EXPECT_EQ(turns->getRoundLine()->getText(), "T_AI_WAIT");
    // The computer's turn begins by itself a quarter of a second after the screen, with no message
    // 100 and no tap: 15 frames and two to spare.
    runFrames(frames(0.25f) + 2);
    ASSERT_NE(activePlayer(), human);
    EXPECT_TRUE(activePlayer()->isComputer());
    EXPECT_EQ(log.entries, (Entries{{6, 0, 0}}));
    // Another 90 frames are well past the button's half-second delay, so its absence is not a
    // matter of waiting longer.
    runFrames(frames(1.5f));
    EXPECT_TRUE(turns->isShowingTurnScreen()) << "through the computer's turn";
    EXPECT_FALSE(turns->isPlayButtonShown());

    endTurn();
    EXPECT_EQ(activePlayer(), human);
    EXPECT_EQ(turns->getCurrentRound(), 1);
    EXPECT_FALSE(turns->isShowingTurnScreen());
}

TEST_F(TurnHandlerTest, ThePlayButtonPulsesOverTheScreenWithTheNextRound) {
    startBattle(GameSetup::kSinglePlayer);
    // Makes the computer the active side, so the request below ends its turn and the human's next
    // round is announced.
    endTurn();
    requestEnd();
    kestrelmoor::dispatchMessageNow(100);
    runFrames(frames(0.5f) + 2);
    ASSERT_TRUE(turns->isPlayButtonShown());
    EXPECT_EQ(turns->getStatusLine()->getText(), "T_SUBTITLE_NEXTROUND");
    EXPECT_EQ(turns->getRoundLine()->getText(), "T_ROUND2");
    // The extremes start at the opposite ends of the range, so the first sample replaces both.
    int lowest = 255;
    int highest = 0;
    for (int frame = 0; frame < frames(3.0f); ++frame) {
        runFrames(1);
        // The first 46 frames are left out, so the button's appearance does not count as part of
        // the pulse. The remaining 134 must swing between about half and full opacity.
        if (frame > frames(0.75f)) {
            lowest = std::min<int>(lowest, turns->getPlayButton()->getOpacity());
            highest = std::max<int>(highest, turns->getPlayButton()->getOpacity());
        }
    }
    EXPECT_NEAR(lowest, 128, 3);
    EXPECT_NEAR(highest, 255, 3);
}

} // namespace
