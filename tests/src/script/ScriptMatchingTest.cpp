/*
 * Checks which trigger records answer which messages, in what order, and with what arguments their
 * Lua callbacks run. A table row replaces the trigger list, sends made-up messages straight to the
 * script manager and compares the text that the callbacks logged in Lua. Reading that log empties
 * it, so one row does not see what another wrote, but the units of a test's battle are shared by
 * its rows. Small C functions registered as Lua globals let a callback add, remove or dispatch
 * while a pass over the records is still running. They go into the Lua state of the manager's
 * engine, so the battle has to be running before they are registered.
 */
#include "src/script/ScriptManager.h"

#include "gannet/base/GNArray.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/script_support/lua/GNLuaEngine.h"
#include "src/hud/NotificationManager.h"
#include "src/object/AiCallbackMessage.h"
#include "src/object/AoeCombatMessage.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/ITaskHandler.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/object/UnitMessage.h"
#include "src/map/HexMap.h"
#include "src/players/Order.h"
#include "src/players/OrderMessageData.h"
#include "src/players/Player.h"
#include "src/scenes/TurnHandler.h"
#include "src/script/TriggerManager.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "support/BattleFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// Every callback logs its name and arguments (objects as "obj", nil as "nil"); "said()" reads the log.
// Test hooks stand in for the script API: add, remove and dispatch from inside a callback.
constexpr const char* kScript = R"(
require "lua.shared"
said_list = {}
local function show(v)
  if type(v) == "userdata" then return "obj" elseif v == nil then return "nil" else return tostring(v) end
