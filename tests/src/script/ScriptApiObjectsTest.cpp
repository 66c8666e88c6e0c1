/*
 * Checks what Lua scripts get from the Unit, HexTile and OrderMessageData bindings, and how the
 * bindings answer bad arguments, missing components and units that are gone. SetUp builds a battle
 * from a level description with a script of its own, and the tests then evaluate Lua chunks and
 * compare the returned text. Effects that are not visible to the script are read from the C++
 * units or from a task log attached to one. Lua globals such as u or kept carry units from one
 * chunk to the next, so chunks within a test must run in order.
 */
#include "src/script/ScriptApiObjects.h"

#include "gannet/script_support/lua/GNLuaBinding.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/level/TriggerData.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/players/OrderMessageData.h"
#include "src/script/TriggerManager.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "support/BattleFixture.h"
#include "support/ComponentTaskLog.h"
#include "support/ScriptedOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace kestrelmoor;

namespace {

// The test tanks carry two attacks: 1..1 with 4 rounds and 2 a turn, and 2..4.
constexpr const char* kTankAttacks =
    R"({"kind": "attack", "baseDamage": 10, "maxRange": 1, "minRange": 1, "attackValue2": 4, "attackValue3": 2,
        "damageFactors": {"UNIT_CAT_LAND": 1}},
       {"kind": "attack", "baseDamage": 20, "maxRange": 4, "minRange": 2, "attackValue2": 3, "attackValue3": 2,
        "damageFactors": {"UNIT_CAT_LAND": 1}}, )";

// The level's own script. log collects lines and said joins them with "|" and empties the list, so
// a read covers only what was logged since the last one. gone is the callback that the destroyed
// trigger names; it reads the unit it is given.
constexpr const char* kScript = R"(
require "lua.module"
said_list = {}
function log(text) said_list[#said_list + 1] = tostring(text) end
function said() local text = table.concat(said_list, "|") said_list = {} return text end
function gone(unit) log("gone " .. unit:getId() .. " of " .. unit:getPlayerId()) end
)";

// Every test starts in a freshly started battle with the units listed below, so tests may change
// them freely.
class ScriptApiObjectsTest : public kmtest::BattleFixture {
protected:
    void SetUp() override {
        // The base goes first because startBattle already uses what it prepares. startBattle is a
        // method of its own so that a test can begin a second battle.
        BattleFixture::SetUp();
        startBattle();
    }

