/*
 * Calls ScriptManager's battle functions straight from C++ and checks their effect on gold,
 * experience, fog, queued calls, remaining units, turns and the end of the battle. Results are
 * read from the players, from the battle and from values in the game context, such as
 * "active.player" and "game.state". Where a function only sends a message, a MessageLog listens
 * for it and its action notes the player concerned. The context is shared with the running battle,
 * so tests set the values they depend on before each call.
 */
#include "src/script/ScriptManager.h"

#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/players/Player.h"
#include "src/profile/PlayerProfile.h"
#include "support/GoldQuestEvents.h"
#include "support/ScriptedBattleFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// The battle of the fixture; the script has a function to call later.
class ScriptBattleStateTest : public kmtest::ScriptedBattleFixture {
protected:
    // The script's later() writes to the log that said() reads, which makes a call into the script
    // visible to a test.
    void startBattle(int32_t gameMode = GameSetup::kSinglePlayer) {
        startScriptedBattle("function later() log('later') end", gameMode);
    }

    // "column,row" of each tile.
    static std::string places(const std::vector<HexTile*>& tiles) {
        std::string text;
        for (const HexTile* tile : tiles) {
            // The separator is chosen before the append, so the first tile gets none: two tiles
            // give "6,5 7,5", and an empty list gives "".
            text += (text.empty() ? "" : " ") + std::to_string(tile->getMapPositionX()) + "," +
                    std::to_string(tile->getMapPositionY());
        }
        return text;
    }
};

TEST_F(ScriptBattleStateTest, GoldGoesToTheIndexedPlayerAndOnlyTheLocalSidesReachesTheProfile) {
    struct Case {
        int32_t gameMode;
        int32_t index;
        int32_t amount;
        int32_t goldOfFirst;
        int32_t goldOfSecond;
        int32_t earned;
        int32_t spent;
    };
    // A loss is counted as a positive amount spent: -20 lowers the gold by 20 and reports 20. The
    // second player's gold changes without any quest event, and so does the first player's in
    // local multiplayer. Indices 2 and -1 name no player and change nothing.
    const Case cases[] = {
        {GameSetup::kSinglePlayer, 0, 50, 50, 0, 50, 0},
        {GameSetup::kSinglePlayer, 0, -20, -20, 0, 0, 20},
        {GameSetup::kSinglePlayer, 1, 70, 0, 70, 0, 0},
        {GameSetup::kSinglePlayer, 2, 70, 0, 0, 0, 0},
        {GameSetup::kSinglePlayer, -1, 70, 0, 0, 0, 0},
        {GameSetup::kLocalMultiplayer, 0, 50, 50, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gameMode) + " " + std::to_string(c.index) + " " + std::to_string(c.amount));
        // A new battle for each case, since the game mode is fixed when it starts.
        startBattle(c.gameMode);
        // Starting gold is not assumed to be zero, so the checks below compare differences.
        const int32_t gold[] = {player(0)->getTotalGold(), player(1)->getTotalGold()};
        // Lives for one case only; otherwise the 50 earned in the first case would still be
        // counted in the second.
        kmtest::ScopedGoldQuestEvents goldEvents;
        script()->gainGold(c.index, c.amount);
        EXPECT_EQ(player(0)->getTotalGold() - gold[0], c.goldOfFirst);
        EXPECT_EQ(player(1)->getTotalGold() - gold[1], c.goldOfSecond);
        EXPECT_EQ(kmtest::ScopedGoldQuestEvents::earned(), c.earned);
        EXPECT_EQ(kmtest::ScopedGoldQuestEvents::spent(), c.spent);
    }
}

TEST_F(ScriptBattleStateTest, OnlyTheFirstPlayerEarnsTheBattlesExperience) {
    startBattle();
    const int32_t before = battle->getXpTotal();
    // The indices without effect come first, so the total can be compared with the untouched
    // value.
    script()->gainXP(1, 40);
    script()->gainXP(-1, 40);
    EXPECT_EQ(battle->getXpTotal(), before);
    script()->gainXP(0, 40);
    EXPECT_EQ(battle->getXpTotal(), before + 40);
}

