// The computer plays both sides of the kit's level 101 under the level's own mission script, which gives
// every squad its orders and ends the battle: no battle may be decided too fast or drag on, both sides
// fight, both win some battles, and the winner's last turn must replay as it was played. The first
// six seeds take some 30 s each in a sanitized build on a loaded machine, so CI plays those (both sides win
// some of them); KM_MISSION_SEEDS=24 plays the full check.
#include "src/script/ScriptManager.h"

#include "gannet/base/GNArray.h"
#include "src/object/Context.h"
#include "src/object/PlayerMessage.h"
#include "src/players/Player.h"
#include "src/scenes/TurnHandler.h"
#include "src/units/Unit.h"
#include "support/LogCapture.h"
#include "support/SampleBattle.h"
#include "support/SoakTurns.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

using namespace kestrelmoor;

namespace {

// CI plays the first seeds; KM_MISSION_SEEDS sets more (24 for the full check by hand).
constexpr int32_t kShortRunSeeds = 6;
// Seeds of a player who only ends turns; KM_PASSIVE_SEEDS sets more.
constexpr int32_t kPassiveSeeds = 2;
constexpr int32_t kFewestRounds = 8;
constexpr int32_t kMostRounds = 30;
// Frames for the last walk of the winning turn to end.
constexpr int kSettlingFrames = 300;

class KitMissionComputerTest : public kmtest::SampleBattleFixture {
protected:
    // Level 101 with its script and the computer on both sides, the game's random state seeded.
    bool newScriptedComputerBattle(uint64_t seed) {
        GameSetup setup = setupOf(GameSetup::kSinglePlayer);
        setup.computerOnBothSides = true;
        if (!newBattle(kmtest::kSampleLevelId, setup)) {
            return false;
        }
        mvutil::setRandomSeed(mvutil::defaultRandom(), seed);
        runBattle();
        return true;
    }

    Player* player(uint32_t index) const {
        return dynamic_cast<Player*>(battle->getPlayers()->objectAtIndex(index));
    }

    // The player on the device ends its turn as the end-turn button does and the computer's turn, its
    // replay and the turn screens play through, until the player's next turn or the script names a winner.
    void endTurnUntilDecided() {
        Player* ending = activePlayer();
        ASSERT_FALSE(ending->isComputer());
        kmtest::MessageLog started({kTurnBeginsEvent});
        PlayerMessage request(8, 0, 0, ending);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&request);
        dispatchMessageNow(kTurnMayProceedEvent);
        TurnHandler* turns = battle->getTurnHandler();
        ScriptManager* script = ScriptManager::sharedInstance();
        for (int frame = 0; frame < 60 * 60; ++frame) {
            runFrames(1);
            if (script->getValue("winner") >= 0) {
                return;
            }
            ActionRecorder* recorder = ActionRecorder::peekSharedInstance();
            if (recorder && recorder->isReplayMode() && !recorder->isPlayingBack()) {
                recorder->startPlayback();
            }
            if (turns->isPlayButtonShown()) {
                turns->getOverlay()->performTap();
            }
            if (started.entries.size() >= 2 && activePlayer() == ending && !turns->isShowingTurnScreen()) {
                return;
            }
        }
        ADD_FAILURE() << "the player's next turn did not begin";
    }
};

TEST_F(KitMissionComputerTest, BothSidesWinSomeBattlesOfTheLevelsOwnMissionInABoundedNumberOfRounds) {
    const auto seeds = static_cast<uint64_t>(kmtest::soakTurns("KM_MISSION_SEEDS", kShortRunSeeds));
    int32_t wins[2] = {0, 0};
    for (uint64_t seed = 1; seed <= seeds && !HasFatalFailure(); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        if (seed > 1) {
            nextBattle();
            loadKit();
        }
        kmtest::LogCapture log;
        ASSERT_TRUE(newScriptedComputerBattle(seed));
        ASSERT_TRUE(player(0)->isComputer());
        ASSERT_TRUE(player(1)->isComputer());
        // The battle is stopped as soon as the script names the winner, in the winning turn (a fallen town
        // is said in a subtitle first, while the turn may end), and it stays on screen: a walk under way when
        // the winning blow fell goes on to its last step, which the recorder keeps and the end scene would
        // cut short.
        ScriptManager* script = ScriptManager::sharedInstance();
        Player* winningSide = nullptr;
        kmtest::MessageLog over({kBattleOverEvent}, kmtest::kFirstToHear);
        over.action = [&](Message*) {
            if (!winningSide) {
                winningSide = activePlayer();
            }
            getGameContext()->setInt("game.state", 2);
        };
        const auto decided = [&] {
            if (!winningSide && script->getValue("winner") >= 0) {
                dispatchMessageNow(kBattleOverEvent, 1, 0);
            }
            return winningSide != nullptr;
        };
        TurnHandler* turns = battle->getTurnHandler();
        // Rounds count from 0.
        while (!decided() && turns->getCurrentRound() < kMostRounds && !HasFatalFailure()) {
            playTurn(decided);
        }
        ASSERT_NE(winningSide, nullptr) << "no end within " << kMostRounds << " rounds";
        const int32_t rounds = turns->getCurrentRound() + 1;
        EXPECT_GE(rounds, kFewestRounds);
        const int32_t winner = script->getValue("winner");
        ASSERT_TRUE(winner == 0 || winner == 1) << winner;
        ++wins[winner];
        EXPECT_EQ(winningSide, player(static_cast<uint32_t>(winner))) << "the winner is named in its own turn";
        // The computer's squads moved and fought: both sides lost units.
        for (uint32_t side = 0; side < 2; ++side) {
            size_t alive = 0;
            for (const Unit* unit : player(side)->getUnits()) {
                alive += unit && !unit->isDead();
            }
            EXPECT_LT(alive, 6u) << "side " << side << " lost nothing";
        }
        runFrames(kSettlingFrames);
        const std::string scratch = folders->writablePath("mission-outcome.bin");
        const kmtest::TurnOutcome played = kmtest::outcomeOf(battle.get(), scratch);
        ASSERT_TRUE(ActionRecorder::sharedInstance()->hasRecordedActions()) << "the winning turn was kept";
        kmtest::TurnOutcome again;
        ASSERT_TRUE(kmtest::replayRecordedTurn(*stepper, winningSide->getOpponent(), [&] {
            again = kmtest::outcomeOf(battle.get(), scratch);
        }));
        kmtest::expectSameOutcome(played, again);
        const std::string lines = log.take();
        for (const char* failure : {"Error executing function", "Lua Error on resuming thread", "[LUA ERROR]"}) {
            EXPECT_EQ(lines.find(failure), std::string::npos) << lines;
        }
        RecordProperty("rounds_seed_" + std::to_string(seed), rounds);
        RecordProperty("winner_seed_" + std::to_string(seed), winner);
    }
    EXPECT_GT(wins[0], 0);
    EXPECT_GT(wins[1], 0);
}

