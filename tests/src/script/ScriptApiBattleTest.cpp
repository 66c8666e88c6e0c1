/*
 * Runs short Lua chunks against the ScriptManager binding in a live battle and compares the text
 * each chunk returns. The tests start with startScriptedBattle, then evaluate chunks through
 * evalScript, which hands back Lua errors as text too, so a refused call is checked by searching
 * that text. Effects a chunk cannot return are read on the C++ side, from the unit registry and
 * the mission, trigger and script singletons. Chunks within a test share one Lua state and one
 * battle, so most tables depend on the order of their rows.
 */
#include "src/script/ScriptApiBattle.h"

#include "src/object/MessageAndTaskIds.h"
#include "src/scenes/TurnHandler.h"
#include "src/hud/MissionManager.h"
#include "src/script/ScriptManager.h"
#include "src/hud/ScriptMission.h"
#include "src/script/TriggerManager.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "support/ScriptedBattleFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// Adds the table runner and the id snapshot that the tests below share; the battle itself comes
// from the base fixture.
class ScriptApiBattleTest : public kmtest::ScriptedBattleFixture {
protected:
    // The result is text because evalScript returns text: numbers, booleans and nil are compared
    // as "-1", "false" and "nil".
    struct Case {
        const char* code;
        std::string result;
    };
    // Each case's code runs in the script's state after the ones before it.
    static void expectResults(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            // Puts the Lua chunk into the failure message. The check after it is an EXPECT, so one
            // wrong row does not stop the later rows from running.
            SCOPED_TRACE(c.code);
            EXPECT_EQ(evalScript(c.code), c.result);
        }
    }

    // Takes a snapshot of the ids in the registry's own order. Callers treat the entry at the old
    // count as the first new unit, which relies on the registry running in ascending id order with
    // new units at the end.
    static std::vector<int32_t> unitIds() {
        std::vector<int32_t> ids;
        for (const auto& [id, unit] : Unit::getUnitRegistry()) {
            // An entry without a unit is skipped, so the sizes compared by the callers count only
            // units that exist.
            if (unit) {
                ids.push_back(id);
            }
        }
        return ids;
    }
};

// Because -1 stands for a missing key, a script cannot tell a stored -1 from nothing stored; the
// third row pins that down.
TEST_F(ScriptApiBattleTest, StoredValuesAndMissionsAnswerMinusOneForWhatIsMissing) {
    startScriptedBattle();
    // Values are cut to whole numbers, so 5.8 reads back as 5, and deleting a key twice does no
    // harm. Setting status or progress on mission 4 before it exists does not create it. Creating
    // mission 4 a second time keeps its maximum: 6 was set under the first text, and the row after
    // the second createMission still reads 6.
    expectResults({
        {"return ScriptManager:getValue('k')", "-1"},
        {"ScriptManager:storeValue('k', 5.8) return ScriptManager:getValue('k')", "5"},
        {"ScriptManager:storeValue('k', -1) return ScriptManager:getValue('k')", "-1"},
        {"ScriptManager:storeValue('k', 2) ScriptManager:deleteValue('k') ScriptManager:deleteValue('k') "
         "return ScriptManager:getValue('k')",
         "-1"},
        {"ScriptManager:storeValue(nil, '7') return ScriptManager:getValue('')", "7"},
        {"return ScriptManager:getMissionStatus(4) .. ScriptManager:getMissionProgress(4) .. "
         "ScriptManager:getMaxMissionProgress(4)",
         "-1-1-1"},
        {"ScriptManager:setMissionStatus(4, 1) ScriptManager:setMissionProgress(4, 1) "
         "return ScriptManager:getMissionStatus(4)",
         "-1"},
        {"ScriptManager:prepareMissionText() ScriptManager:addMissionTextParameter('n', 3) "
         "ScriptManager:createMission(4, true, 'T_KILLS') ScriptManager:setMaxMissionProgress(4, 6) "
         "ScriptManager:setMissionProgress(4, 2) ScriptManager:setMissionXp(4, 30) "
         "return ScriptManager:getMissionProgress(4) .. '/' .. ScriptManager:getMaxMissionProgress(4) .. ' ' .. "
         "ScriptManager:getMissionStatus(4)",
         "2/6 0"},
        {"ScriptManager:createMission(4, false, 'T_OTHER') ScriptManager:setMissionStatus(4, 1) "
         "return ScriptManager:getMissionStatus(4) .. ' ' .. ScriptManager:getMaxMissionProgress(4)",
         "1 6"},
        {"ScriptManager:removeMission(4) return ScriptManager:getMissionStatus(4)", "-1"},
        {"ScriptManager:setMedalReward(2) return 'set'", "set"},
    });
    // Mission 5 is created without adding a parameter of its own, so the n it carries can only
    // come from the row that prepared mission 4.
    evalScript("ScriptManager:createMission(5, true, 'T_KILLS')");
    const ScriptMission* kept = MissionManager::sharedInstance()->getMission(5);
    // Fatal on purpose, because the next line dereferences the mission.
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getTextParameters().at("n"), "3") << "the parameters stay for the next mission";
    EXPECT_EQ(MissionManager::sharedInstance()->getMedalReward(), 2);
}