end
function log(name, ...)
  local parts = {name}
  for i = 1, select("#", ...) do parts[#parts + 1] = show((select(i, ...))) end
  said_list[#said_list + 1] = table.concat(parts, " ")
end
function said() local text = table.concat(said_list, "|") said_list = {} return text end
for _, name in ipairs({"a", "b", "c", "d", "e"}) do _G[name] = function(...) log(name, ...) end end
function removeOwn() log("removeOwn") removeTrigger("own") end
function removeAll() log("removeAll") removeAllTriggers() end
function readd() log("readd") removeTrigger("x") addTrigger(4, "e", "x") end
function nest() log("nest") dispatch(113, 0, 0) end
)";

// Serves addTrigger(type, callback, name) in Lua. The six filters are -1, so the new record
// matches by its type alone: addTrigger(4, "e", "x") gives a type 4 record named x that calls e.
// Both texts have to be passed, because lua_tostring yields a null pointer for a missing argument.
int addTriggerHook(lua_State* L) {
    TriggerManager::sharedInstance()->push(new TriggerData(static_cast<int>(lua_tonumber(L, 1)), -1, -1, -1, -1, -1, -1,
                                                           lua_tostring(L, 2), lua_tostring(L, 3), false));
    // Zero tells Lua that the function leaves no results on the stack.
    return 0;
}

// Removes by record name, not by callback name. Records may share a name, and then they go
// together, which the "own" case below relies on.
int removeTriggerHook(lua_State* L) {
    TriggerManager::sharedInstance()->removeTrigger(lua_tostring(L, 1));
    return 0;
}

int removeAllTriggersHook(lua_State*) {
    TriggerManager::sharedInstance()->removeAllTriggers();
    return 0;
}

// Dispatches before it returns, so a callback that calls it starts a second pass over the records
// inside the first. Lua numbers are cast to whole ids and parameters.
int dispatchHook(lua_State* L) {
    dispatchMessageNow(static_cast<int32_t>(lua_tonumber(L, 1)), static_cast<int32_t>(lua_tonumber(L, 2)),
                       static_cast<int32_t>(lua_tonumber(L, 3)));
    return 0;
}

// Logs "stop" in the script when a unit is told to stop.
class StopLog : public ITaskHandler {
public:
    // Writes to the same Lua log as the callbacks, so the place of "stop" in the text shows
    // whether the unit was stopped before or after a callback ran.
    void handleTask(TaskData* task) override {
        if (task->getId() == kStopMoveTask) {
            kmtest::evalLua(ScriptManager::sharedInstance()->getEngine()->getLuaStack()->getLuaState(), "log('stop')");
        }
    }
    int32_t getPriority() const override { return 0; }
};

// The parameters not given are -1.
TriggerData record(int type, const std::string& callback, std::vector<int> params = {}, bool stops = false,
                   const std::string& name = "") {
    // A short list leaves the filters behind it open: {-1, kShip} becomes -1, kShip, -1, -1, -1,
    // -1. More than six values would be cut to six.
    params.resize(6, -1);
    // The constructor takes the name before the stop flag, the other way round from this helper.
    return TriggerData(type, params[0], params[1], params[2], params[3], params[4], params[5], callback, name, stops);
}

// Gives the tests one running battle with units of both players and of none, so that a filter on
// player, template or unit can be made to pass or fail at will.
class ScriptMatchingTest : public kmtest::BattleFixture {
protected:
    // US tank 1 at (1, 1) in squad 2, JP tank 2 at (3, 3) in squad 4, a neutral ship 3, a JP mine 4, an
    // ownerless mine 5 and a US transporter 6 with a tank loaded.
    void SetUp() override {
        BattleFixture::SetUp();
        kmtest::BattleLevel level;
        level.extra = R"("scriptName": "match.lua", )";
        level.units = R"([
          {"column": 1, "row": 1, "templateId": "tank", "ownerIndex": 0, "unitId": 1, "placementValue": -1, "squadId": 2},
          {"column": 3, "row": 3, "templateId": "tank", "ownerIndex": 1, "unitId": 2, "placementValue": -1, "squadId": 4},
          {"column": 5, "row": 2, "templateId": "ship", "ownerIndex": -1, "unitId": 3, "placementValue": -1},
          {"column": 6, "row": 4, "templateId": "mine", "ownerIndex": 1, "unitId": 4, "placementValue": -1},
          {"column": 2, "row": 5, "templateId": "mine", "ownerIndex": -1, "unitId": 5, "placementValue": -1},
          {"column": 0, "row": 3, "templateId": "transporter", "ownerIndex": 0, "unitId": 6, "placementValue": "tank"}])";
        loadBattleLevels({level});
        // Both script files are written before the battle is made: the level names match.lua,
        // whose first line requires the shared one.
        writeMissionScript("match.lua", kScript);
        // Its require installs the script types, so that units reach the callbacks as objects.
        writeMissionScript("shared.lua", "return {}\n");
        // A fatal failure in SetUp keeps the test body from running, so the tests may rely on the
        // battle being there.
        ASSERT_NE(newBattle(1, setupOf(GameSetup::kLocalMultiplayer)), nullptr);
        runBattle();
        lua_State* L = ScriptManager::sharedInstance()->getEngine()->getLuaStack()->getLuaState();
        // The callbacks look these globals up when they are called, so they can be set after the
        // script defining the callbacks has loaded.
        lua_register(L, "addTrigger", addTriggerHook);
        lua_register(L, "removeTrigger", removeTriggerHook);
        lua_register(L, "removeAllTriggers", removeAllTriggersHook);
        lua_register(L, "dispatch", dispatchHook);
        // Empties the log of whatever the start of the battle left in it, so the first case begins
        // with nothing said.
        evalScript("said()");
        us = player(0)->getPlayerId();
        jp = player(1)->getPlayerId();
        // The loaded tank has no unitId in the level, so it is reached through its transporter.
        cargo = Unit::getUnitById(6)->getTransportComponent()->getLoadedUnits().at(0);
    }

    // Index 0 is the US player and 1 the JP player, matching ownerIndex in the level. The array
    // holds base objects and the cast is unchecked.
    Player* player(uint32_t index) const { return static_cast<Player*>(battle->getPlayers()->objectAtIndex(index)); }
    static Unit* unit(int32_t id) { return Unit::getUnitById(id); }

    // Pushes heap copies, so the caller's vector stays untouched. The order is kept, and the
    // expected texts depend on it: matching records run in list order.
    static void setTriggers(const std::vector<TriggerData>& triggers) {
        TriggerManager::sharedInstance()->removeAllTriggers();
        for (const TriggerData& trigger : triggers) {
            TriggerManager::sharedInstance()->push(new TriggerData(trigger));
        }
    }

    // Straight to the script manager: the messages here are made up, and the game's other receivers would
    // act on them.
    static void send(Message&& message) { ScriptManager::sharedInstance()->onGameEvent(&message); }
    // Sends a plain message that carries two numbers and no unit or player.
    static void deliver(int32_t id, int32_t param1 = 0, int32_t param2 = 0) { send(Message(id, param1, param2)); }

    // Lists the callbacks of the records still held, in list order, to show what a pass has left
    // in place.
    static std::vector<std::string> callbacksLeft() {
        std::vector<std::string> names;
        for (const TriggerData* trigger : TriggerManager::sharedInstance()->getTriggers()) {
            names.push_back(trigger->callbackName);
        }
        return names;
    }

    // One row: the records, what to send, and the whole log expected afterwards with its entries
    // joined by "|". An empty text means that no callback may run.
    struct Case {
        std::string name;
        std::vector<TriggerData> triggers;
        std::function<void()> sendMessage;
        std::string said;
    };

    // Only the triggers and the log start afresh for a row; a unit changed by one row stays
    // changed for the next. A mismatch does not end the loop, so the later rows still report.
    void runCases(const std::vector<Case>& cases) {
        for (const Case& test : cases) {
            SCOPED_TRACE(test.name);
            setTriggers(test.triggers);
            test.sendMessage();
            EXPECT_EQ(evalScript("return said()"), test.said);
        }
    }

    // The turn and the round as a callback receives them after the player id, joined by a space.
    std::string turnArguments() const {
        TurnHandler* turns = battle->getTurnHandler();
        return std::to_string(turns->getCurrentTurn()) + " " + std::to_string(turns->getCurrentRound());
    }

    // The ids are read in SetUp because -1 in a filter means any player; a test that used the
    // initial value would match too much.
    int32_t us = -1;
    int32_t jp = -1;
    Unit* cargo = nullptr;
};