    // US tank 1 at (1, 1), JP tank 2 at (3, 3) in squad 4 facing 2 (the computer's), US truck 3 at (5, 1),
    // US plane 4 at (6, 2), US transporter 5 at (7, 4) with a tank, ownerless mine 6 at (4, 5), US tank 7
    // at (2, 5) with no health left.
    void startBattle() {
        kmtest::BattleLevel level;
        // The file stores the facing plus one, so 3 here becomes the facing 2 that getRotation
        // reports. A template name as placementValue puts a unit of that kind into the
        // transporter's hold.
        level.units = R"([
          {"column": 1, "row": 1, "templateId": "tank", "ownerIndex": 0, "unitId": 1, "placementValue": -1},
          {"column": 3, "row": 3, "templateId": "tank", "ownerIndex": 1, "unitId": 2, "placementValue": -1, "squadId": 4, "rotationPlusOne": 3},
          {"column": 5, "row": 1, "templateId": "truck", "ownerIndex": 0, "unitId": 3, "placementValue": -1},
          {"column": 6, "row": 2, "templateId": "plane", "ownerIndex": 0, "unitId": 4, "placementValue": -1},
          {"column": 7, "row": 4, "templateId": "transporter", "ownerIndex": 0, "unitId": 5, "placementValue": "tank"},
          {"column": 4, "row": 5, "templateId": "mine", "ownerIndex": -1, "unitId": 6, "placementValue": -1},
          {"column": 2, "row": 5, "templateId": "tank", "ownerIndex": 0, "unitId": 7, "placementValue": -1}])";
        level.extra = R"("scriptName": "objects.lua", )";
        std::string description = kmtest::battleLevelsDescription({level});
        // Finds the tank's entry by its sprite name, then the first component list after that
        // point, and puts the attacks at its head. kTankAttacks ends in a comma, which keeps the
        // JSON valid in front of the components already there.
        const size_t tank = description.find(R"("secondSpriteName": "Tank")");
        const std::string components = R"("components": [)";
        description.insert(description.find(components, tank) + components.size(), kTankAttacks);
        loadDescription(description);
        // objects.lua requires this module on its first line, so both files are written before the
        // battle that loads them is created.
        writeMissionScript("module.lua", "return {}\n");
        writeMissionScript("objects.lua", kScript);
        // A fatal check here leaves only startBattle; the test that called it goes on.
        ASSERT_NE(newBattle(1, setupOf(GameSetup::kSinglePlayer)), nullptr);
        runBattle();
        ASSERT_NE(ScriptManager::sharedInstance(), nullptr);
        // Done on the running battle and not in the level data. It leaves unit 7 on its tile at
        // (2, 5) without health, the case in which getUnitAt must find nothing.
        unit(7)->setHealth(0);
    }

    static Unit* unit(int32_t id) { return Unit::getUnitById(id); }
    // Reading also clears the log, so a second call in a row gives an empty text.
    static std::string said() { return evalScript("return said()"); }
    // Gives direct access to the Lua stack, for objects a script cannot fetch by itself.
    static lua_State* state() { return ScriptManager::sharedInstance()->getEngine()->getLuaStack()->getLuaState(); }

    struct Case {
        std::string code;
        std::string result;
    };
    // Each case runs after the ones before it; an error result is matched by its end.
    static void expectResults(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.code);
            const std::string result = evalScript(c.code);
            // An expected error is split after its 7-character prefix. The result must start with
            // that prefix, and the rest may stand anywhere in it, so a chunk position between the
            // two does no harm. Without the prefix check, a chunk that merely returned the same
            // words would pass.
            if (c.result.rfind("error: ", 0) == 0) {
                const std::string tail = c.result.substr(7);
                EXPECT_EQ(result.rfind("error: ", 0), 0u) << result;
                EXPECT_NE(result.find(tail), std::string::npos) << result;
            } else {
                EXPECT_EQ(result, c.result);
            }
        }
    }
};

// Separates two kinds of bad call: missing arguments and places off the map give nil, while a
// wrong type or one argument too many raises an error.
TEST_F(ScriptApiObjectsTest, ClassFunctionsFindUnitsAndTilesOrGiveNil) {
    // The string '2.7' passes as a number and is cut to 2. Unit 7 stands at (2, 5) without health,
    // so that tile answers nil just like the empty one at (0, 0). Unit.getUnitById(1), with a dot,
    // puts the 1 where the class belongs and fails at argument #1.
    expectResults({
        {"return Unit:getUnitById()", "nil"},
        {"return Unit:getUnitById(99)", "nil"},
        {"return Unit:getUnitById(1):getId()", "1"},
        {"return Unit:getUnitById('2.7'):getId()", "2"},
        {"return HexTile:getTileAt()", "nil"},
        {"return HexTile:getTileAt(3)", "nil"},
        {"return HexTile:getTileAt(30, 4)", "nil"},
        {"local t = HexTile:getTileAt(3, 4) return t:getMapPositionX() .. ',' .. t:getMapPositionY()", "3,4"},
        {"return Unit:getUnitAt(1, 1):getId()", "1"},
        {"return Unit:getUnitAt(2, 5)", "nil"},
        {"return Unit:getUnitAt(0, 0)", "nil"},
        {"return Unit:getUnitAt(-1)", "nil"},
        {"return Unit:getUnitAt(99, 99)", "nil"},
        {"return Unit.getUnitById(1)", "error: error in function 'Unit.getUnitById()'.\n     argument #1 is 'number'"},
        {"return Unit:getUnitAt(1, 1, 1)", "error: error in function 'Unit.getUnitAt()'.\n     argument #4 is 'number'; "
                                           "'[no object]' expected."},
        {"return HexTile:getTileAt(1, 'x')", "error: error in function 'HexTile.getTileAt()'.\n     argument #3 is "
                                            "'string'; 'number' expected."},
    });
}