// Covers the calls that act on players, squads and the computer's targets. Squad 9 stands for one
// that does not exist and gets -1, while an existing squad without orders gets 0.
TEST_F(ScriptApiBattleTest, PlayersTurnsAndTheComputerOpponentAnswerFromTheBattle) {
    startScriptedBattle();
    TurnHandler* turns = battle->getTurnHandler();
    // Read before the table runs, since the experience check below is on the difference and not on
    // the total.
    const int32_t xp = battle->getXpTotal();
    // The order count of squad 1 goes 0, 1, 2, 1, 0: the add that returns -1 leaves it alone, and
    // removal goes by the id kept in first_order. That name is a global because a local would end
    // with its chunk. The flag of setAiAttackPriority picks which getter shows the number: false
    // puts 7 under the unit id, true puts -100 under the template id, and 0 means no priority.
    expectResults({
        {"return ScriptManager:getCurrentTurn() .. ' ' .. ScriptManager:getCurrentRound()",
         std::to_string(turns->getCurrentTurn()) + " " + std::to_string(turns->getCurrentRound())},
        {"return ScriptManager:noUnitsLeft(0)", "false"},
        {"return ScriptManager:noUnitsLeft(2)", "false"},
        {"return ScriptManager:noUnitsLeftExt({})", "false"},
        {"return ScriptManager:noUnitsLeftExt({1, 0})", "true"},
        {"return ScriptManager:noUnitsLeftExt({1})", "false"},
        {"ScriptManager:gainXP(1, 40) ScriptManager:gainXP(0, 25.5) return 'gained'", "gained"},
        {"ScriptManager:gainGold(0, 100) return 'paid'", "paid"},
        {"return ScriptManager:mergeSquads(9, 1)", "-1"},
        {"return ScriptManager:getSquadOrderCount(9)", "-1"},
        {"return ScriptManager:addOrder(9, 3, 3, -1, 2, 0)", "-1"},
        {"return ScriptManager:getSquadOrderCount(1)", "0"},
        {"first_order = ScriptManager:addOrder(1, 3, 3, -1, 2, 0) return first_order >= 0", "true"},
        {"return ScriptManager:addOrder(1, 3, 3, -1, 2, 1)", "-1"},
        {"ScriptManager:addOrder(1, 0, 0, 1, 2, 3) return ScriptManager:getSquadOrderCount(1)", "2"},
        {"ScriptManager:removeOrder(1, first_order) return ScriptManager:getSquadOrderCount(1)", "1"},
        {"ScriptManager:removeAllOrders(1) return ScriptManager:getSquadOrderCount(1)", "0"},
        {"return ScriptManager:mergeSquads(2, 1)", "2"},
        {"return ScriptManager:getAiAttackPriorityUnitId(1)", "0"},
        {"ScriptManager:setAiAttackPriority(1, 7, false) ScriptManager:setAiAttackPriority(0, -100, true) "
         "return ScriptManager:getAiAttackPriorityUnitId(1) .. ' ' .. ScriptManager:getAiAttackPriorityTemplateId(0)",
         "7 -100"},
        {"ScriptManager:clearAiAttackPriorities() return ScriptManager:getAiAttackPriorityUnitId(1) .. ' ' .. "
         "ScriptManager:getAiAttackPriorityTemplateId(0)",
         "0 0"},
    });
    // The 40 given to player 1 does not count here, and the 25.5 given to player 0 is cut to 25.
    EXPECT_EQ(battle->getXpTotal(), xp + 25);
    EXPECT_EQ(player(0)->getTotalGold(), 100);
    // mergeSquads(2, 1) leaves unit 3 in squad 1, so the second argument names the squad that
    // remains.
    EXPECT_EQ(Unit::getUnitById(3)->getSquadId(), 1) << "the absorbed squad joined";
}