// Turn records filter on player, turn and round in that order. In the first row player 0 is the US
// player, so "a" passes, "b" wants the other player and "c" is of the type for a turn's end.
TEST_F(ScriptMatchingTest, TurnAndGameMessagesFireTheirTypesWithTheirArguments) {
    // Read once for the whole table: messages given straight to the script manager do not move the
    // turn on.
    const std::string turn = turnArguments();
    const std::string usText = std::to_string(us);
    runCases({
        {"6 fires TurnStart (player, turn, round)", {record(4, "a", {us, -1, -1}), record(4, "b", {jp, -1, -1}), record(5, "c")},
         [&] { send(PlayerMessage(6, 0, 0, player(0))); }, "a " + usText + " " + turn},
        {"a turn filter", {record(4, "a", {-1, 99, -1}), record(4, "b", {-1, -1, 99})},
         [&] { send(PlayerMessage(6, 0, 0, player(0))); }, ""},
        {"9 fires TurnEnd", {record(4, "a"), record(5, "b")}, [&] { send(PlayerMessage(9, 0, 0, player(0))); },
         "b " + usText + " " + turn},
        {"1 with parameter 1 fires GameResume", {record(19, "a"), record(6, "b")}, [] { deliver(1, 1, 0); }, "a"},
        {"1 with parameter 0 fires nothing", {record(19, "a")}, [] { deliver(1, 0, 0); }, ""},
        {"controller messages", {record(20, "a"), record(21, "b"), record(22, "c", {8}), record(23, "d", {-1})},
         [] {
             // 112 and 113 hand over no arguments, 114 and 115 their first parameter. The record
             // for 114 wants 8, so the message with 9 goes unanswered, while 115 with 3 passes the
             // open filter.
             deliver(112);
             deliver(113);
             deliver(114, 8);
             deliver(114, 9);
             deliver(115, 3);
         },
         "a|b|c 8|d 3"},
        {"controller tiles", {record(24, "a", {2, 3}), record(25, "b", {-1, 4})},
         [] {
             // Column and row are filtered separately: (2, 4) fails the record for (2, 3) on its
             // row, and (7, 4) passes {-1, 4} because the column is open.
             deliver(116, 2, 3);
             deliver(116, 2, 4);
             deliver(117, 7, 4);
         },
         "a 2 3|b 7 4"},
        {"tile selection with the active player", {record(13, "a", {1, 2, us}), record(14, "b", {1, 2, jp}), record(37, "c")},
         [] {
             // The messages carry only a tile; the player filter and the third argument come from
             // the active player, here the US one. The record for 19 wants the JP player and so
             // stays silent.
             deliver(18, 1, 2);
             deliver(19, 1, 2);
             deliver(23, 4, 5);
         },
         "a 1 2 " + usText + "|c 4 5 " + usText},
        {"a squad destroyed", {record(35, "a", {4}), record(35, "b", {5})}, [] { deliver(133, 4); }, "a 4"},
        {"an unknown order defends with -1", {record(33, "a"), record(34, "b")},
         [] {
             // No order has the id 77 or 78, so the four values that would describe the order are
             // all -1 and the callback still runs.
             deliver(129, 4, 77);
             deliver(130, 5, 78);
         },
         "a 4 -1 -1 -1 -1|b 5 -1 -1 -1 -1"},
    });
}