// A player who only ends turns loses: the computer's squads cross, fire and, once its land squad has
// fallen, its garrison sets out and finishes what is left within the bounded number of rounds.
TEST_F(KitMissionComputerTest, APlayerWhoOnlyEndsTurnsLosesWithinABoundedNumberOfRounds) {
    const auto seeds = static_cast<uint64_t>(kmtest::soakTurns("KM_PASSIVE_SEEDS", kPassiveSeeds));
    for (uint64_t seed = 1; seed <= seeds && !HasFatalFailure(); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        if (seed > 1) {
            nextBattle();
            loadKit();
        }
        kmtest::LogCapture log;
        ASSERT_NE(newBattle(kmtest::kSampleLevelId, setupOf(GameSetup::kSinglePlayer)), nullptr);
        mvutil::setRandomSeed(mvutil::defaultRandom(), seed);
        runBattle();
        // The opening's camera and subtitle.
        runFrames(80);
        ASSERT_FALSE(activePlayer()->isComputer());
        std::map<int32_t, std::pair<int32_t, int32_t>> starts;
        for (const auto& [id, unit] : Unit::getUnitRegistry()) {
            if (unit) {
                starts[id] = {unit->getColumn(), unit->getRow()};
            }
        }
        ScriptManager* script = ScriptManager::sharedInstance();
        TurnHandler* turns = battle->getTurnHandler();
        int32_t moved = 0;
        while (script->getValue("winner") < 0 && turns->getCurrentRound() < kMostRounds && !HasFatalFailure()) {
            endTurnUntilDecided();
            for (const auto& [id, unit] : Unit::getUnitRegistry()) {
                const auto start = starts.find(id);
                moved += unit && unit->getPlayer() == player(1) && !unit->isDead() && start != starts.end() &&
                         start->second != std::make_pair(unit->getColumn(), unit->getRow());
            }
        }
        ASSERT_EQ(script->getValue("winner"), 1) << "no win for the computer within " << kMostRounds << " rounds";
        EXPECT_GT(moved, 0) << "the computer's units set out";
        EXPECT_GT(player(0)->getUnitsLost(), 0) << "the computer's units fired";
        const std::string lines = log.take();
        for (const char* failure : {"Error executing function", "Lua Error on resuming thread", "[LUA ERROR]"}) {
            EXPECT_EQ(lines.find(failure), std::string::npos) << lines;
        }
        RecordProperty("passive_rounds_seed_" + std::to_string(seed), turns->getCurrentRound() + 1);
    }
}

// The player's fighter fires on the computer's destroyer, which answers: the fighter comes away hurt or
// does not come away.
TEST_F(KitMissionComputerTest, TheComputersDestroyerFiredOnFiresBack) {
    ASSERT_NE(newBattle(kmtest::kSampleLevelId, setupOf(GameSetup::kSinglePlayer)), nullptr);
    runBattle();
    runFrames(80);
    ASSERT_FALSE(activePlayer()->isComputer());
    constexpr int32_t kDestroyer = 12;
    ASSERT_NE(Unit::getUnitById(kDestroyer), nullptr);
    // A fighter of the player's next to the destroyer.
    const std::string spawned = evalScript(
        "local d = Unit:getUnitById(12) "
        "local f = ScriptManager:spawnUnit(0, Unit:getUnitById(5):getTemplateId(), d:getX(), d:getY() - 1, 2) "
        "return f:getId()");
    const int32_t fighter = std::stoi(spawned);
    Unit* plane = Unit::getUnitById(fighter);
    ASSERT_NE(plane, nullptr);
    const int32_t before = plane->getHealth();
    const int32_t destroyerBefore = Unit::getUnitById(kDestroyer)->getHealth();
    ScriptManager* script = ScriptManager::sharedInstance();
    script->attackUnit(fighter, kDestroyer, {});
    const std::string task = "attackUnit_" + std::to_string(fighter) + "_" + std::to_string(kDestroyer);
    for (int frame = 0; frame < 200 && script->hasTask(task); ++frame) {
        runFrames(1);
    }
    runFrames(40);
    EXPECT_LT(Unit::getUnitById(kDestroyer)->getHealth(), destroyerBefore) << "the fighter hit";
    plane = Unit::getUnitById(fighter);
    EXPECT_TRUE(!plane || plane->getHealth() < before) << "the destroyer answered";
}

} // namespace
