// A side's gold, figures, picture of the enemy and turn start, in a battle of two sides.
#include "src/players/Player.h"

#include "src/object/GameEventDispatcher.h"
#include "src/object/PlayerMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/players/PlayerSaveRecord.h"
#include "src/rules/BattleState.h"
#include "src/scenes/GameScene.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"
#include "support/BattleFixture.h"
#include "support/TemporaryFolder.h"
#include "support/UnitDoubles.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using kestrelmoor::GameSetup;
using kestrelmoor::Player;
using kestrelmoor::PlayerMessage;
using kestrelmoor::Unit;
using kestrelmoor::UnitFactory;
using Entries = std::vector<std::array<int32_t, 3>>;

namespace {

// The battle tests share one level. side() reads the running battle, so a test has to call
// startBattle before it; a test that needs only a lone player makes one with TestPlayer::create.
class PlayerTest : public kmtest::BattleFixture {
protected:
    // Side 0's tank at (0, 0) sees side 1's tank 2 next to it, not tank 3 far off; 4 is neutral, 5 and 6
    // are side 0's aircraft.
    void startBattle(int32_t gameMode = GameSetup::kLocalMultiplayer) {
        kmtest::BattleLevel level;
        // Six rows of twelve tiles give columns 0 to 11 and rows 0 to 5, so tank 3 at (11, 5)
        // stands in the corner opposite tank 1. The sight checks depend on that distance.
        level.rows = std::vector<std::string>(6, "0 0 0 0 0 0 0 0 0 0 0 0");
        level.units = R"([
          {"column": 0, "row": 0, "templateId": "tank", "ownerIndex": 0, "unitId": 1, "placementValue": -1},
          {"column": 1, "row": 0, "templateId": "tank", "ownerIndex": 1, "unitId": 2, "placementValue": -1},
          {"column": 11, "row": 5, "templateId": "tank", "ownerIndex": 1, "unitId": 3, "placementValue": -1},
          {"column": 0, "row": 3, "templateId": "tank", "ownerIndex": -1, "unitId": 4, "placementValue": -1},
          {"column": 2, "row": 4, "templateId": "plane", "ownerIndex": 0, "unitId": 5, "placementValue": -1},
          {"column": 3, "row": 4, "templateId": "plane", "ownerIndex": 0, "unitId": 6, "placementValue": -1}])";
        loadBattleLevels({level});
        // A fatal assertion compiles only in a function returning void, so startBattle hands
        // nothing back and the tests reach the sides through side().
        ASSERT_NE(newBattle(1, setupOf(gameMode)), nullptr);
        runBattle();
        runFrames(2);
    }

    Player* side(uint32_t index) const { return static_cast<Player*>(battle->getPlayers()->objectAtIndex(index)); }

    // The message lives on this function's stack and is gone when dispatch returns. A test that
    // waits for a later effect has to run frames afterwards.
    static void dispatch(Player* player, int32_t id, int32_t param1 = 0, int32_t param2 = 0) {
        PlayerMessage message(id, param1, param2, player);
        kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
    }
};

