#pragma once

#include "gannet/base/GNPoolManager.h"
#include "gannet/script_support/lua/GNLuaStack.h"

#include <lua.hpp>

#include <string>

namespace kmtest {

// Runs Lua code in the state in protected mode; "" when it ran, else the error text. The first result, as
// Lua's tostring gives it, goes to *result. The stack is left as it was.
inline std::string runLua(lua_State* L, const std::string& code, std::string* result = nullptr) {
    const int top = lua_gettop(L);
    std::string error;
    if (luaL_loadbuffer(L, code.data(), code.size(), "=test") != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        error = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(an error that is not text)";
    } else if (result) {
        lua_getglobal(L, "tostring");
        lua_insert(L, -2);
        lua_call(L, 1, 1);
        *result = lua_tostring(L, -1);
    }
    lua_settop(L, top);
    return error;
}

// The first result of the code as text (a failure gives "error: " and the message).
inline std::string evalLua(lua_State* L, const std::string& code) {
    std::string result;
    const std::string error = runLua(L, code, &result);
    return error.empty() ? result : "error: " + error;
}

// A fresh set-up Lua stack under an autorelease pool of its own.
class LuaStackFixture {
public:
    LuaStackFixture() {
        gannet::GNPoolManager::sharedPoolManager()->push();
        stack = gannet::GNLuaStack::create();
        stack->retain();
        L = stack->getLuaState();
    }
    ~LuaStackFixture() {
        stack->release();
        gannet::GNPoolManager::purgePoolManager();
    }
    LuaStackFixture(const LuaStackFixture&) = delete;
    LuaStackFixture& operator=(const LuaStackFixture&) = delete;

    std::string eval(const std::string& code) const { return evalLua(L, code); }
    std::string run(const std::string& code) const { return runLua(L, code); }

    gannet::GNLuaStack* stack = nullptr;
    lua_State* L = nullptr;
};

} // namespace kmtest
