/*
 * Checks the bridge that lets native code hold Lua functions by id, and that GNLuaObjcBridge turns
 * down the calls scripts try. An id stands for one function with a count of its holders; the
 * release that takes the count to 0 forgets the id. The tests work on a fixture's Lua state and
 * then look at counts, stack height and state pointer.
 */
#include "gannet/script_support/lua/GNLuaBridge.h"

#include "gannet/script_support/lua/GNLuaObjcBridge.h"
#include "support/LuaScripts.h"

#include <gtest/gtest.h>

#include <string>

using namespace gannet;

TEST(GNLuaObjcBridgeTest, NoPlatformClassIsOpenToScripts) {
    kmtest::LuaStackFixture lua;
    // A third argument that is nil or a table holding a function gets -2; the other calls,
    // including numbers in place of names, get -1.
    const struct {
        const char* arguments;
        const char* result;
    } cases[] = {
        {"'Store', 'open'", "false -1"},
        {"'Store'", "false -1"},
        {"1, 2, {}", "false -1"},
        {"'Store', 'open', {}, 4", "false -1"},
        {"'Store', 'open', nil", "false -2"},
        {"'Store', 'open', {a = 1, f = print}", "false -2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lua.eval(std::string("local ok, code = GNLuaObjcBridge.callStaticMethod(") + c.arguments +
                           ") return tostring(ok) .. ' ' .. code"),
                  c.result)
            << c.arguments;
    }
}

TEST(GNLuaBridgeTest, AFunctionGivenTwiceKeepsOneIdUntilReleasedTwice) {
    kmtest::LuaStackFixture lua;
    lua_State* L = lua.L;
    ASSERT_EQ(GNLuaBridge::getLuaState(), L);
    luaL_loadstring(L, "called = (called or 0) + 1");
    int count = 0;
    const int id = GNLuaBridge::retainLuaFunction(L, -1, &count);
    EXPECT_EQ(count, 1);
    // The function is alone on the stack, so index 1 names the same value as index -1: the id
    // repeats and the count goes to 2.
    EXPECT_EQ(GNLuaBridge::retainLuaFunction(L, 1, &count), id);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(lua_gettop(L), 1);
    lua_settop(L, 0);

    // The result is the stack index of the function just pushed; 0 means that the id is unknown
    // and nothing was pushed.
    EXPECT_EQ(GNLuaBridge::pushLuaFunctionById(id), -1);
    lua_call(L, 0, 0);
    lua_settop(L, 0);
    EXPECT_EQ(lua.eval("return called"), "1");

    EXPECT_EQ(GNLuaBridge::retainLuaFunctionById(id), 3);
    EXPECT_EQ(GNLuaBridge::releaseLuaFunctionById(id), 2);
    EXPECT_EQ(GNLuaBridge::releaseLuaFunctionById(id), 1);
    EXPECT_EQ(GNLuaBridge::releaseLuaFunctionById(id), 0);
    EXPECT_EQ(GNLuaBridge::pushLuaFunctionById(id), 0);
    EXPECT_EQ(GNLuaBridge::retainLuaFunctionById(id), 0);
    EXPECT_EQ(GNLuaBridge::releaseLuaFunctionById(id), 0);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST(GNLuaBridgeTest, AClosedStateIsForgotten) {
    {
        kmtest::LuaStackFixture lua;
        EXPECT_EQ(GNLuaBridge::getLuaState(), lua.L);
    }
    // The state was closed at the end of the block, so the bridge must answer null or 0 instead of
    // using the old pointer.
    EXPECT_EQ(GNLuaBridge::getLuaState(), nullptr);
    EXPECT_EQ(GNLuaBridge::pushLuaFunctionById(1), 0);
    EXPECT_EQ(GNLuaBridge::retainLuaFunctionById(1), 0);
    EXPECT_EQ(GNLuaBridge::releaseLuaFunctionById(1), 0);
}
