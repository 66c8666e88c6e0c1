// A mission script reading a stored value: 100,000 calls of ScriptManager:getValue("k") from Lua against
// the same loop calling a bare C function of the class table that reads the value (goal: at most 1.5x). After the runs it
// prints the times against their floor and the ratio.
#include "gannet/script_support/lua/GNLuaEngine.h"
#include "src/script/ScriptManager.h"

#include "support/FloorRatio.h"
#include "support/ScriptedBattle.h"
#include "support/SideBySide.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>
#include <cstdlib>

using kestrelmoor::ScriptManager;

namespace {

constexpr int kCalls = 100000;

// The floor: what the binding does, without its checks and its runtime's reading; called the same way, as
// a function of the class table.
int rawGetValue(lua_State* L) {
    lua_pushnumber(L, ScriptManager::sharedInstance()->getValue(lua_tostring(L, 2)));
    return 1;
}

// The failing require registers the API as a side effect.
constexpr const char* kScript = R"(
pcall(require, "absent")
function viaApi(n) local sum = 0 for i = 1, n do sum = sum + ScriptManager:getValue("k") end return sum end
function viaRaw(n) local sum = 0 for i = 1, n do sum = sum + ScriptManager:rawGetValue("k") end return sum end
)";

// Calls the script's loop function; the sum it returns.
double runLoop(lua_State* L, const char* function) {
    lua_getglobal(L, function);
    lua_pushinteger(L, kCalls);
    if (lua_pcall(L, 1, 1, 0) != 0) {
        std::fprintf(stderr, "%s failed: %s\n", function, lua_tostring(L, -1));
        std::exit(1);
    }
    const double sum = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return sum;
}

void BM_GetValue(benchmark::State& state) {
    kmbench::scriptedBattle(kScript);
    ScriptManager* script = ScriptManager::sharedInstance();
    lua_State* L = script->getEngine()->getLuaStack()->getLuaState();
    lua_getglobal(L, "ScriptManager");
    lua_pushstring(L, "rawGetValue");
    lua_pushcfunction(L, rawGetValue);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    script->storeValue("k", 3);
    double api = 0.0;
    double raw = 0.0;
    kmbench::runSideBySide(
        state, kCalls, [&] { api = runLoop(L, "viaApi"); }, [&] { raw = runLoop(L, "viaRaw"); });
    if (api != raw || api != 3.0 * kCalls) {
        state.SkipWithError("the two loops read different values");
    }
}
BENCHMARK(BM_GetValue)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv);
}