// Sets values outside the allowed range and reads them back to find the limits.
TEST_F(ScriptApiObjectsTest, UnitValuesAreReadAndSetWithinTheirLimits) {
    // The first chunk sets the globals that the later ones use. Health 999 stops at 80, fuel 50 at
    // 30, ammunition 99 at 4 and supplies 99 at 10, while negative values become 0. The computer's
    // tank keeps its 4 rounds although the script sets 1. needSupplys is true for u because
    // earlier rows left it with 1 round and 30 health.
    expectResults({
        {"u = Unit:getUnitById(1) jp = Unit:getUnitById(2) truck = Unit:getUnitById(3) plane = Unit:getUnitById(4) "
         "return u:getTemplateId() .. ' ' .. truck:getTemplateId()",
         std::to_string(kTank) + " " + std::to_string(kTruck)},
        {"return u:getPlayerId() .. ' ' .. jp:getPlayerId() .. ' ' .. Unit:getUnitById(6):getPlayerId()",
         std::to_string(unit(1)->getPlayer()->getPlayerId()) + " " +
             std::to_string(unit(2)->getPlayer()->getPlayerId()) + " -1"},
        {"return jp:getX() .. ',' .. jp:getY() .. ' facing ' .. jp:getRotation() .. ' squad ' .. jp:getSquadId()",
         "3,3 facing 2 squad 4"},
        {"u:setHealth(999) return u:getHealth()", "80"},
        {"u:setHealth(30.9) return u:getHealth()", "30"},
        {"u:setActionPoints(-3) return u:getActionPoints()", "0"},
        {"u:setActionPoints(2) return u:getActionPoints()", "2"},
        {"truck:setFuel(50) return truck:getFuel()", "30"},
        {"truck:setFuel(-1) return truck:getFuel()", "0"},
        {"u:setAmmo(99) return u:getAmmo()", "4"},
        {"u:setAmmo(1) return u:getAmmo()", "1"},
        {"jp:setAmmo(1) return jp:getAmmo()", "4"},
        {"truck:setSupplyLoad(99) return truck:getSupplyLoad()", "10"},
        {"truck:setSupplyLoad(-4) return truck:getSupplyLoad()", "0"},
        {"plane:setPlaneTurns(7) return plane:getPlaneTurns()", "7"},
        {"return tostring(u:hasAttacksLeft()) .. ' ' .. tostring(truck:hasAttacksLeft())", "true false"},
        {"u:setAttacksPerTurn(0) truck:setAttacksPerTurn(3) return u:hasAttacksLeft()", "false"},
        {"u:setIsAttackable(false) u:setCanBeCaptured(false) return u:needSupplys()", "true"},
        {"local t = Unit:getUnitById(5) return t:getLoadedUnitAt(0):getTemplateId()", std::to_string(kTank)},
        {"local t = Unit:getUnitById(5) return tostring(t:getLoadedUnitAt(1)) .. tostring(t:getLoadedUnitAt(-1)) .. "
         "tostring(u:getLoadedUnitAt(0))",
         "nilnilnil"},
    });
    // The table's chunk only shows that these two setters ran, so their effect is read from the
    // unit itself.
    EXPECT_FALSE(unit(1)->isAttackable());
    EXPECT_FALSE(unit(1)->canBeCaptured());
    evalScript("plane:setMaxPlaneTurns(9)");
    // Read through the airplane component, as the script side is only given the setter here.
    EXPECT_EQ(unit(4)->getAirplaneComponent()->getMaxPlaneTurns(), 9);
}

// Lists which setters send kUnitPlacedTask to their unit and which change it silently.
TEST_F(ScriptApiObjectsTest, SettersTellTheUnitWithTaskTwentyTwo) {
    // The computer's tank is told of setAmmo even though its rounds stay as they are. The truck is
    // not told of setAttacksPerTurn, as it has no attacks to change.
    const struct {
        int32_t unitId;
        const char* code;
        bool told;
    } cases[] = {
        {1, "u:setHealth(10)", true},         {1, "u:setActionPoints(1)", true}, {3, "u:setFuel(5)", true},
        {1, "u:setAmmo(2)", true},            {2, "u:setAmmo(0)", true},         {3, "u:setSupplyLoad(1)", true},
        {4, "u:setPlaneTurns(2)", true},      {4, "u:setMaxPlaneTurns(2)", false}, {1, "u:setAttacksPerTurn(1)", true},
        {3, "u:setAttacksPerTurn(1)", false}, {1, "u:setCanBeCaptured(true)", false}, {1, "u:getHealth()", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.code);
        // Attached for one row and removed at its end. Several rows use the same unit, and a log
        // left in place would go on receiving the tasks of later rows.
        kmtest::ComponentTaskLog* log = kmtest::ComponentTaskLog::addTo(unit(test.unitId), {kUnitPlacedTask});
        // Binds u again for each row, because the code in the table always calls it u whichever
        // unit is meant.
        evalScript("u = Unit:getUnitById(" + std::to_string(test.unitId) + ")");
        EXPECT_EQ(evalScript(std::string(test.code) + " return 'ran'"), "ran");
        // Compares the whole list, so a setter that told its unit twice would fail as well.
        EXPECT_EQ(log->ids(), test.told ? std::vector<int32_t>{kUnitPlacedTask} : std::vector<int32_t>{});
        unit(test.unitId)->removeTaskHandler(log);
    }
}