TEST_F(ScriptBattleStateTest, TheNearestFogAreaIsAHiddenTileWithItsSixHiddenNeighbours) {
    startBattle();
    struct Case {
        int32_t column;
        int32_t row;
        int32_t radius;
        bool bySight;
        bool found;
    };
    // Radius 0 admits only the start tile itself. The last four cases allow a radius of 3 and
    // still expect nothing: a start on or beyond the edge is not made good by tiles within reach.
    const Case cases[] = {
        {6, 5, 0, false, true},
        {6, 5, 0, true, true},
        // The tank sees this far.
        {1, 1, 0, false, false},
        {1, 1, 1, true, false},
        // On the map's edge or off the map; column or row 0 never count.
        {11, 5, 0, false, false},
        {0, 5, 3, false, false},
        {5, 0, 3, false, false},
        {12, 5, 3, false, false},
        {5, 10, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row) + " r" + std::to_string(c.radius));
        const std::vector<HexTile*> area = script()->getNearestFogArea(c.column, c.row, c.radius, c.bySight);
        if (!c.found) {
            EXPECT_EQ(places(area), "");
            continue;
        }
        // Must be fatal, because the loop below indexes up to area[6].
        ASSERT_EQ(area.size(), 7u);
        EXPECT_EQ(places({area.front()}), std::to_string(c.column) + "," + std::to_string(c.row));
        for (int32_t direction = 0; direction < 6; ++direction) {
            // The order is part of the result: the centre is at 0 and the neighbour in direction d
            // at d + 1, so direction 5 is at index 6.
            EXPECT_EQ(area[static_cast<size_t>(direction) + 1], area.front()->getNeighbor(direction));
        }
    }
    // A tile within the radius that the tank sees is passed over for the first that qualifies.
    const std::vector<HexTile*> found = script()->getNearestFogArea(2, 2, 6, false);
    ASSERT_EQ(found.size(), 7u);
    for (const HexTile* tile : found) {
        EXPECT_LE(tile->getViewerCount(), 0) << places({const_cast<HexTile*>(tile)});
    }
    // Revealing a tile's surroundings takes it out; fogging them again brings it back.
    script()->revealFogOfWar(6, 5, 1, true);
    EXPECT_EQ(script()->getNearestFogArea(6, 5, 0, false).size(), 0u);
    script()->revealFogOfWar(6, 5, 1, false);
    EXPECT_EQ(script()->getNearestFogArea(6, 5, 0, false).size(), 7u);
    // Without an active player nothing is hidden from it.
    getGameContext()->setObject("active.player", nullptr);
    EXPECT_EQ(script()->getNearestFogArea(6, 5, 0, true).size(), 0u);
}

TEST_F(ScriptBattleStateTest, ACallForAPlayerRunsOnItsTurnOrWaitsForIt) {
    startBattle();
    // The immediate call below depends on the first player being active.
    ASSERT_EQ(activePlayer(), player(0));
    script()->runForPlayer(0, "later");
    EXPECT_EQ(said(), "later");
    // Player 1 exists but is not active, so its call is queued; 2 and -1 name no player and are
    // dropped.
    for (const int32_t index : {1, 2, -1}) {
        script()->runForPlayer(index, "later");
    }
    script()->runForPlayer(1, "");
    // Still a single entry, so neither the waiting call nor the empty name ran anything. This
    // said() leaves the log as it is, unlike the one in the presentation tests.
    EXPECT_EQ(said(), "later");
    EXPECT_EQ(player(0)->getPendingMessages(), std::vector<std::string>());
    // The queue holds the function's name. Exactly one entry also shows that the empty name was
    // not queued.
    EXPECT_EQ(player(1)->getPendingMessages(), std::vector<std::string>{"later"});
}