// Compares registry snapshots taken before and after the spawning calls, because spawnUnits
// returns nothing the script could inspect.
TEST_F(ScriptApiBattleTest, SpawnedUnitsComeBackAsUnitsAndTheCargoHasTheLowerId) {
    startScriptedBattle();
    const std::vector<int32_t> before = unitIds();
    expectResults({
        {"ScriptManager:spawnUnits(0, 0, 4, 4, 0, 0) ScriptManager:spawnUnits(0, 0, 4, 4, 0, -3) return 'none'", "none"},
    });
    EXPECT_EQ(unitIds(), before) << "a count of 0 or less";
    expectResults({
        {"return tolua.type(ScriptManager:spawnUnit(0, 0, 4, 4, 0))", "Unit"},
        {"return tolua.type(ScriptManager:spawnUnitFreeTileSearch(1, 0, 4, 4, 2))", "Unit"},
        {"ScriptManager:spawnUnits(0, 0, 4, 4, 0, 2) return 'two'", "two"},
        {"return ScriptManager:spawnUnit(0, 99, 4, 4, 0)", "nil"},
        {"ScriptManager:spawnUnitOnAC(1, 2, 3, 4, 5) return 'ignored'", "ignored"},
    });
    // Four new units: one from spawnUnit, one from the free tile search and two from spawnUnits.
    // The call with 99 as its second argument gives nil and adds nothing, and neither does
    // spawnUnitOnAC.
    EXPECT_EQ(unitIds().size(), before.size() + 4);
    // The second new unit is the one from spawnUnitFreeTileSearch(1, 0, 4, 4, 2). Its first
    // argument chose an owner other than player 0 and its last one squad 2. It asked for the tile
    // the first unit had already taken, so it must stand elsewhere.
    Unit* second = Unit::getUnitById(unitIds()[before.size() + 1]);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getSquadId(), 2);
    EXPECT_NE(second->getPlayer(), player(0));
    EXPECT_NE(second->getTile(), Unit::getUnitById(unitIds()[before.size()])->getTile()) << "the next free tile";

    // Both functions must give the same outcome for the same arguments, so they share one body and
    // the trace tells them apart.
    for (const char* spawn : {"spawnUnitWithTransporter", "spawnUnitWithTransporterFreeTileSearch"}) {
        SCOPED_TRACE(spawn);
        const std::vector<int32_t> was = unitIds();
        EXPECT_EQ(evalScript(std::string("return tolua.type(ScriptManager:") + spawn + "(0, 3, 0, 6, 2, 0))"), "Unit");
        const std::vector<int32_t> now = unitIds();
        ASSERT_EQ(now.size(), was.size() + 2);
        // The cargo is created before its transporter, so the last two ids are cargo, then
        // transporter, with no gap between them.
        const int32_t cargoId = now[now.size() - 2];
        const int32_t transporterId = now.back();
        EXPECT_EQ(cargoId + 1, transporterId);
        const TransportComponent* hold = Unit::getUnitById(transporterId)->getTransportComponent();
        ASSERT_NE(hold, nullptr);
        ASSERT_EQ(hold->getLoadedUnits().size(), 1u);
        EXPECT_EQ(hold->getLoadedUnits().front()->getId(), cargoId);
        // Left without its closing parenthesis so that the lines below can append the index. With
        // one unit in the hold only index 0 is valid; 1 and -1 both answer -1.
        const std::string index = "ScriptManager:getUnitIdFromTransporterByIndex(" + std::to_string(transporterId);
        EXPECT_EQ(evalScript("return " + index + ", 0)"), std::to_string(cargoId));
        EXPECT_EQ(evalScript("return " + index + ", 1)"), "-1");
        EXPECT_EQ(evalScript("return " + index + ", -1)"), "-1");
    }
    EXPECT_EQ(evalScript("return ScriptManager:getUnitIdFromTransporterByIndex(1, 0)"), "-1") << "not a transporter";
    EXPECT_EQ(evalScript("return ScriptManager:getUnitIdFromTransporterByIndex(999, 0)"), "-1");
}

