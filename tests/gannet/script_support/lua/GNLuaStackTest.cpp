/*
 * Drives a Lua stack from C++ and checks what comes back: int results, result arrays, handler ids,
 * values turned into tables, and the order in which modules are looked up. Tests push arguments by
 * hand, make a call and often compare lua_gettop with the expected height, because a value left
 * behind would shift what later calls find. State that lives in Lua is read back through eval as
 * text, so numbers and booleans are compared in printed form.
 */
#include "gannet/script_support/lua/GNLuaStack.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNBool.h"
#include "gannet/base/GNDouble.h"
#include "gannet/base/GNString.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/script_support/lua/EngineLuaLoader.h"
#include "gannet/script_support/lua/ToluaFixups.h"
#include "support/LogCapture.h"
#include "support/LuaScripts.h"
#include "support/ResourceFolders.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

using namespace gannet;

namespace {

class GNLuaStackTest : public testing::Test, public kmtest::LuaStackFixture {};

// Keeps the function the code evaluates to under a handler id.
int handlerFor(lua_State* L, const std::string& code) {
    // The added return makes a chunk out of a bare function expression. The code has to run
    // without error, since lua_call is unprotected.
    luaL_loadstring(L, ("return " + code).c_str());
    lua_call(L, 0, 1);
    const int handler = toluafix_ref_function(L, -1, 0);
    lua_pop(L, 1);
    return handler;
}

} // namespace

TEST(GNLuaStackSandboxTest, ScriptsReachNoFileNoNativeCodeAndNoPrecompiledChunk) {
    // The environment's search paths are ignored.
    kmtest::ScopedEnvironment path("LUA_PATH", "/tmp/?.lua");
    kmtest::ScopedEnvironment cpath("LUA_CPATH", "/tmp/?.so");
    // Built after both variables are set, because Lua reads them while opening its package
    // library. Built earlier, the state would not see them and the empty-path row would prove
    // nothing.
    kmtest::LuaStackFixture lua;
    // In the string row find gives 2, gsub gives axc and match gives c, joined to 2axcc, since
    // concatenation keeps just the first result of a call. The last row feeds load a dumped
    // function through a reader, so binary chunks are refused in pieces as well as in whole
    // strings.
    const struct {
        const char* code;
        const char* expected;
    } cases[] = {
        {"return dofile", "nil"},
        {"return loadfile", "nil"},
        {"return newproxy", "nil"},
        {"return package.loadlib", "nil"},
        {"return io or os or debug", "nil"},
        {"return package.path .. '|' .. package.cpath", "|"},
        // The preload searcher and the engine's module loader.
        {"return #package.loaders", "2"},
        {"return type(coroutine.create) .. type(string.rep) .. type(table.insert) .. type(math.floor)",
         "functionfunctionfunctionfunction"},
        {"return select('#', print('anything'))", "0"},
        {"return ('abc'):find('b') .. ('abc'):gsub('b', 'x') .. ('abc'):match('c')", "2axcc"},
        {"return (pcall(string.find, 'aaa', string.rep('a?', 9000)))", "false"},
        {"return loadstring('return 1 + 1')()", "2"},
        {"return (loadstring(string.dump(function() return 1 end)))", "nil"},
        {"return (loadstring('\\27Lua'))", "nil"},
        {"local parts = {'return ', '3'} return load(function() return table.remove(parts, 1) end)()", "3"},
        {"local done local f = function() if not done then done = true return string.dump(function() end) end end "
         "return (load(f))",
         "nil"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lua.eval(c.code), c.expected) << c.code;
    }
}

TEST_F(GNLuaStackTest, ExecuteStringGivesTheChunkResultAsAnIntAndLeavesNothing) {
    // Fractions are cut toward zero, so -3.9 gives -3; a number too large for an int stops at
    // INT_MAX, and NaN becomes 0. A chunk that fails to load or run also gives 0, which a caller
    // cannot tell from a returned 0.
    const struct {
        const char* code;
        int expected;
    } cases[] = {
        {"return 7", 7},        {"return true", 1},          {"return '12'", 12},  {"return 'x'", 0},
        {"return 3.9", 3},      {"return -3.9", -3},         {"return 1e300", INT_MAX},
        {"return 0/0", 0},      {"error('failed')", 0},      {"this is no Lua", 0}, {"\x1b" "Lua", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stack->executeString(c.code), c.expected) << c.code;
        EXPECT_EQ(lua_gettop(L), 0) << c.code;
    }
}

