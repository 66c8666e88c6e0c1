/*
 * Runs scripts against the limits on instructions, memory, pattern matching and pending stop
 * requests, and checks that ordinary scripts still pass. Functions are defined by running code
 * directly on the state, then called through executeFunctionInThread, where the limits are
 * expected to act. A refused call returns false and logs its reason, while the state stays usable
 * for the next call. One engine serves a whole test, so a budget changed at its start holds for
 * the calls after it.
 */
#include "gannet/script_support/lua/GNLuaBudget.h"

#include "gannet/base/GNPoolManager.h"
#include "gannet/platform/GNStopRequest.h"
#include "gannet/script_support/GNScriptEngineManager.h"
#include "gannet/script_support/lua/GNLuaEngine.h"
#include "support/LogCapture.h"
#include "support/LuaScripts.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

using namespace gannet;

namespace {

class GNLuaBudgetTest : public testing::Test {
protected:
    GNLuaBudgetTest() {
        GNPoolManager::sharedPoolManager()->push();
        engine = GNLuaEngine::defaultEngine();
        engine->retain();
        L = engine->getLuaStack()->getLuaState();
    }
    // A stop request would outlast the test and end the scripts of the next one, so it is cleared.
    // The pool goes after the manager and the fixture have let go of the engine.
    ~GNLuaBudgetTest() override {
        gnClearStopRequest();
        getScriptEngineManager()->removeScriptEngine();
        engine->release();
        GNPoolManager::purgePoolManager();
    }

    // ASSERT leaves only this helper, so the test itself continues after code that failed.
    void run(const std::string& code) { ASSERT_EQ(kmtest::runLua(L, code), "") << code; }
    GNLuaBudget* budget() const { return engine->getLuaStack()->getBudget(); }