// Calls for unit 999 sit between the valid ones to show that an unknown unit is passed over
// without an error that would end the chunk.
TEST_F(ScriptApiBattleTest, BasesAndComponentsAreChangedThroughTheirUnit) {
    startScriptedBattle();
    Unit* tank = Unit::getUnitById(1);
    kmtest::TaskLog tasks;
    // Subscribed before the script runs, as the log can only record tasks sent after this point.
    tank->subscribeTask(kEnableTask, &tasks);
    tank->subscribeTask(kDisableTask, &tasks);
    expectResults({
        {"ScriptManager:removeReinforcementsFromBase(1, 4) ScriptManager:removeReinforcementsFromBase(1, 6) "
         "ScriptManager:removeReinforcementsFromBase(1, 4) ScriptManager:addReinforcementsToBase(1, 4) "
         "ScriptManager:removeReinforcementsFromBase(999, 4) ScriptManager:addReinforcementsToBase(999, 4) "
         "return 'done'",
         "done"},
        {"ScriptManager:enableComponent(1, 3, 4) ScriptManager:disableComponent(1, 3, 4) "
         "ScriptManager:enableComponent(999, 3, 4) ScriptManager:setReinforcementPoints(1, 1, 1, 2, 2) return 'sent'",
         "sent"},
    });
    // Removing 4, 6 and 4 again builds 4, 6, 4, and adding 4 back takes out just the first of
    // them. A repeated removal is therefore kept as a second entry.
    EXPECT_EQ(tank->getExcludedReinforcements(), (std::vector<int32_t>{6, 4}));
    EXPECT_EQ(tasks.taskIds, (std::vector<int32_t>{kEnableTask, kDisableTask}));
    // The log lives on this function's stack while the tank belongs to the battle, so the tank
    // must let go of it before the test returns.
    tank->removeTaskHandler(&tasks);
}

// Pins the wording of argument errors. The object before the colon counts as argument #1, so the
// first value in the parentheses is #2; calling with a dot instead puts the string 'k' in place
// #1.
TEST_F(ScriptApiBattleTest, ArgumentErrorsNameTheFunctionAsTheScriptKnowsIt) {
    startScriptedBattle();
    const struct {
        const char* call;
        const char* error;
    } cases[] = {
        {"ScriptManager.getValue('k')", "'ScriptManager.getValue'.\n     argument #1 is 'string'; 'ScriptManager'"},
        {"ScriptManager:getValue('k', 1)", "'ScriptManager.getValue'.\n     argument #3 is 'number'; '[no object]'"},
        {"ScriptManager:removeMission()", "'ScriptManager.removeMission()'.\n     argument #2 is '[no object]'"},
        {"ScriptManager:createMission(1, 'yes', 'T')", "argument #3 is 'string'; 'boolean' expected"},
        {"ScriptManager:noUnitsLeftExt(nil)", "'ScriptManager.noUnitsLeftExt'.\n     argument #2 is 'nil'; 'table'"},
        {"ScriptManager:spawnUnit(0, 0, 1, 1)", "'ScriptManager.spawnUnit()'.\n     argument #6 is '[no object]'"},
        {"ScriptManager:spawnUnit(0, 0, 1, 1, 0, 0)", "argument #7 is 'number'; '[no object]'"},
        {"ScriptManager:spawnUnits(0, 0, 1, 1, 0, 1, 'ignored', 9)",
         "'ScriptManager.spawnUnits()'.\n     argument #9 is 'number'; '[no object]'"},
        {"ScriptManager:spawnUnitFreeTileSearch(0, 0, 1, 1, 0, {}, 8)",
         "'ScriptManager.spawnUnitFreeTileSearch()'.\n     argument #8"},
        {"ScriptManager:spawnUnitWithTransporter(0, 3, 0, 6, 2)", "'ScriptManager.spawnUnitWithTransporter()'."},
        {"ScriptManager:spawnUnitWithTransporterFreeTileSearch(0, 3, 0, 6, 2, 0, 1)",
         "'ScriptManager.spawnUnitWithTransporterFreeTileSearch()'.\n     argument #8"},
        {"ScriptManager:spawnUnitOnAC(1, 2, 3, 4)", "'ScriptManager.spawnUnitOnAC'.\n     argument #6 is '[no object]'"},
        {"ScriptManager:setReinforcementPoints(1)", "'ScriptManager.setReinforcementPoint'.\n     argument #3"},
        {"ScriptManager:endTurn(1)", "'ScriptManager.endTurn'.\n     argument #2 is 'number'; '[no object]'"},
        {"ScriptManager:setAiAttackPriority(1, 2, 3)", "argument #4 is 'number'; 'boolean' expected"},
        {"ScriptManager:runForPlayer(0)", "'ScriptManager.runForPlayer'.\n     argument #3 is '[no object]'"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.call);
        const std::string error = evalScript(test.call);
        // Searches for a part of the message, so whatever the script engine puts around it does
        // not matter.
        EXPECT_NE(error.find(test.error), std::string::npos) << error;
    }
    // A seventh argument is tolerated whatever its type, here a table, while the row above with an
    // eighth is refused.
    EXPECT_EQ(evalScript("ScriptManager:spawnUnitFreeTileSearch(0, 0, 1, 1, 0, {}) return 'position 7 ignored'"),
              "position 7 ignored");
}