TEST_F(GNLuaStackTest, ScriptFilesRunOnlyFromInsideTheResourceFolder) {
    kmtest::ResourceFolders folders;
    folders.addResource("lua/ok.lua", "ran = (ran or 0) + 1");
    folders.addResource("lua/shebang.lua", "#!/usr/bin/lua\nran = (ran or 0) + 10");
    folders.addResource("lua/broken.lua", "ran = = 1");
    folders.addResource("lua/fails.lua", "error('at run time')");
    const std::string outside = folders.writablePath("outside.lua");
    folders.writable.write("outside.lua", "ran = 100");
    // The link's own path lies inside the resource folder but its target does not, so a check of
    // the path text alone would accept it.
    std::filesystem::create_symlink(outside, folders.resourcePath("lua/link.lua"));

    // The rows build on one another through the global ran: 1, then 2 by the absolute path to the
    // same file, then 12 after the shebang file. It must stay at 12 from there, while the outside
    // file would set it to 100.
    const struct {
        std::string name;
        int result;
        const char* ran;
    } cases[] = {
        {"lua/ok.lua", 0, "1"},
        {folders.resourcePath("lua/ok.lua"), 0, "2"},
        {"lua/shebang.lua", 0, "12"},
        {"lua/broken.lua", 1, "12"},
        {"lua/fails.lua", 1, "12"},
        {"lua/missing.lua", 1, "12"},
        {"../" + std::filesystem::path(folders.writable.path()).filename().string() + "/outside.lua", 1, "12"},
        {outside, 1, "12"},
        {"lua/link.lua", 1, "12"},
        {"", 1, "12"},
    };
    for (const auto& c : cases) {
        // A marker below the call: height 1 after a failure means it was not popped and no error
        // message was left above it.
        lua_pushstring(L, "kept");
        EXPECT_EQ(stack->executeScriptFile(c.name.c_str()), c.result) << c.name;
        if (c.result != 0) {
            EXPECT_EQ(lua_gettop(L), 1) << c.name << ": the stack is as it was";
        }
        stack->clean();
        EXPECT_EQ(eval("return ran"), c.ran) << c.name;
    }
}