TEST_F(PlayerTest, MatchGoldIsSpentBeforeTheGoldBroughtIn) {
    startBattle();
    // A cost takes match gold first and only the rest from gold: for -300, 100 comes from match
    // gold and 200 from gold, which drops from 1000 to 800. The cost of 60 stays within match
    // gold, so message 89 is not sent. A gain goes to match gold and does not count as spent. Each
    // expected message holds its id, the new value and the old value.
    const struct {
        int32_t amount;
        int32_t matchGold;
        int32_t gold;
        int32_t spent;
        Entries messages;
    } cases[] = {
        {-300, 0, 800, 300, {{89, 800, 1000}, {90, 0, 100}}},
        {-60, 40, 1000, 60, {{90, 40, 100}}},
        {50, 150, 1000, 0, {{90, 150, 100}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.amount);
        Player* player = side(0);
        player->setGoldValue(1000);
        player->setMatchGold(100);
        // The spent total runs on from case to case, unlike the two balances reset above, so the
        // check below takes a difference.
        const int32_t spentBefore = player->getGoldSpent();
        // Made after the two setters, so the log can hold only what addGold sends.
        kmtest::MessageLog log({89, 90});
        player->addGold(test.amount);
        EXPECT_EQ(player->getMatchGold(), test.matchGold);
        EXPECT_EQ(player->getGold(), test.gold);
        EXPECT_EQ(player->getGoldSpent() - spentBefore, test.spent);
        EXPECT_EQ(log.entries, test.messages);
    }
}

TEST_F(PlayerTest, TheRulesReadTheSideFromTheRecordThePlayerKeepsInStep) {
    kmtest::TestPlayer* computer = kmtest::TestPlayer::create(1, true);
    kestrelmoor::BattleState state;
    // The record is handed over once, before any gold is set. The later checks pass only if the
    // state goes on reading the record that the player updates, not a copy taken here.
    state.addSide(computer->getSideState());
    computer->setGoldValue(250);
    EXPECT_EQ(state.getSide(0)->gold, 250);
    computer->addGold(-300);
    // Compared with the player's own figure instead of a number, because the cost of 300 exceeds
    // the 250 held and this test does not settle what remains.
    EXPECT_EQ(state.getSide(0)->gold, computer->getGold());
    // The state numbers sides in the order they were added, so slot 0 holds the player whose own
    // index is 1.
    EXPECT_EQ(state.getSide(0)->index, 1);
    EXPECT_TRUE(state.getSide(0)->computer);
}

TEST_F(PlayerTest, ATurnStartShowsEachSideTheEnemiesInItsSight) {
    startBattle();
    for (const uint32_t index : {0u, 1u}) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(side(index)->seesTile(0, 0)) << "both tanks see the corner";
        EXPECT_FALSE(side(index)->seesTile(11, 0)) << "nobody sees the far corner";
    }
    EXPECT_TRUE(side(0)->isUnitVisible(Unit::getUnitById(2)));
    EXPECT_FALSE(side(0)->isUnitVisible(Unit::getUnitById(3)));
    EXPECT_FALSE(side(0)->isUnitVisible(Unit::getUnitById(4))) << "neutral units are never enemies";
    EXPECT_TRUE(side(1)->isUnitVisible(Unit::getUnitById(1)));
    EXPECT_FALSE(side(1)->isUnitVisible(Unit::getUnitById(2))) << "its own";
}

TEST_F(PlayerTest, KillsAndLossesCountOutsideAReplayAndANeutralKillCountsForEverySide) {
    startBattle();
    UnitFactory* factory = UnitFactory::sharedInstance();
    factory->destroyUnit(Unit::getUnitById(2));
    runFrames(2);
    // Side 1 began with tanks 2 and 3, so one death leaves a unit count of 1, with one kill for
    // side 0 and one loss for side 1.
    EXPECT_EQ(side(0)->getUnitsKilled(), 1);
    EXPECT_EQ(side(1)->getUnitsLost(), 1);
    EXPECT_EQ(side(1)->getUnitCount(), 1);
    EXPECT_FALSE(side(0)->isUnitVisible(Unit::getUnitById(2)));

    // Unit 4 has owner -1. Its death raises the kills of both sides, side 0 from 1 to 2 and side 1
    // from 0 to 1.
    factory->destroyUnit(Unit::getUnitById(4));
    runFrames(2);
    EXPECT_EQ(side(0)->getUnitsKilled(), 2);
    EXPECT_EQ(side(1)->getUnitsKilled(), 1);

    startLastingReplay(side(0), side(1), 1, 3);
    runFrames(2);
    // Without a running replay the next death would be counted as usual and the checks after it
    // would test the wrong thing, so the test stops here.
    ASSERT_TRUE(kestrelmoor::ActionRecorder::isReplaying());
    factory->destroyUnit(Unit::getUnitById(3));
    runFrames(2);
    EXPECT_EQ(side(0)->getUnitsKilled(), 2) << "counted when the turn was played";
    EXPECT_EQ(side(1)->getUnitsLost(), 1);
    EXPECT_EQ(side(1)->getUnitCount(), 0) << "gone from the list all the same";
}

TEST_F(PlayerTest, TheCalculationMayStartOnTheTickAfterTheTurnStartOnlyWhileEnabled) {
    startBattle();
    // Both passes use the same player, and each makes its own log, so a message 7 from the enabled
    // pass cannot be mistaken for one in the disabled pass.
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        Player* player = side(1);
        enabled ? player->enableCalculation() : player->disableCalculation();
        kmtest::MessageLog log({7});
        dispatch(player, 6, 0, 0);
        EXPECT_TRUE(log.entries.empty()) << "not within the turn start";
        runFrames(3);
        EXPECT_EQ(log.entries, enabled ? Entries({{7, 0, 0}}) : Entries());
    }
}