// What goes into a save is held to what its reader takes: a longer text or one holding NUL is refused with
// an error to the script, and nothing is stored.
TEST_F(ScriptApiBattleTest, TextsASaveCouldNotHoldAreRefusedWithAnErrorToTheScript) {
    startScriptedBattle();
    // The doubled backslash reaches Lua as its own escape, so Lua builds the NUL; a real NUL in
    // the C++ literal would end the call text early. The callback row makes 1 + 255 = 256
    // characters, one over the accepted length, and 'a.b' fails because a path is not a plain
    // name.
    const struct {
        const char* call;
        const char* error;
    } cases[] = {
        {"ScriptManager:storeValue(string.rep('k', 4097), 1)", "ScriptManager.storeValue: the key is longer than 4096"},
        {"ScriptManager:storeValue('a\\0b', 1)", "ScriptManager.storeValue: the key holds a NUL byte"},
        {"ScriptManager:addOnTurnStartTrigger(-1, -1, -1, 'onTurn', string.rep('n', 4097))",
         "ScriptManager.addOnTurnStartTrigger: the trigger name is longer than 4096"},
        {"ScriptManager:addOnTurnStartTrigger(-1, -1, -1, 'onTurn', 'a\\0c')",
         "ScriptManager.addOnTurnStartTrigger: the trigger name holds a NUL byte"},
        {"ScriptManager:addOnTurnStartTrigger(-1, -1, -1, 'f' .. string.rep('_', 255))",
         "ScriptManager.addOnTurnStartTrigger: the callback must be the name of a function"},
        {"ScriptManager:addOnTurnStartTrigger(-1, -1, -1, 'a.b')",
         "ScriptManager.addOnTurnStartTrigger: the callback must be the name of a function"},
        {"ScriptManager:addMissionTextParameter(string.rep('p', 4097), 'v')",
         "ScriptManager.addMissionTextParameter: the key is longer than 4096"},
        {"ScriptManager:addMissionTextParameter('p', 'v\\0w')", "ScriptManager.addMissionTextParameter: the value holds a NUL"},
        {"ScriptManager:createMission(8, true, string.rep('T', 4097))",
         "ScriptManager.createMission: the text key is longer than 4096"},
    };
    // The battle may already hold triggers of its own, so the check is that the count stays the
    // same and not that it is zero.
    const size_t triggers = TriggerManager::sharedInstance()->getTriggers().size();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.call);
        const std::string error = evalScript(test.call);
        EXPECT_NE(error.find(test.error), std::string::npos) << error;
    }
    // Must come before the calls at the bound, which do store a key.
    EXPECT_TRUE(ScriptManager::sharedInstance()->getStoredValues().empty());
    EXPECT_EQ(TriggerManager::sharedInstance()->getTriggers().size(), triggers);
    EXPECT_EQ(MissionManager::sharedInstance()->getMission(8), nullptr);
    // The longest accepted texts: a key and a trigger name of 4096 characters, and a callback of 1
    // + 254 = 255. Together with the refused 4097 and 256 this fixes both limits exactly.
    EXPECT_EQ(evalScript("ScriptManager:storeValue(string.rep('k', 4096), 1) "
                         "ScriptManager:addOnTurnStartTrigger(-1, -1, -1, 'f' .. string.rep('_', 254), string.rep('n', 4096)) "
                         "return 'at the bound'"),
              "at the bound");
}

} // namespace