// The filters are player, template and unit id, and all that are given must hold. For US tank 1,
// "a" passes on the player and "c" on template and id, while "b" fails on the player and "d" on
// the template. Without a unit in the message the filters are not applied at all. The loaded
// tank's message fires nothing even for an open record.
TEST_F(ScriptMatchingTest, UnitMessagesFilterByPlayerTemplateAndUnit) {
    const std::string usText = std::to_string(us);
    runCases({
        {"a unit filter",
         {record(7, "a", {us, -1, -1}), record(7, "b", {jp, -1, -1}), record(7, "c", {-1, kTank, 1}), record(7, "d", {-1, kShip})},
         [] { send(UnitMessage(13, 0, 0, unit(1))); }, "a obj|c obj"},
        {"15 selects, 16 and 14 deselect", {record(7, "a"), record(8, "b")},
         [] {
             // One message selects and two different ones deselect, so the type 8 record runs
             // twice.
             send(UnitMessage(15, 0, 0, unit(2)));
             send(UnitMessage(16, 0, 0, unit(2)));
             send(UnitMessage(14, 0, 0, unit(2)));
         },
         "a obj|b obj|b obj"},
        {"a neutral unit matches only -1", {record(39, "a", {-1, -1, 3}), record(39, "b", {us}), record(39, "c", {-1})},
         [] { send(UnitMessage(46, 0, 0, unit(3))); }, "a obj|c obj"},
        {"27 destroys", {record(1, "a", {jp})}, [] { send(UnitMessage(27, 0, 0, unit(2))); }, "a obj"},
        {"27 with parameter 1 fires nothing", {record(1, "a")}, [] { send(UnitMessage(27, 1, 0, unit(2))); }, ""},
        {"a unit inside a transporter fires nothing", {record(1, "a")}, [this] { send(UnitMessage(27, 0, 0, cargo)); }, ""},
        {"a purchase with and without a unit", {record(32, "a", {jp}), record(32, "b", {-1})},
         [] {
             // Unit 1 is a US unit, so only the open record answers the first purchase. The second
             // has no unit to compare, so the record for the JP player runs as well, with nil.
             send(UnitMessage(17, 0, 0, unit(1)));
             send(UnitMessage(17, 0, 0, nullptr));
         },
         "b obj|a nil|b nil"},
        {"a unit created", {record(38, "a", {us, kTank}), record(38, "b", {us, kShip})},
         [] { send(UnitMessage(24, 0, 0, unit(1))); }, "a obj"},
        {"a rotation by unit id", {record(36, "a", {2}), record(36, "b", {1})},
         [] {
             // The message's parameters are 0, so the 4 that reaches the callback is read from the
             // unit. The first filter of this type is the unit id, not the player.
             unit(2)->setFacing(4);
             send(UnitMessage(65, 0, 0, unit(2)));
         },
         "a 4"},
        {"instant supply", {record(10, "a", {-1, -1, 2})}, [] { send(UnitMessage(92, 0, 0, unit(2))); }, "a obj"},
        {"a sonar contact gives the detecting id", {record(27, "a", {jp}), record(27, "b", {us})},
         [] { send(UnitMessage(122, 9, 0, unit(2))); }, "a 9"},
        {"a transformation", {record(40, "a", {jp, kTank, 8}), record(40, "b", {jp, kTank, 9})},
         [] { send(UnitMessage(139, 0, 8, unit(2))); }, "a obj"},
        {"a button without a unit fires every record of its type",
         {record(11, "a", {us, kShip, 5, 3}), record(11, "b", {-1, -1, -1, 7}), record(12, "c")},
         [] { send(UnitMessage(69, 3, 0, nullptr)); }, "a 3 nil|b 3 nil"},
        {"a button with a unit", {record(11, "a", {us, -1, -1, 3}), record(11, "b", {us, -1, -1, 4}), record(12, "c", {-1, -1, -1, 4})},
         [] {
             // The fourth filter is the button number: 3 passes "a" and fails "b", which wants 4.
             // In the row above, without a unit, even the record wanting button 7 ran for button
             // 3.
             send(UnitMessage(69, 3, 0, unit(1)));
             send(UnitMessage(70, 4, 0, unit(1)));
         },
         "a 3 obj|c 4 obj"},
    });
}

