/*
 * Plays small battles and checks where gold and experience end up. Unit messages sent through the
 * dispatcher feed the battle's pot and experience total, while saveProfileProgress and
 * storeBattleResult carry the local player's values or a battle's result into the profile. A
 * battle has to be started first, because the helpers work on the fixture's current battle. Tests
 * that play several battles call nextBattle before each one and fetch the profile after it, since
 * save counts are compared as if counted from zero.
 */
#include "src/scenes/GameScene.h"

#include "gannet/base/GNArray.h"
#include "src/object/UnitMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/units/Unit.h"
#include "src/util/ServiceIdentifiers.h"
#include "support/AchievementReportLog.h"
#include "support/BattleFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kestrelmoor;

namespace {

using Entries = std::vector<std::array<int32_t, 3>>;

class GoldPotTest : public kmtest::BattleFixture {
protected:
    // The tests pick units by these ids: unit 1 belongs to player 0, unit 2 to player 1 and unit 3
    // to nobody, which owner -1 stands for. A text passed in extra is a piece of the level's JSON
    // and brings its own trailing comma.
    void startBattle(int32_t gameMode = GameSetup::kSinglePlayer, const std::string& extra = "") {
        kmtest::BattleLevel level;
        level.extra = extra;
        level.units = R"([{"column": 1, "row": 1, "templateId": "tank", "ownerIndex": 0, "unitId": 1, "placementValue": -1},
                          {"column": 6, "row": 4, "templateId": "tank", "ownerIndex": 1, "unitId": 2, "placementValue": -1},
                          {"column": 3, "row": 3, "templateId": "ship", "ownerIndex": -1, "unitId": 3, "placementValue": -1}])";
        loadBattleLevels({level});
        ASSERT_NE(newBattle(1, setupOf(gameMode)), nullptr);
    }

    // The dispatcher gets the address of a temporary, which lives until the calling statement
    // ends.
    static void dispatch(Message&& message) { GameEventDispatcher::sharedInstance()->dispatchEvent(&message); }
    Player* player(uint32_t index) const { return static_cast<Player*>(battle->getPlayers()->objectAtIndex(index)); }
};

TEST_F(GoldPotTest, GrowthIsShownRoundedAndLossesAreSilent) {
    // An entry holds the message id, the rounded growth and the rounded new pot. Halves go up: 10
    // plus 2.5 shows 3 and 13. A growth of 0.4 still sends its message with two zeros, while a
    // loss or a zero amount sends none.
    const struct {
        float start;
        float amount;
        float pot;
        Entries shown;
    } cases[] = {
        {0.0f, 0.4f, 0.4f, {{91, 0, 0}}},
        {0.0f, 0.6f, 0.6f, {{91, 1, 1}}},
        {10.0f, 2.5f, 12.5f, {{91, 3, 13}}},
        {0.0f, -5.0f, -5.0f, {}},
        {3.0f, 0.0f, 3.0f, {}},
    };
    startBattle();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.amount);
        // Moves the pot to the start value from whatever the last case left, such as 0 - 12.5 =
        // -12.5 for the fourth case. This happens before the log opens, so the correction is not
        // among the entries.
        battle->addToGoldPot(test.start - battle->getGoldPot());
        kmtest::MessageLog shown({91});
        battle->addToGoldPot(test.amount);
        EXPECT_FLOAT_EQ(battle->getGoldPot(), test.pot);
        EXPECT_EQ(shown.entries, test.shown);
    }
}