TEST_F(ScriptBattleStateTest, NoUnitsLeftAsksThePlayerOfTheIndexWithTheListAsTemplates) {
    startBattle();
    struct Case {
        // The first number picks the player, and the whole list, that number included, gives the
        // templates to disregard. {0} is true because player 0's tanks are of template 0 and don't
        // count; {1} is false because player 1's tanks do count; {1, 0} disregards them too. An
        // empty list or an unknown player gives false.
        std::vector<int32_t> list;
        bool expected;
    };
    // Every tank is of template 0.
    const Case cases[] = {
        {{}, false}, {{0}, true}, {{1}, false}, {{1, 0}, true}, {{0, 3}, true}, {{2, 0}, false}, {{-1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.list));
        EXPECT_EQ(script()->noUnitsLeftExt(c.list), c.expected);
    }
    EXPECT_FALSE(script()->noUnitsLeft(0));
    EXPECT_FALSE(script()->noUnitsLeft(1));
    // A player that doesn't exist is not reported as beaten.
    EXPECT_FALSE(script()->noUnitsLeft(2));
    UnitFactory::sharedInstance()->destroyUnit(Unit::getUnitById(2));
    // One of player 1's two tanks is gone, the other still counts.
    EXPECT_FALSE(script()->noUnitsLeft(1));
    UnitFactory::sharedInstance()->destroyUnit(Unit::getUnitById(3));
    EXPECT_TRUE(script()->noUnitsLeft(1));
    EXPECT_TRUE(script()->noUnitsLeftExt({1}));
}

TEST_F(ScriptBattleStateTest, EndTurnAsksForTheActivePlayersEndAndRestoresTheSpeedEvenWithoutOne) {
    startBattle();
    PlayerProfile::sharedInstance()->setAnimationSpeed(0.25f);
    Context* context = getGameContext();
    // The cast gives both list elements the same type, without which the list would not compile.
    for (Player* active : {static_cast<Player*>(nullptr), player(0)}) {
        SCOPED_TRACE(active ? "a player" : "no player");
        context->setObject("active.player", active);
        // Set to zero so that the 0.75 expected below, which is 1 minus the profile's 0.25, can
        // only come from this call.
        context->setFloat("animation.speed", 0.0f);
        kmtest::MessageLog requests({kEndTurnRequestedEvent}, -1000);
        std::vector<Player*> whose;
        requests.action = [&](Message* message) { whose.push_back(static_cast<PlayerMessage*>(message)->getPlayer()); };
        script()->endTurn();
        EXPECT_EQ(whose, active ? std::vector<Player*>{active} : std::vector<Player*>());
        EXPECT_FLOAT_EQ(context->getFloat("animation.speed"), 0.75f);
    }
}

TEST_F(ScriptBattleStateTest, TheCalculationSwitchCoversEveryPlayerAndStartsAnActiveComputer) {
    startBattle();
    kmtest::MessageLog starts({kCalculationMayStartEvent}, -1000);
    std::vector<Player*> whose;
    starts.action = [&](Message* message) { whose.push_back(static_cast<PlayerMessage*>(message)->getPlayer()); };
    script()->disableAICalculation();
    EXPECT_FALSE(player(0)->isCalculationEnabled());
    EXPECT_FALSE(player(1)->isCalculationEnabled());
    script()->enableAICalculation();
    EXPECT_TRUE(player(0)->isCalculationEnabled());
    EXPECT_TRUE(player(1)->isCalculationEnabled());
    EXPECT_TRUE(whose.empty()) << "a human is active";
    // Enabling again is enough to start a computer whose turn it is, even though calculation is
    // already on.
    getGameContext()->setObject("active.player", player(1));
    script()->enableAICalculation();
    EXPECT_EQ(whose, std::vector<Player*>{player(1)});
    // Gives the turn back to the human before the fixture takes the battle down.
    getGameContext()->setObject("active.player", player(0));
}

TEST_F(ScriptBattleStateTest, EndGameEndsOnlyARunningBattle) {
    startBattle();
    Context* context = getGameContext();
    kmtest::MessageLog ends({kBattleOverEvent}, -1000);
    // Heard first: the battle's own end sequence is not this test's business and would outlive it.
    ends.action = [context](Message*) { context->setInt("game.state", 2); };
    // Only state 1 is a running battle. The states without effect come first, and the single entry
    // expected at the end belongs to the last round.
    for (const int32_t state : {0, 2, 1}) {
        context->setInt("game.state", state);
        script()->endGame();
    }
    EXPECT_EQ(ends.entries, (std::vector<std::array<int32_t, 3>>{{kBattleOverEvent, 1, 0}}));
}

} // namespace