// The filters of most types look at the second unit of the pair: a capture of JP tank 2 by US tank
// 1 runs the record for the JP player. Attacks differ. There the player filter looks at the
// attacker only, while template and unit id may fit the attacker or a unit hit: {us, kShip}
// answers US tank 1 hitting ship 3. Unit 6, passed last in the area message, does not count as
// hit. The callback gets 1 for an area attack and 0 otherwise, and the number of units hit ends
// its arguments.
TEST_F(ScriptMatchingTest, InteractionsFilterOnTheOtherUnit) {
    runCases({
        {"a capture with value 0 fires nothing", {record(2, "a")}, [] { send(UnitInteractionMessage(51, unit(1), unit(2), 0)); }, ""},
        {"a capture with value 1", {record(2, "a", {jp}), record(2, "b", {us})},
         [] { send(UnitInteractionMessage(51, unit(1), unit(2), 1)); }, "a obj obj"},
        {"supply, occupation, unloading, bunkers",
         {record(9, "a", {-1, -1, 2}), record(3, "b"), record(16, "c"), record(26, "d", {jp})},
         [] {
             // Five messages go out and four callbacks are expected, so at least one of them finds
             // no record in this list.
             send(UnitInteractionMessage(48, unit(1), unit(2), 0));
             send(UnitInteractionMessage(49, unit(1), unit(1), 0));
             send(UnitInteractionMessage(53, unit(1), unit(2), 0));
             send(UnitInteractionMessage(55, unit(6), unit(2), 0));
             send(UnitInteractionMessage(119, unit(1), unit(2), 0));
         },
         "a obj obj|b obj obj|c obj obj|d obj obj"},
        {"a sighting tells whether the value was 1", {record(18, "a", {jp})},
         [] {
             // The third argument is 1 only for the value 1, so 5 arrives as 0. In the last
             // message the unit seen is the US tank, which the JP filter turns away.
             send(UnitInteractionMessage(30, unit(1), unit(2), 1));
             send(UnitInteractionMessage(30, unit(1), unit(2), 5));
             send(UnitInteractionMessage(30, unit(2), unit(1), 1));
         },
         "a obj obj 1|a obj obj 0"},
        {"an attack names attacker or target", {record(15, "a", {us, kTank, 2}), record(15, "b", {jp}), record(15, "c", {-1, kShip})},
         [] { send(UnitInteractionMessage(38, unit(1), unit(2), 0)); }, "a obj 0 obj obj 0"},
        {"an area attack names attacker or any unit hit",
         {record(15, "a", {us, kShip}), record(15, "b", {-1, -1, 2}), record(15, "c", {-1, -1, 6})},
         [] { send(AoeCombatMessage(40, unit(1), {unit(3), unit(2)}, unit(6))); }, "a obj 1 obj obj 2|b obj 1 obj obj 2"},
        {"an ownerless attacker fails a player filter", {record(15, "a", {us}), record(15, "b")},
         [] { send(UnitInteractionMessage(38, unit(3), unit(1), 0)); }, "b obj 0 obj obj 0"},
    });
}

