/*
 * Checks how C++ objects and functions are tied to Lua through registry tables. An object is
 * pushed as a userdata, recorded under its id and cut off by removing that id; a function goes
 * from the stack into a table and is fetched or dropped by the id it got. The tests share one Lua
 * stack and empty it between steps, because several checks count what a call leaves there.
 */
#include "gannet/script_support/lua/ToluaFixups.h"

#include "gannet/base_nodes/GNNode.h"
#include "gannet/script_support/lua/GNLuaBinding.h"
#include "support/LogCapture.h"
#include "support/LuaScripts.h"

#include <gtest/gtest.h>

#include <string>

using namespace gannet;

namespace {

class ToluaFixupsTest : public testing::Test, public kmtest::LuaStackFixture {
protected:
    // The entry of a fix-up table for the id, as text.
    std::string recorded(const char* table, int refid) {
        // The table and then its entry are pushed, so two pops restore the stack. lua_isstring
        // also accepts numbers, which come back as their text.
        lua_getfield(L, LUA_REGISTRYINDEX, table);
        lua_rawgeti(L, -1, refid);
        const std::string text = lua_isnil(L, -1) ? "nil" : lua_isstring(L, -1) ? lua_tostring(L, -1) : "set";
        lua_pop(L, 2);
        return text;
    }
};

} // namespace

TEST_F(ToluaFixupsTest, AnObjectPushedTwiceIsOneUserdataRecordedOnceAndCutOffAtItsEnd) {
    GNNode* node = GNNode::create();
    const int refid = static_cast<int>(node->mID);
    ASSERT_EQ(toluafix_pushusertype_ccobject(L, refid, &node->mLuaID, node, "GNObject"), 0);
    // The second push names another type, yet must find the userdata of the first; the recorded
    // type stays "GNObject".
    ASSERT_EQ(toluafix_pushusertype_ccobject(L, refid, &node->mLuaID, node, "GNNode"), 0);
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    EXPECT_EQ(node->mLuaID, refid);
    EXPECT_EQ(recorded("toluafix_refid_type_mapping", refid), "GNObject");
    EXPECT_EQ(recorded("toluafix_refid_ptr_mapping", refid), "set");
    // lua_setglobal pops one of the two references and lua_pop the other, so the stack is empty
    // for the lua_gettop checks below.
    lua_setglobal(L, "node");
    lua_pop(L, 1);

    // The userdata stays while the object lives, however often Lua collects.
    lua_gc(L, LUA_GCCOLLECT, 0);
    gnLuaPushObject(L, node, "GNNode");
    lua_getglobal(L, "node");
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_pop(L, 2);

    EXPECT_EQ(toluafix_remove_ccobject_by_refid(L, refid), 0);
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(eval("return node:getTag()"), "error: test:1: invalid 'self' in function 'getTag'");
    EXPECT_EQ(recorded("toluafix_refid_type_mapping", refid), "nil");

    const struct {
        int refid;
        int result;
    } failures[] = {{0, -1}, {refid, -2}, {-5, -2}};
    // Id 0 gives -1. The object's own id was already removed above and -5 was never recorded, so
    // both give -2.
    for (const auto& c : failures) {
        EXPECT_EQ(toluafix_remove_ccobject_by_refid(L, c.refid), c.result) << c.refid;
        EXPECT_EQ(lua_gettop(L), 0);
    }
    int scriptId = 0;
    EXPECT_EQ(toluafix_pushusertype_ccobject(L, 1, &scriptId, nullptr, "GNNode"), -1);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

TEST_F(ToluaFixupsTest, FunctionsAreKeptUnderIncreasingIds) {
    luaL_loadstring(L, "return 1");
    const int first = toluafix_ref_function(L, -1, 0);
    // The function is still on top after the first call, so the same value is stored again and
    // gets an id of its own.
    const int second = toluafix_ref_function(L, -1, 0);
    EXPECT_EQ(second, first + 1);
    lua_pushstring(L, "no function");
    EXPECT_EQ(toluafix_ref_function(L, -1, 0), 0);
    EXPECT_EQ(toluafix_ref_function(L, -1, 0), 0);
    lua_settop(L, 0);

    toluafix_get_function_by_refid(L, second);
    EXPECT_TRUE(lua_isfunction(L, -1));
    toluafix_remove_function_by_refid(L, second);
    toluafix_get_function_by_refid(L, second);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_settop(L, 0);

    tolua_Error error;
    lua_pushinteger(L, 3);
    EXPECT_EQ(toluafix_isfunction(L, 1, "LUA_FUNCTION", 0, &error), 0);
    EXPECT_EQ(error.index, 1);
    EXPECT_EQ(error.array, 0);
    EXPECT_STREQ(error.type, "[not function]");
    // Index 2 lies above the only value on the stack, so a missing argument is refused like one of
    // the wrong type.
    EXPECT_EQ(toluafix_isfunction(L, 2, "LUA_FUNCTION", 0, &error), 0);
    EXPECT_EQ(toluafix_totable(L, 7, 0), 7);
    lua_settop(L, 0);
}

TEST_F(ToluaFixupsTest, TheStackDumpListsTheValuesFromTheTop) {
    // The first value pushed is the deepest, so it is listed last, as [-4].
    lua_pushboolean(L, 1);
    lua_pushnumber(L, 2.5);
    lua_pushstring(L, "text");
    lua_newtable(L);
    kmtest::LogCapture log;
    toluafix_stack_dump(L, "here");
    EXPECT_EQ(log.take(),
              "Total [4] in lua stack: here\n  [-1] table\n  [-2] string text\n  [-3] number 2.5\n"
              "  [-4] boolean true\n\n");
    lua_settop(L, 0);
}