    GNLuaEngine* engine = nullptr;
    lua_State* L = nullptr;
};

TEST_F(GNLuaBudgetTest, ARunawayCallEndsWithOneLineNamingItsFunctionAndTheStateServesTheNextCall) {
    struct Case {
        const char* name;
        const char* body;
        const char* says;
    };
    // Each case gets past a different simple guard: pcall would swallow an ordinary error, a
    // coroutine has a thread of its own, and string.find and string.rep do their work inside one
    // library call, where no Lua instructions run.
    const Case cases[] = {
        {"a plain loop", "while true do end", "test:1: ran past its instruction budget"},
        {"a loop that catches its errors", "while true do pcall(function() while true do end end) end",
         "test:1: ran past its instruction budget"},
        {"a loop of coroutines", "while true do coroutine.resume(coroutine.create(function() while true do end end)) end",
         "test:1: ran past its instruction budget"},
        {"a backtracking pattern", "string.find(string.rep('a', 30), string.rep('a*', 30) .. 'b')",
         "test:1: pattern too costly for a subject of 30 bytes"},
        {"a gigabyte of text", "local s = string.rep('x', 2^30)", "test:1: not enough memory"},
        {"a growing table", "local t = {} local i = 0 while true do i = i + 1 t[i] = {i} end",
         "test:1: not enough memory"},
    };
    run("function fine() done = (done or 0) + 1 end");
    for (const Case& c : cases) {
        run(std::string("function hostile() ") + c.body + " end");
        kmtest::LogCapture log;
        EXPECT_FALSE(engine->executeFunctionInThread("hostile")) << c.name;
        const std::string said = log.take();
        EXPECT_EQ(said.rfind("Gannet: Error: Error executing function hostile: ", 0), 0u) << c.name << ": " << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.name << ": " << said;
        // The first newline is also the last character, so the message is a single line.
        EXPECT_EQ(said.find('\n'), said.size() - 1) << c.name << ": one line";
        EXPECT_TRUE(engine->executeFunctionInThread("fine")) << c.name;
        // A full collection comes first, so that the figure shows only what is still reachable and
        // garbage does not hide whether the failed call kept its memory.
        lua_gc(L, LUA_GCCOLLECT, 0);
        EXPECT_LT(budget()->bytesInUse(), GNLuaBudget::kMemoryLimit / 4) << c.name;
    }
    // fine has run once after each of the six cases.
    EXPECT_EQ(kmtest::evalLua(L, "return done"), "6");
}

TEST_F(GNLuaBudgetTest, EachCallFromTheGameGetsTheWholeBudgetAndNestedCallsShareIt) {
    budget()->setLooksPerCall(50);
    // Some 30,000 instructions (two a turn of the loop): more than half the budget each.
    run("function half() local n = 0 for i = 1, 15000 do n = n + i end return n end");
    // Three calls come to about 90,000 instructions, which pass only because each starts with a
    // fresh budget.
    for (int call = 0; call < 3; ++call) {
        EXPECT_TRUE(engine->executeFunctionInThread("half")) << call;
    }
    run("function twice() half() half() end");
    kmtest::LogCapture log;
    // Here both runs of half fall within one outer call, about 60,000 instructions together, and
    // go over.
    EXPECT_FALSE(engine->executeFunctionInThread("twice"));
    EXPECT_NE(log.take().find("ran past its instruction budget"), std::string::npos);
}

TEST_F(GNLuaBudgetTest, TheGamesOwnWorkOutsideACallIsNeverRefused) {
    budget()->setMemoryLimit(budget()->bytesInUse() + 4096);
    // The game's pushes (parameters, globals read raw) take room beyond the cap.
    lua_newtable(L);
    // The 1000 strings hold over 64 bytes each, so more than 64,000 bytes against 4096 to spare.
    // The number at the end makes each one distinct, as Lua stores equal short strings once.
    for (int i = 1; i <= 1000; ++i) {
        lua_pushstring(L, std::string(64, static_cast<char>('a' + i % 26)).append(std::to_string(i)).c_str());
        lua_rawseti(L, -2, i);
    }
    EXPECT_EQ(lua_objlen(L, -1), 1000u);
    lua_settop(L, 0);
    run("function grow() local t = {} for i = 1, 100000 do t[i] = i end end");
    kmtest::LogCapture log;
    EXPECT_FALSE(engine->executeFunctionInThread("grow"));
    EXPECT_NE(log.take().find("not enough memory"), std::string::npos);
}

TEST_F(GNLuaBudgetTest, AStopAskedForEndsARunningScriptAtOnce) {
    run("function loop() while true do end end");
    // With a budget a thousand times the usual, it is the stop request and not the instruction
    // count that ends the loop.
    budget()->setLooksPerCall(GNLuaBudget::kLooksPerCall * 1000);
    gnRequestStop(SIGTERM);
    kmtest::LogCapture log;
    EXPECT_FALSE(engine->executeFunctionInThread("loop"));
    EXPECT_NE(log.take().find("test:1: ended: the program is stopping"), std::string::npos);
}

TEST_F(GNLuaBudgetTest, PatternsOfRealScriptsStillMatch) {
    // Some of these only look costly: a plain search over 100000 bytes does no pattern matching,
    // and an empty string repeated 2^31 - 1 times is still empty. In 'a%]b' the class [%]] matches
    // the bracket at position 3.
    const char* const cases[][2] = {
        {"return (string.gsub('  a b  ', '^%s*(.-)%s*$', '%1'))", "a b"},
        {"return string.match('key=value', '(%w+)=(%w+)')", "key"},
        {"local n = 0 for w in string.gmatch(string.rep('ab,', 1000), '[^,]+') do n = n + 1 end return n", "1000"},
        {"return string.find(string.rep('x', 100000), 'x.y', 1, true)", "nil"},
        {"return #string.rep('', 2^31 - 1)", "0"},
        {"return string.find('a%]b', '[%]]')", "3"},
    };
    for (const auto& c : cases) {
        // Assigning to one variable keeps only the first value, so match gives "key" and find
        // gives its start position.
        run(std::string("function probe() result = (function() ") + c[0] + " end)() end");
        EXPECT_TRUE(engine->executeFunctionInThread("probe")) << c[0];
        EXPECT_EQ(kmtest::evalLua(L, "return result"), c[1]) << c[0];
    }
}

} // namespace