// Mines and orders reach the callbacks as plain numbers, not as objects, so the expected texts
// spell out tiles and ids.
TEST_F(ScriptMatchingTest, MinesAndTheComputerReportTheirOwnValues) {
    // The messages below name the orders by id alone, so the test holds a reference to both until
    // it ends.
    gannet::GNRetained<Order> defending = Order::createOrder(HexMap::currentMap->getTileAt(4, 5), -1, 3, false, 2);
    gannet::GNRetained<Order> guarding = Order::createOrder(HexMap::currentMap->getTileAt(4, 5), 2, 1, false, 2);
    ASSERT_TRUE(defending && guarding);
    OrderMessageData* planned = OrderMessageData::create(defending.get());
    // Message data that exists but holds no order, as distinct from a message with no data at all.
    OrderMessageData* none = OrderMessageData::create(nullptr);
    const std::string defendingId = std::to_string(defending->getOrderId());
    // A mine's filters are player, unit id and template. Placing reports the mine's tile and id:
    // mine 5 at (2, 5) gives "2 5 5". Disarming adds the other unit, "6 4 1" for mine 4 at (6, 4)
    // and tank 1. Setting off gives the tank's tile, the tank and then the mine: "1 1 1 4". The
    // player compared is the mine's owner in each case, whichever place the mine has in the
    // message.
    runCases({
        {"an ownerless mine has player -1", {record(29, "a", {-1, 5, kMine}), record(29, "b", {us})},
         [] { send(UnitMessage(124, 0, 0, unit(5))); }, "a 2 5 5"},
        {"a mine disarmed", {record(28, "a", {jp}), record(28, "b", {us})},
         [] { send(UnitInteractionMessage(123, unit(1), unit(4), 0)); }, "a 6 4 1"},
        {"a mine set off", {record(30, "a", {jp, 4, kMine}), record(30, "b", {jp, 5})},
         [] { send(UnitInteractionMessage(127, unit(4), unit(1), 0)); }, "a 1 1 1 4"},
        {"the computer's steps", {record(31, "a", {1}), record(31, "b", {0})},
         [&] {
             // 126 passes the filter 1 and 128 the filter 0. Missing data reaches the callback as
             // nil, but data without an order fires nothing, so the message with 6 leaves no
             // entry. The unit list arrives as an object even when it is empty.
             send(AiCallbackMessage(126, 4, planned, {unit(1), nullptr}));
             send(AiCallbackMessage(128, 5, nullptr, {}));
             send(AiCallbackMessage(128, 6, none, {}));
         },
         "a 4 obj obj|b 5 nil obj"},
        {"a defend order's tile only without a unit", {record(33, "a"), record(34, "b")},
         [&] {
             // The first order has no unit, so its tile (4, 5) is given, then its 3. The second
             // belongs to unit 2, so the tile becomes -1 -1 and its 1 follows.
             deliver(129, 4, defending->getOrderId());
             deliver(130, 5, guarding->getOrderId());
         },
         "a 4 -1 4 5 3|b 5 2 -1 -1 1"},
    });
}

// A record for entering filters on column, row, player, template and unit id; the one for having
// moved has the squad in fourth place. Tank 1 in squad 2 therefore passes "b" and fails "d", which
// wants squad 3. Both types stop the unit once per record that asks for it, just before that
// record's callback. The tile comes from the unit: 108 with 4 and 4 still reports (1, 1).
TEST_F(ScriptMatchingTest, EnteringATileStopsTheUnitFirstWhenTheRecordSaysSo) {
    StopLog stops;
    unit(1)->subscribeTask(kStopMoveTask, &stops);
    unit(3)->subscribeTask(kStopMoveTask, &stops);
    const std::string usText = std::to_string(us);
    runCases({
        {"EnterTile then MovedToTile, each stopping",
         {record(0, "a", {1, 1, us, kTank, 1}, true), record(17, "b", {1, 1, us, 2}, true), record(0, "c", {1, 1, jp}),
          record(17, "d", {1, 1, -1, 3})},
         [] { send(UnitMessage(45, 0, 0, unit(1))); }, "stop|a 1 1 " + usText + " 0 1|stop|b 1 1 2 1"},
        {"108 does the same", {record(0, "a")}, [] { send(UnitMessage(108, 4, 4, unit(1))); }, "a 1 1 " + usText + " 0 1"},
        {"a neutral unit has player -1", {record(0, "a", {-1, -1, -1}), record(0, "b", {-1, -1, us})},
         [] { send(UnitMessage(45, 0, 0, unit(3))); }, "a 5 2 -1 1 3"},
        {"a sighting stops the unit that sees", {record(18, "a", {-1, -1, 3}, true)},
         [] { send(UnitInteractionMessage(30, unit(1), unit(3), 1)); }, "stop|a obj obj 1"},
    });
    // The handler lives on this function's stack, so the units must let go of it before the test
    // returns.
    unit(1)->removeTaskHandler(&stops);
    unit(3)->removeTaskHandler(&stops);
}