// Uses mine 6, which has none of the attack, airplane and supply components. Each call must name
// the missing ability and not return a made-up 0.
TEST_F(ScriptApiObjectsTest, AComponentAUnitLacksIsAnErrorThatChangesNothing) {
    const struct {
        const char* call;
        const char* error;
    } cases[] = {
        {"getAmmo()", "invalid call 'Unit.getAmmo() on non-combat unit!'"},
        {"setAmmo(2)", "invalid call 'Unit.setAmmo() on non-combat unit!'"},
        {"getPlaneTurns()", "invalid call 'Unit.getPlaneTurns() on non-airplane unit!'"},
        {"setPlaneTurns(3)", "invalid call 'Unit.setPlaneTurns() on non-airplane unit!'"},
        {"setMaxPlaneTurns(3)", "invalid call 'Unit.setMaxPlaneTurns() on non-airplane unit!'"},
        {"getSupplyLoad()", "invalid call 'Unit.getSupplyLoad() on non-supply unit!'"},
        {"setSupplyLoad(3)", "invalid call 'Unit.setSupplyLoad() on non-supply unit!'"},
    };
    // One log for all rows is enough here, since it has to be empty when the loop ends.
    kmtest::ComponentTaskLog* log = kmtest::ComponentTaskLog::addTo(unit(6), {kUnitPlacedTask});
    for (const auto& test : cases) {
        SCOPED_TRACE(test.call);
        const std::string result = evalScript(std::string("Unit:getUnitById(6):") + test.call);
        EXPECT_NE(result.find(test.error), std::string::npos) << result;
        // These errors must differ from those for wrong argument types, which number the argument.
        EXPECT_EQ(result.find("argument #"), std::string::npos) << "a plain error";
    }
    EXPECT_TRUE(log->received.empty());
    unit(6)->removeTaskHandler(log);
}

// Calls with a dot and nil in first place reach the method without a unit. The answer must be an
// error that names the method, not a crash.
TEST_F(ScriptApiObjectsTest, EveryUnitMethodRefusesANilSelfByName) {
    const char* methods[] = {"getId", "getTemplateId", "getPlayerId", "getActionPoints", "setActionPoints", "getAmmo",
                             "setAmmo", "getFuel", "setFuel", "getHealth", "setHealth", "setFiringRange",
                             "getSquadId", "getSupplyLoad", "setSupplyLoad", "getPlaneTurns", "setPlaneTurns",
                             "setMaxPlaneTurns", "getX", "getY", "hasAttacksLeft", "setAttacksPerTurn",
                             "setIsAttackable", "setCanBeCaptured", "needSupplys", "getLoadedUnitAt", "getRotation"};
    // These methods need a number after self. Without one, the check of the arguments could answer
    // first and hide the message this test looks for.
    const std::vector<std::string> oneNumber = {"setActionPoints", "setAmmo", "setFuel", "setHealth", "setFiringRange",
                                                "setSupplyLoad", "setPlaneTurns", "setMaxPlaneTurns",
                                                "setAttacksPerTurn", "getLoadedUnitAt"};
    for (const char* method : methods) {
        SCOPED_TRACE(method);
        const bool takesNumber = std::find(oneNumber.begin(), oneNumber.end(), method) != oneNumber.end();
        const bool takesFlag = std::string(method) == "setIsAttackable" || std::string(method) == "setCanBeCaptured";
        // Builds for example "return Unit.setHealth(nil, 1)", or "return Unit.setIsAttackable(nil,
        // true)" for the two that take a flag.
        const std::string call = std::string("return Unit.") + method + "(nil" + (takesNumber ? ", 1" : "") +
                                 (takesFlag ? ", true" : "") + ")";
        const std::string result = evalScript(call);
        EXPECT_NE(result.find(std::string("invalid 'self' in function 'Unit.") + method + "()'"), std::string::npos)
            << result;
    }
    // A nil self and a self of another class fail differently: nil passes the type check and is
    // reported as invalid, while a HexTile is rejected as argument #1. OrderMessageData appears in
    // messages under the name Order.
    expectResults({
        {"return Unit:getUnitById(1):getId(1)", "error: error in function 'Unit.getId()'.\n     argument #2 is "
                                                "'number'; '[no object]' expected."},
        {"return Unit:getUnitById(1):setHealth()", "error: error in function 'Unit.setHealth()'.\n     argument #2 is "
                                                   "'[no object]'; 'number' expected."},
        {"return Unit.getId(HexTile:getTileAt(1, 1))", "error: error in function 'Unit.getId()'.\n     argument #1 is "
                                                       "'HexTile'; 'Unit' expected."},
        {"return HexTile.getMapPositionX(nil)", "error: invalid 'self' in function 'HexTile.getMapPositionX'"},
        {"return HexTile:getTileAt(1, 1):getMapPositionY(2)",
         "error: error in function 'HexTile.getMapPositonY()'.\n     argument #2"},
        {"return OrderMessageData.getOrderId(nil)", "error: invalid 'self' in function 'Order.getOrderId()'"},
    });
}

