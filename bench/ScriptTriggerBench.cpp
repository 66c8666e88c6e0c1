// The script manager's matching of a unit's step (message 45) against its trigger list. A pass over N
// EnterTile records of which none fires is compared with a loop over N plain structs doing the same tests
// (goal: at most 2x, and linear in N up to 10,000). A pass in which 300 records (all -1) fire is compared
// with 300 protected calls of the same Lua function (goal: at most 3x). After the runs it prints the times
// against their floors and the ratios.
#include "gannet/base/GNPoolManager.h"
#include "gannet/platform/GNFileFolders.h"
#include "gannet/script_support/lua/GNLuaEngine.h"
#include "gannet/support/GNFileUtils.h"
#include "src/level/TriggerData.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/UnitMessage.h"
#include "src/players/Player.h"
#include "src/scenes/GameScene.h"
#include "src/script/ScriptManager.h"
#include "src/script/TriggerManager.h"
#include "src/units/Unit.h"

#include "tests/support/BattleLevels.h"

#include "support/MapFrames.h"
#include "support/ScriptedBattle.h"
#include "support/SideBySide.h"
#include "support/FloorRatio.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using kestrelmoor::ScriptManager;
using kmbench::ScriptedBattle;
using kestrelmoor::TriggerData;
using kestrelmoor::TriggerManager;
using kestrelmoor::Unit;

namespace {

constexpr int kFiringRecords = 300;

// The callback counts its calls; its traced form, put in its place for a check outside the timing, also
// keeps what it was given.
ScriptedBattle& scriptedBattle() {
    return kmbench::scriptedBattle("calls = 0\nfunction entered(column, row, player, template, id) "
                                   "calls = calls + 1 end\n"
                                   "function traced(column, row, player, template, id) calls = calls + 1; "
                                   "given = string.format('%d %d %d %d %d', column, row, player, template, id) end\n");
}

// The count and the last arguments of the traced callback over one step.
struct CallbackTrace {
    lua_Integer calls = 0;
    std::string given;
};

template <typename Step> CallbackTrace traceOf(lua_State* L, const Step& step) {
    // Kept under a global: the engine's step may empty the main stack.
    lua_getglobal(L, "entered");
    lua_setglobal(L, "untraced");
    lua_getglobal(L, "traced");
    lua_setglobal(L, "entered");
    lua_pushinteger(L, 0);
    lua_setglobal(L, "calls");
    step();
    lua_getglobal(L, "untraced");
    lua_setglobal(L, "entered");
    CallbackTrace trace;
    lua_getglobal(L, "calls");
    trace.calls = lua_tointeger(L, -1);
    lua_getglobal(L, "given");
    trace.given = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 2);
    return trace;
}

void setEnterTileRecords(int count, int column) {
    TriggerManager* triggers = TriggerManager::sharedInstance();
    triggers->removeAllTriggers();
    for (int i = 0; i < count; ++i) {
        triggers->push(new TriggerData(0, column, -1, -1, -1, -1, -1, "entered", "", false));
    }
}

// The floor's record: what the matching tests of an EnterTile record, in a plain struct.
struct PlainRecord {
    int type;
    std::array<int, 6> params;
    bool removed;
};

bool matches(int param, int value) {
    return param == -1 || param == value;
}

void BM_NoRecordFires(benchmark::State& state) {
    ScriptedBattle& kept = scriptedBattle();
    const int count = static_cast<int>(state.range(0));
    setEnterTileRecords(count, 999);
    std::vector<PlainRecord> plain(static_cast<size_t>(count), PlainRecord{0, {999, -1, -1, -1, -1, -1}, false});
    Unit* tank = kept.tank;
    int fired = 0;
    kmbench::runSideBySide(
        state, count,
        [&] {
            kestrelmoor::UnitMessage step(kestrelmoor::kMoveStepEvent, 0, 0, tank);
            ScriptManager::sharedInstance()->onGameEvent(&step);
        },
        [&] {
            const int column = tank->getColumn();
            const int row = tank->getRow();
            const int player = tank->getPlayer() ? tank->getPlayer()->getPlayerId() : -1;
            const std::vector<PlainRecord> copy = plain;
            for (const PlainRecord& record : copy) {
                const bool position = matches(record.params[0], column) && matches(record.params[1], row) &&
                                      matches(record.params[2], player);
                if (!record.removed && record.type == 0 && position && matches(record.params[3], tank->getTemplateId()) &&
                    matches(record.params[4], tank->getId())) {
                    ++fired;
                }
                if (!record.removed && record.type == 17 && position && matches(record.params[3], tank->getSquadId())) {
                    ++fired;
                }
            }
            benchmark::DoNotOptimize(fired);
        });
    if (fired != 0) {
        state.SkipWithError("a record fired");
    }
}
BENCHMARK(BM_NoRecordFires)->Arg(200)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_EveryRecordFires(benchmark::State& state) {
    ScriptedBattle& kept = scriptedBattle();
    setEnterTileRecords(kFiringRecords, -1);
    lua_State* L = ScriptManager::sharedInstance()->getEngine()->getLuaStack()->getLuaState();
    Unit* tank = kept.tank;
    // What the engine hands the callback, read once outside the timing.
    const int column = tank->getColumn();
    const int row = tank->getRow();
    const int player = tank->getPlayer() ? tank->getPlayer()->getPlayerId() : -1;
    const int templateId = tank->getTemplateId();
    const int id = tank->getId();
    const auto engine = [&] {
        kestrelmoor::UnitMessage step(kestrelmoor::kMoveStepEvent, 0, 0, tank);
        ScriptManager::sharedInstance()->onGameEvent(&step);
        gannet::GNPoolManager::sharedPoolManager()->pop();
        gannet::GNPoolManager::sharedPoolManager()->push();
    };
    int failures = 0;
    const auto floor = [&] {
        for (int i = 0; i < kFiringRecords; ++i) {
            lua_getglobal(L, "entered");
            lua_pushinteger(L, column);
            lua_pushinteger(L, row);
            lua_pushinteger(L, player);
            lua_pushinteger(L, templateId);
            lua_pushinteger(L, id);
            if (lua_pcall(L, 5, 0, 0) != 0) {
                ++failures;
                lua_pop(L, 1);
            }
        }
    };
    const CallbackTrace engineTrace = traceOf(L, engine);
    const CallbackTrace floorTrace = traceOf(L, floor);
    if (engineTrace.calls != kFiringRecords || floorTrace.calls != kFiringRecords ||
        engineTrace.given != floorTrace.given || failures != 0) {
        state.SkipWithError("the engine and the floor did not make the same calls");
        return;
    }
    kmbench::runSideBySide(state, kFiringRecords, engine, floor);
}
BENCHMARK(BM_EveryRecordFires)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv);
}