TEST_F(PlayerTest, AircraftOutOfFuelGoDownOneAfterAnotherBeforeTheCalculation) {
    // Against the computer: in pass and play two sides that cannot fight would end in a draw at once.
    startBattle(GameSetup::kSinglePlayer);
    Player* player = side(0);
    // Both aircraft are queued before message 6 goes out, since the turn start is what sets the
    // deaths off.
    player->addPendingDestruction(Unit::getUnitById(5));
    player->addPendingDestruction(Unit::getUnitById(6));
    // Ahead of the side: a death's end is logged before the next one it sets off.
    kmtest::MessageLog log({4, 5, 7, 43}, -10);
    dispatch(player, 6, 0, 0);
    // Runs until message 7 is the latest entry. The limit of 1200 frames makes a calculation that
    // never starts fail at the comparison below instead of hanging the test.
    for (int frame = 0; frame < 60 * 20 && (log.entries.empty() || log.entries.back()[0] != 7); ++frame) {
        runFrames(1);
    }
    // One pair of messages 4 and 5 encloses both deaths, and message 7 comes only after the 5, so
    // the calculation waits for the whole queue and not just for the first aircraft.
    EXPECT_EQ(log.entries, (Entries{{4, 1, 0}, {43, 0, 0}, {43, 0, 0}, {5, 1, 0}, {7, 0, 0}}));
    EXPECT_FALSE(player->hasPendingDestructions());
    // Tank 1 is left of the three units side 0 started with.
    EXPECT_EQ(player->getUnitCount(), 1);
}

TEST_F(PlayerTest, OnlyTheTwoSidesOfATwoSideBattleHaveAnOpponent) {
    startBattle();
    EXPECT_EQ(side(0)->getOpponent(), side(1));
    EXPECT_EQ(side(1)->getOpponent(), side(0));
    kmtest::TestPlayer* third = kmtest::TestPlayer::create(2);
    EXPECT_EQ(third->getOpponent(), nullptr);
}

TEST(PlayerSaveRecordTest, WritesBackByteForByteAndReadsOnlyByteOneAsCalculationEnabled) {
    kmtest::TemporaryFolder folder;
    kestrelmoor::PlayerSaveRecord record;
    // The flag for the calculation is not set here, so the read further down also shows that a
    // fresh record has it enabled.
    record.playerId = 1;
    record.name = "A";
    record.gold = 900;
    record.cameraScale = 0.75f;
    record.unitsLost = 4;
    record.pendingMessages = {"T_ONE", "T_TWO"};
    record.goldSpent = 300;
    record.unitsBought = 2;
    record.buildingsCaptured = 3;
    record.participantId = "p-1";
    kestrelmoor::DataOutputStream* out = kestrelmoor::DataOutputStream::create(folder.path("player"));
    record.write({out, 11});
    // The stream is closed before the file is read back, so that the bytes compared are the
    // complete record.
    out->close();
    std::vector<unsigned char> bytes = folder.read("player");

    kestrelmoor::PlayerSaveRecord read;
    ASSERT_TRUE(read.read({kestrelmoor::DataInputStream::create(folder.write("in", bytes)), 11}));
    kestrelmoor::DataOutputStream* again = kestrelmoor::DataOutputStream::create(folder.path("again"));
    read.write({again, 11});
    again->close();
    EXPECT_EQ(folder.read("again"), bytes);
    EXPECT_EQ(read.pendingMessages, record.pendingMessages);
    EXPECT_TRUE(read.calculationEnabled);

    // Index, name, gold, match gold, experience, kills, faction and the camera come first.
    constexpr size_t kCalculationByte = 1 + 5 + 4 + 4 + 4 + 2 + 4 + 4 + 4 + 4;
    // The sum above is 36. Its 5 stands for the one-letter name, so a longer name in the record
    // would move this offset.
    bytes[kCalculationByte] = 2;
    ASSERT_TRUE(read.read({kestrelmoor::DataInputStream::create(folder.write("two", bytes)), 11}));
    EXPECT_FALSE(read.calculationEnabled);

    // A message count the rest of the file cannot hold fails the read.
    bytes[kCalculationByte + 3] = 0x7f;
    // The flag byte is still 2, which the read before this one accepted, so the refusal comes from
    // the count alone.
    EXPECT_FALSE(read.read({kestrelmoor::DataInputStream::create(folder.write("count", bytes)), 11}));
}

} // namespace