// Follows a unit that a Lua global still refers to after its destruction: readable during the
// trigger, refused once the battle has released it.
TEST_F(ScriptApiObjectsTest, AUnitKeptByTheScriptIsRefusedOnceTheBattleHasLetItGo) {
    // Watches unit 2 and calls the script's gone function, which logs the id and the owner.
    TriggerManager::sharedInstance()->push(
        new TriggerData(kUnitDestroyedTrigger, -1, -1, 2, -1, -1, -1, "gone", "", false));
    // Both are globals, so Lua holds on to them across the destruction and the frames that follow.
    evalScript("kept = Unit:getUnitById(2) cargo = Unit:getUnitById(5):getLoadedUnitAt(0)");
    UnitFactory::sharedInstance()->destroyUnit(unit(2));
    // Read straight after destroyUnit with no frame in between, so the callback has to have run
    // inside that call, while id and owner could still be read.
    EXPECT_EQ(said(), "gone 2 of " + std::to_string(static_cast<Player*>(battle->getPlayers()->objectAtIndex(1))->getPlayerId()))
        << "the destroyed trigger still reads the unit";
    // Gives the battle frames enough to let go of the destroyed unit. Only after that must the
    // kept reference be refused, with the same error as a nil self.
    runFrames(120);
    for (const char* call : {"getId", "getAmmo", "getHealth", "getX"}) {
        SCOPED_TRACE(call);
        const std::string result = evalScript(std::string("return kept:") + call + "()");
        EXPECT_NE(result.find(std::string("invalid 'self' in function 'Unit.") + call + "()'"), std::string::npos)
            << result;
    }
    // The tank in the hold stands on no tile, yet it has to stay usable; being off the map is not
    // the same as being gone.
    EXPECT_EQ(evalScript("return cargo:getTemplateId()"), std::to_string(kTank)) << "a loaded unit is still in play";
}

