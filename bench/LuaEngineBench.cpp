// The Lua engine's three costs a frame pays, each side by side with its floor in the same Lua state:
// running a script function in a coroutine of its own against one lua_pcall of the function; the
// per-frame update over sleeping coroutines against a scan of as many plain waits; and a binding that
// checks its three numbers (wrapper, argument checks) against a raw lua_CFunction reading them unchecked.
#include "gannet/base/GNPoolManager.h"
#include "gannet/script_support/lua/GNLuaBinding.h"
#include "gannet/script_support/lua/GNLuaEngine.h"

#include "support/FloorRatio.h"
#include "support/SideBySide.h"

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <vector>

using namespace gannet;

namespace {

// Runs engine work and a plain equivalent by turns in one Lua state. Each benchmark creates an
// EngineHolder, defines its script functions through it and passes two closures to runSideBySide,
// together with the units of work in one round. Both sides keep a count or a total, and a check
// after the timing rejects the run if these show unequal or unintended work.
constexpr float kFrameTime = 0.016f;

// The default engine for one benchmark, gone afterwards.
class EngineHolder {
public:
    // The pool is pushed before the engine is fetched, so whatever the fetch autoreleases lands in
    // this pool. The retain keeps the engine until the destructor, which gives up that reference
    // first and then pops the pool.
    EngineHolder() {
        GNPoolManager::sharedPoolManager()->push();
        engine = GNLuaEngine::defaultEngine();
        engine->retain();
        L = engine->getLuaStack()->getLuaState();
    }
    ~EngineHolder() {
        engine->release();
        GNPoolManager::sharedPoolManager()->pop();
    }
    void run(const char* code) const {
        if (luaL_dostring(L, code) != 0) {
            // A failed chunk leaves its error message on the stack. Clearing the stack keeps later
            // index-based calls in order.
            lua_settop(L, 0);
        }
    }
    GNLuaEngine* engine;
    // Borrowed from the engine, so it must not be used after the holder is gone.
    lua_State* L;
};

int checkedSum(lua_State* L) {
    gnLuaCheckArguments(L, "checkedSum", {kGNLuaNumber, kGNLuaNumber, kGNLuaNumber});
    lua_pushnumber(L, lua_tonumber(L, 1) + lua_tonumber(L, 2) + lua_tonumber(L, 3));
    return 1;
}

// The same sum as checkedSum without the check, so the difference in time is the cost of the
// wrapper and the check. lua_tonumber reads a non-number as 0, so 1, "x", 3 would give 4.
int rawSum(lua_State* L) {
    lua_pushnumber(L, lua_tonumber(L, 1) + lua_tonumber(L, 2) + lua_tonumber(L, 3));
    return 1;
}

// Registered by address, so it lives at namespace scope and outlasts every Lua state.
const GNLuaFunctionRow kCheckedSum = {"checkedSum", checkedSum};

} // namespace

static void BM_FunctionInCoroutine(benchmark::State& state) {
    EngineHolder holder;
    holder.run("engineCalls = 0 floorCalls = 0 "
               "function onEngine(a) engineCalls = engineCalls + a end function onFloor(a) floorCalls = floorCalls + a end");
    lua_State* L = holder.L;
    kmbench::runSideBySide(
        state, 1,
        [&] {
            // The parameter is pushed before the call that consumes it. It is 1, so each global
            // ends up as the number of calls made.
            holder.engine->pushIntParameter(1);
            holder.engine->executeFunctionInThread("onEngine");
        },
        [&] {
            lua_getglobal(L, "onFloor");
            lua_pushinteger(L, 1);
            lua_pcall(L, 1, 0, 0);
        });
    lua_getglobal(L, "engineCalls");
    lua_getglobal(L, "floorCalls");
    if (!lua_equal(L, -1, -2)) {
        state.SkipWithError("the two sides ran the function a different number of times");
    }
    lua_settop(L, 0);
}
BENCHMARK(BM_FunctionInCoroutine)->Repetitions(5);

static void BM_UpdateOverSleepers(benchmark::State& state) {
    const int64_t sleepers = state.range(0);
    EngineHolder holder;
    // At 0.016 per update a wait of 1e9 takes about 62 billion updates to run out, so every
    // sleeper stays asleep throughout.
    holder.run("function sleeper() coroutine.yield(1e9) end");
    for (int64_t i = 0; i < sleepers; ++i) {
        holder.engine->executeFunctionInThread("sleeper");
    }
    std::vector<double> waits(static_cast<size_t>(sleepers), 1e9);
    int64_t floorWoken = 0;
    kmbench::runSideBySide(
        state, sleepers, [&] { holder.engine->update(kFrameTime); },
        [&] {
            for (double& wait : waits) {
                // Doubles are needed here. Near 1e9 neighbouring floats lie 64 apart, so
                // subtracting 0.016 from a float would change nothing.
                wait -= static_cast<double>(kFrameTime);
                if (wait < 0.0) {
                    ++floorWoken;
                }
            }
            benchmark::ClobberMemory();
        });
    if (floorWoken != 0) {
        state.SkipWithError("a floor sleeper woke");
    }
}
BENCHMARK(BM_UpdateOverSleepers)->Arg(1000)->Repetitions(5);

static void BM_CheckedBinding(benchmark::State& state) {
    EngineHolder holder;
    lua_State* L = holder.L;
    gnLuaPushFunction(L, &kCheckedSum);
    lua_setglobal(L, "checkedSum");
    lua_pushcfunction(L, rawSum);
    lua_setglobal(L, "rawSum");
    constexpr int kCalls = 1000;
    // The limit of 1000 in both scripts must match kCalls. Each function is held in a local, so
    // the loop does not pay for a global lookup per call. One round adds up i + 5 for i from 1 to
    // 1000, which is 505500.
    holder.run("function callChecked() local f, s = checkedSum, 0 for i = 1, 1000 do s = s + f(i, 2, 3) end return s end "
               "function callRaw() local f, s = rawSum, 0 for i = 1, 1000 do s = s + f(i, 2, 3) end return s end");
    lua_Number checkedTotal = 0;
    lua_Number rawTotal = 0;
    auto call = [L](const char* name, lua_Number* total) {
        lua_getglobal(L, name);
        lua_pcall(L, 0, 1, 0);
        *total += lua_tonumber(L, -1);
        lua_pop(L, 1);
    };
    kmbench::runSideBySide(
        state, kCalls, [&] { call("callChecked", &checkedTotal); }, [&] { call("callRaw", &rawTotal); });
    // The totals are whole numbers that a double holds exactly, so comparing them for equality is
    // sound.
    if (checkedTotal != rawTotal) {
        state.SkipWithError("the two bindings summed differently");
    }
}
BENCHMARK(BM_CheckedBinding)->Repetitions(5);

int main(int argc, char** argv) {
    // The status is kept so that the pool manager is purged only after all benchmarks are done
    // with it.
    const int status = kmbench::runWithFloorRatios(argc, argv);
    GNPoolManager::purgePoolManager();
    return status;
}