TEST_F(ScriptMatchingTest, NothingFiresDuringAReplayOrWhileANotificationShowsAButtonPress) {
    setTriggers({record(22, "a"), record(23, "b"), record(1, "c"), record(4, "d")});
    NotificationManager::sharedInstance()->setOverlay(gannet::GNNode::create());
    // Both numbers match a record, but only 115 gets through while the notification is up.
    deliver(114, 1);
    deliver(115, 1);
    // Taken down before the replay starts, so the silence checked below can come from the replay
    // alone.
    NotificationManager::sharedInstance()->removeOverlay();
    EXPECT_EQ(evalScript("return said()"), "b 1");

    startLastingReplay(player(1), player(0), 1, 2);
    // Without this the empty log at the end could also mean that no replay had begun.
    ASSERT_TRUE(ActionRecorder::isReplaying());
    // The three messages match "c", "d" and "b" in turn, so each would be heard outside a replay.
    send(UnitMessage(27, 0, 0, unit(2)));
    send(PlayerMessage(6, 0, 0, player(0)));
    deliver(115, 1);
    EXPECT_EQ(evalScript("return said()"), "");
}

// A pass must cope with its list changing under it: a record removed by an earlier callback may
// not run any more, even in the pass already under way.
TEST_F(ScriptMatchingTest, CallbacksThatRemoveStopTheLaterRecordsOfTheirPass) {
    runCases({
        {"its own trigger", {record(20, "a"), record(20, "removeOwn", {}, false, "own"), record(20, "b", {}, false, "own"), record(20, "c")},
         [] {
             // The first pass runs "a" and removeOwn, which takes away both records named "own";
             // "b" is skipped and "c" still runs. The second pass finds "a" and "c" alone.
             deliver(112);
             deliver(112);
         },
         "a|removeOwn|c|a|c"},
        {"all triggers", {record(20, "a"), record(20, "removeAll"), record(20, "b")},
         [] {
             // The second message finds an empty list, so nothing is added to the two entries of
             // the first.
             deliver(112);
             deliver(112);
         },
         "a|removeAll"},
        {"a name removed and added again", {record(4, "a", {}, false, "x"), record(20, "readd")}, [] { deliver(112); },
         "readd"},
        {"a nested pass", {record(20, "nest"), record(21, "a"), record(21, "b")}, [] { deliver(112); }, "nest|a|b"},
    });
    // The list is still that of the last row: a nested pass takes no records away by itself.
    EXPECT_EQ(callbacksLeft(), (std::vector<std::string>{"nest", "a", "b"}));
}

// Mixes changes to the list with passes over it for thousands of messages. By count: 3 adds "c3",
// 6 adds "c6", 10 removes "c3" again as 10 % 7 is 3, and 11 starts a nested pass. At 97 the list
// is cleared and two records are put back. The type 0 record is not among them, so entering a tile
// goes unanswered from then on.
TEST_F(ScriptMatchingTest, ASoakOfMessagesWhoseCallbacksAddRemoveAndNestLeavesNothingBehind) {
    evalScript(R"(
count = 0
function churn(...)
  count = count + 1
  if count % 3 == 0 then addTrigger(20, "churn", "c" .. (count % 7)) end
  if count % 5 == 0 then removeTrigger("c" .. (count % 7)) end
  if count % 11 == 0 then dispatch(113, 0, 0) end
  if count % 97 == 0 then removeAllTriggers() addTrigger(20, "churn", "base") addTrigger(21, "churn", "") end
end)");
    setTriggers({record(20, "churn", {}, false, "base"), record(21, "churn"), record(0, "churn")});
    for (int i = 0; i < 10000; ++i) {
        switch (i % 3) {
        case 0:
            deliver(112);
            break;
        case 1:
            deliver(113);
            break;
        default:
            // This branch is taken for i = 2, 5, 8 and so on, so the unit alternates between 1 and
            // 2.
            send(UnitMessage(45, 0, 0, unit(1 + i % 2)));
            break;
        }
    }
    // Shows that the callbacks ran at all; the two checks below would also pass if nothing had
    // happened.
    EXPECT_NE(evalScript("return count"), "0");
    // Adding happens at most on every third call, so the 96 calls before the first clearing add no
    // more than 32 records. A list that kept growing over the soak would pass 200.
    EXPECT_LT(TriggerManager::sharedInstance()->getTriggers().size(), 200u);
    for (const TriggerData* trigger : TriggerManager::sharedInstance()->getTriggers()) {
        // A record still flagged here would be one that a pass skipped but left in the list.
        EXPECT_FALSE(trigger->removed) << "no removal outlives its pass";
    }
}

} // namespace