// The range is set through one unit but kept for its template, so a change by the player's tank
// also reaches the computer's.
TEST_F(ScriptApiObjectsTest, AFiringRangeGoesToEveryUnitOfTheTemplateForThisBattleOnly) {
    // Ranges carry over from row to row. They start at 1 and 4; the first call makes the first
    // attack 6, index 1 then takes the second to 5 and to 3, and so on. told refers to unit 1
    // only, which is why the truck's row expects false.
    const struct {
        const char* call;
        int32_t firstRange;
        int32_t secondRange;
        bool told;
    } cases[] = {
        {"u:setFiringRange(6)", 6, 4, true},
        {"u:setFiringRange(1, 0)", 6, 4, true},      // not above the minimum: kept, still told
        {"u:setFiringRange(3, 5)", 6, 4, false},     // no such attack
        {"u:setFiringRange(3, -1)", 6, 4, false},
        {"u:setFiringRange(5, 1)", 6, 5, true},
        {"u:setFiringRange(3, '1')", 6, 3, true},    // a numeric string is a number
        {"u:setFiringRange(7, 'x', 9)", 7, 3, true}, // not a number: the first attack; more is ignored
        {"u:setFiringRange(2.9, 1)", 7, 3, true},    // 2 is not above the minimum 2
        {"Unit:getUnitById(3):setFiringRange(9)", 7, 3, false},
    };
    evalScript("u = Unit:getUnitById(1)");
    for (const auto& test : cases) {
        SCOPED_TRACE(test.call);
        kmtest::ComponentTaskLog* log = kmtest::ComponentTaskLog::addTo(unit(1), {kUnitPlacedTask});
        EXPECT_EQ(evalScript(std::string(test.call) + " return 'ran'"), "ran");
        // Unit 2 is checked too, although the script never calls it, since only that shows the
        // change belongs to the template.
        for (const int32_t id : {1, 2}) {
            const std::vector<AbstractAttack*> attacks = unit(id)->getAttackHandler()->getAttacks();
            // Fatal because the lines below index both attacks.
            ASSERT_EQ(attacks.size(), 2u);
            EXPECT_EQ(attacks[0]->getMaxRange(), test.firstRange) << id;
            EXPECT_EQ(attacks[1]->getMaxRange(), test.secondRange) << id;
        }
        EXPECT_EQ(!log->received.empty(), test.told);
        unit(1)->removeTaskHandler(log);
    }
    EXPECT_NE(evalScript("u:setFiringRange()").find("argument #2 is '[no object]'; 'number' expected."), std::string::npos);

    // Leaves the first battle and builds the same level again. Units are looked up anew
    // afterwards, as those of the old battle can no longer be used.
    nextBattle();
    startBattle();
    const std::vector<AbstractAttack*> attacks = unit(1)->getAttackHandler()->getAttacks();
    EXPECT_EQ(attacks[0]->getMaxRange(), 1) << "the next battle starts from the template";
    EXPECT_EQ(attacks[1]->getMaxRange(), 4);
}

// The order data is made in C++ and handed to Lua, so no unit has to carry out an order for this
// test.
TEST_F(ScriptApiObjectsTest, OrderDataAnswersWithNumbersAndBooleans) {
    std::vector<std::string> steps;
    // The last argument is the type that getOrderType reports: 3 for this order and 0 for the
    // other.
    kmtest::ScriptedOrder* withErrors = kmtest::ScriptedOrder::create(&steps, "a", 3);
    withErrors->addError(5);
    withErrors->addError(0);
    withErrors->addError(2);
    kmtest::ScriptedOrder* clean = kmtest::ScriptedOrder::create(&steps, "b", 0);
    // The first pair spells out its type because the second is a bare braced list and takes its
    // type from the first. It also turns the ScriptedOrder pointers into the Order pointers that
    // create receives.
    for (const auto& [name, order] : {std::pair<const char*, Order*>{"full", withErrors}, {"empty", clean}}) {
        // Leaves the wrapped object on top of the Lua stack; lua_setglobal then pops it and makes
        // it reachable as full or empty, so the stack ends as it began.
        gannet::gnLuaPushObject(state(), OrderMessageData::create(order), "OrderMessageData");
        lua_setglobal(state(), name);
    }
    // getErrorCount answers a boolean and not a number: true for the order with three errors,
    // false for the one with none. getError without an argument is false even on the order with
    // errors, where getError(0) is true, so a missing argument is not read as 0.
    expectResults({
        {"return full:getOrderType() .. ' ' .. empty:getOrderType()", "3 0"},
        {"return full:getOrderId() == " + std::to_string(withErrors->getOrderId()), "true"},
        {"return tostring(full:getIsCompleted())", "false"},
        {"return tostring(full:getErrorCount()) .. ' ' .. tostring(empty:getErrorCount())", "true false"},
        {"return tostring(full:getError(0)) .. tostring(full:getError(1)) .. tostring(full:getError(2))",
         "truefalsetrue"},
        {"return tostring(full:getError()) .. tostring(full:getError(3)) .. tostring(empty:getError(0))",
         "falsefalsefalse"},
        {"return full:getError(0, 1)", "error: error in function 'Order.getError()'.\n     argument #3"},
        {"return full:getOrderType(1)", "error: error in function 'Order.getOrderType()'."},
    });
}

} // namespace