TEST_F(GNLuaStackTest, HandlersCallTheirFunctionsWithTheirArguments) {
    const int add = handlerFor(L, "function(a, b) calls = (calls or 0) + 1 return a + b end");
    ASSERT_GT(add, 0);
    stack->pushInt(2);
    stack->pushInt(5);
    EXPECT_EQ(stack->executeFunctionByHandler(add, 2), 7);
    EXPECT_EQ(lua_gettop(L), 0);

    // A copy calls the same function under its own id; a removed id calls nothing.
    const int copy = stack->reallocateScriptHandler(add);
    EXPECT_GT(copy, add);
    stack->removeScriptHandler(add);
    // The call must take its arguments off the stack even though the id is gone; the empty-stack
    // check at the end of the test covers this.
    stack->pushInt(1);
    stack->pushInt(1);
    EXPECT_EQ(stack->executeFunctionByHandler(add, 2), 0);
    stack->pushInt(1);
    stack->pushInt(1);
    EXPECT_EQ(stack->executeFunctionByHandler(copy, 2), 2);
    EXPECT_EQ(eval("return calls"), "2");
    EXPECT_EQ(stack->reallocateScriptHandler(add), -1);

    // Not a function: nothing is kept.
    lua_pushinteger(L, 3);
    EXPECT_EQ(toluafix_ref_function(L, -1, 0), 0);
    lua_pop(L, 1);
    EXPECT_FALSE(stack->pushFunctionByHandler(0));
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(GNLuaStackTest, AFunctionsResultsFillAnArrayLastFirstWithEngineObjectsOnly) {
    GNNode* node = GNNode::create();
    node->setTag(9);
    stack->pushGNObject(node, "GNNode");
    lua_setglobal(L, "node");
    // Six results give four entries. The point and the empty table are skipped without a gap, and
    // the rest are stored from last to first: node, 'text', 2.5, then x, which is true.
    const int handler = handlerFor(L, "function(x) return x, 2.5, 'text', node, GNPoint:new(1, 2), {} end");
    GNArray* results = GNArray::create();
    stack->pushBoolean(true);
    EXPECT_EQ(stack->executeFunctionReturnArray(handler, 1, 6, results), 1);
    ASSERT_EQ(results->count(), 4u);
    EXPECT_EQ(results->objectAtIndex(0), node);
    EXPECT_EQ(static_cast<GNString*>(results->objectAtIndex(1))->getCString(), std::string("text"));
    EXPECT_EQ(static_cast<GNDouble*>(results->objectAtIndex(2))->getValue(), 2.5);
    EXPECT_TRUE(static_cast<GNBool*>(results->objectAtIndex(3))->getValue());
    EXPECT_EQ(lua_gettop(L), 0);

    EXPECT_EQ(stack->executeFunctionReturnArray(handler, 0, 1, nullptr), 0);
    stack->pushBoolean(true);
    EXPECT_EQ(stack->executeFunctionReturnArray(handler, 1, 0, results), 0);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(GNLuaStackTest, LuaValuesArriveAsTablesInKeyAndListOrder) {
    GNNode* node = GNNode::create();
    node->setTag(4);
    GNLuaValueDict inner{{"b", GNLuaValue::booleanValue(true)}, {"a", GNLuaValue::floatValue(1.5f)}};
    GNLuaValueArray list{GNLuaValue::intValue(3), GNLuaValue::stringValue("s"), GNLuaValue::dictValue(inner),
                         GNLuaValue::gnobjectValue(node, "GNNode")};
    stack->pushGNLuaValue(GNLuaValue::arrayValue(list));
    lua_setglobal(L, "value");
    // Lua counts from 1, so the dictionary is value[3]. The text is the length 4, then 3, s, true,
    // 1.5 and the tag 4.
    EXPECT_EQ(eval("return #value .. value[1] .. value[2] .. tostring(value[3].b) .. value[3].a .. "
                   "value[4]:getTag()"),
              "43strue1.54");
}

TEST_F(GNLuaStackTest, SearchPathsAndLoadersKeepTheirOrder) {
    stack->addSearchPath("lua");
    stack->addSearchPath("/opt/more");
    EXPECT_EQ(eval("return package.path"), ";lua/?.lua;/opt/more/?.lua");

    // The loaders' lambdas become plain function pointers and cannot capture, so the record is
    // static and has to be cleared before use.
    static std::vector<std::string> asked;
    asked.clear();
    stack->addLuaLoader([](lua_State*) {
        asked.push_back("first");
        // Returning nothing tells require to go on to the next loader.
        return 0;
    });
    stack->addLuaLoader([](lua_State*) {
        asked.push_back("second");
        return 0;
    });
    stack->addLuaLoader(nullptr);
    kmtest::LogCapture log;
    EXPECT_NE(run("require 'nowhere'"), "");
    EXPECT_EQ(asked, (std::vector<std::string>{"second", "first"}));
}

TEST_F(GNLuaStackTest, AChunkThatDoesNotLoadIsLoggedWithItsName) {
    kmtest::LogCapture log;
    const char code[] = "x = = 1";
    // sizeof counts the terminating zero, which is not part of the chunk.
    EXPECT_EQ(GNLuaStack::luaLoadBuffer(L, code, sizeof code - 1, "lua/broken.lua"), LUA_ERRSYNTAX);
    EXPECT_TRUE(lua_isstring(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(log.take(),
              "Gannet: Error: [LUA ERROR] load \"lua/broken.lua\", error: syntax error during pre-compilation.\n");
    EXPECT_EQ(GNLuaStack::luaLoadBuffer(L, "return 1", 8, "fine"), 0);
    lua_pop(L, 1);
}

TEST_F(GNLuaStackTest, WhatAScriptDidToTheGlobalsRaisesNothingOutsideAProtectedCall) {
    // From here on, reading a missing global raises an error, and package is itself missing.
    // Raised outside a protected call, such an error would reach Lua's panic handler and end the
    // process.
    ASSERT_EQ(run("setmetatable(_G, {__index = function() error('no such global') end}) package = nil"), "");
    stack->addSearchPath("lua");
    stack->addLuaLoader(engineLuaLoader);
    EXPECT_EQ(stack->executeGlobalFunction("missing"), 0);
    EXPECT_EQ(stack->executeString("return 5"), 5);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(GNLuaStackTest, AnAssertionOutsideAnyCallIsNotTaken) {
    EXPECT_FALSE(stack->handleAssert("outside"));
}