TEST_F(GoldPotTest, DealtAndDestroyedUnitsFeedThePotAndDestroyedComputerUnitsTheExperience) {
    startBattle();
    dispatch(UnitMessage(17, 400, 0, nullptr));
    EXPECT_FLOAT_EQ(battle->getGoldPot(), 225.0f);
    // The pot's growth follows the unit and not the reward: a tank gives 56.25 for 1000 as well as
    // for 149. The experience fits one point per full 50 of reward, so 1000 gives 20 and 149 gives
    // 2.
    const struct {
        const char* name;
        int32_t unitId;
        int32_t reward;
        float potGrowth;
        int32_t xpGrowth;
    } cases[] = {
        {"a computer player's tank", 2, 1000, 56.25f, 20},
        {"a neutral ship", 3, 1000, 75.0f, 0},
        {"a human player's tank", 1, 1000, 56.25f, 0},
        {"a computer player's tank, small reward", 2, 149, 56.25f, 2},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const float pot = battle->getGoldPot();
        const int32_t xp = battle->getXpTotal();
        dispatch(UnitMessage(28, test.reward, 0, Unit::getUnitById(test.unitId)));
        EXPECT_FLOAT_EQ(battle->getGoldPot() - pot, test.potGrowth);
        EXPECT_EQ(battle->getXpTotal() - xp, test.xpGrowth);
    }

    startLastingReplay(player(0), player(1), 1, 2);
    const float pot = battle->getGoldPot();
    dispatch(UnitMessage(17, 400, 0, nullptr));
    dispatch(UnitMessage(28, 1000, 0, Unit::getUnitById(2)));
    EXPECT_EQ(battle->getGoldPot(), pot) << "replays feed nothing";
    // The 20 and 2 points of the table are all there is; addXp called directly still counts while
    // the replay lasts.
    EXPECT_EQ(battle->getXpTotal(), 22);
    battle->addXp(8);
    EXPECT_EQ(battle->getXpTotal(), 30);
}

TEST_F(GoldPotTest, TheProfileTakesTheLocalPlayersGoldAndExperienceOutsideTutorials) {
    const struct {
        const char* name;
        int32_t gameMode;
        const char* extra;
        bool written;
    } cases[] = {
        {"single player", GameSetup::kSinglePlayer, "", true},
        {"tutorial", GameSetup::kSinglePlayer, "\"tags\": [1], ", false},
        {"pass and play", GameSetup::kLocalMultiplayer, "", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        nextBattle();
        PlayerProfile* profile = PlayerProfile::sharedInstance();
        profile->setGold(100);
        // The old values differ from the player's, so a skipped write shows as 100 and 2000. The
        // player's 2500 lies above 2000 because experience can only be raised.
        profile->raiseXp(2000);
        startBattle(test.gameMode, test.extra);
        player(0)->setGold(640);
        player(0)->raiseXp(2500);
        battle->saveProfileProgress();
        EXPECT_EQ(profile->getGold(), test.written ? 640 : 100);
        EXPECT_EQ(profile->getXp(), test.written ? 2500 : 2000);
        EXPECT_EQ(profile->getSaveCount(), test.written ? 1 : 0);
    }
}

TEST_F(GoldPotTest, BattleResultsReachTheProfileExceptInPassAndPlay) {
    for (const int32_t gameMode : {GameSetup::kSinglePlayer, GameSetup::kLocalMultiplayer}) {
        SCOPED_TRACE(gameMode);
        nextBattle();
        startBattle(gameMode);
        PlayerProfile* profile = PlayerProfile::sharedInstance();
        profile->raiseXp(70000);
        // Started after raiseXp, so the list holds just what storing the result reports.
        kmtest::AchievementReportLog::start();
        battle->storeBattleResult(63000, 1234);
        if (gameMode == GameSetup::kLocalMultiplayer) {
            EXPECT_EQ(profile->getGold(), 0);
            EXPECT_EQ(profile->getSaveCount(), 0);
            EXPECT_EQ(GameScene::getLocalPlayerUnitsKilled(), 0);
        } else {
            EXPECT_EQ(profile->getGold(), 1234);
            EXPECT_EQ(profile->getXp(), 70000) << "experience only rises";
            EXPECT_EQ(profile->getSaveCount(), 1);
            EXPECT_EQ(kmtest::AchievementReportLog::take(),
                      std::vector<std::string>{"ACHIEVEMENT|" + kestrelmoor::ACHIEVEMENT_RANK_GENERAL});
        }
    }
}

} // namespace
