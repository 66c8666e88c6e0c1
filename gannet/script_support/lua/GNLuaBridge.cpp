/*
 * Gives Lua functions numeric ids that native code can hold, and counts how often each id is
 * retained. Two registry tables carry this: one maps the function to its id, the other the id to
 * its count, and both entries go when a release brings the count to 0. Finding a function by its
 * id therefore means walking the first table. Retaining by stack index works on the state passed
 * in, the operations by id on the recorded one.
 */
#include "gannet/script_support/lua/GNLuaBridge.h"

#include "gannet/script_support/lua/GNLuaEngine.h"

namespace gannet {

namespace {

const char* const kFunctionIds = "lua_bridge_function_id";
const char* const kRetainCounts = "lua_bridge_function_id_retain";

lua_State* bridgeState = nullptr;
// Process-wide, so that ids stay unique across states.
int lastFunctionId = 0;

// Pushes the registry table, made when missing.
void pushBridgeTable(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushstring(L, name);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
}

// The id's retain count, 0 when it has none.
int retainCountOf(lua_State* L, int functionId) {
    pushBridgeTable(L, kRetainCounts);
    lua_rawgeti(L, -1, functionId);
    const int count = lua_isnumber(L, -1) ? static_cast<int>(lua_tointeger(L, -1)) : 0;
    lua_pop(L, 2);
    return count;
}

void setRetainCount(lua_State* L, int functionId, int count) {
    pushBridgeTable(L, kRetainCounts);
    if (count > 0) {
        lua_pushinteger(L, count);
    } else {
        // Storing nil removes the entry, so a count of 0 and an unknown id look the same.
        lua_pushnil(L);
    }
    lua_rawseti(L, -2, functionId);
    lua_pop(L, 1);
}

} // namespace

GNLuaStack* GNLuaBridge::getStack() {
    return GNLuaEngine::defaultEngine()->getLuaStack();
}

int GNLuaBridge::retainLuaFunction(lua_State* L, int functionIndex, int* retainCount) {
    // A negative index would shift with the pushes below, so it is made absolute: with 3 values on
    // the stack, -1 becomes 3. Positive indices and pseudo-indices stay as they are.
    const int function = functionIndex > 0 || functionIndex <= LUA_REGISTRYINDEX
                             ? functionIndex
                             : lua_gettop(L) + functionIndex + 1;
    pushBridgeTable(L, kFunctionIds);
    lua_pushvalue(L, function);
    lua_rawget(L, -2);
    int functionId = 0;
    if (lua_isnumber(L, -1)) {
        functionId = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 1);
    } else {
        lua_pop(L, 1);
        // The first id is 1, which leaves 0 to mean an id that is not kept.
        functionId = ++lastFunctionId;
        lua_pushvalue(L, function);
        lua_pushinteger(L, functionId);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
    const int count = retainCountOf(L, functionId) + 1;
    setRetainCount(L, functionId, count);
    if (retainCount) {
        *retainCount = count;
    }
    return functionId;
}

int GNLuaBridge::pushLuaFunctionById(int functionId) {
    lua_State* L = bridgeState;
    if (!L) {
        return 0;
    }
    const int top = lua_gettop(L);
    lua_pushstring(L, kFunctionIds);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            if (lua_isnumber(L, -1) && lua_tointeger(L, -1) == functionId) {
                // Drops the id; the function, being the key, stays on top with the table under it.
                lua_pop(L, 1);
                return -1;
            }
            // Only the value goes: lua_next needs the key to find the next entry.
            lua_pop(L, 1);
        }
    }
    lua_settop(L, top);
    return 0;
}

int GNLuaBridge::retainLuaFunctionById(int functionId) {
    lua_State* L = bridgeState;
    if (!L) {
        return 0;
    }
    const int count = retainCountOf(L, functionId);
    // An id without a count has no function to keep, so none is started for it.
    if (count == 0) {
        return 0;
    }
    setRetainCount(L, functionId, count + 1);
    return count + 1;
}

int GNLuaBridge::releaseLuaFunctionById(int functionId) {
    lua_State* L = bridgeState;
    if (!L) {
        return 0;
    }
    const int count = retainCountOf(L, functionId);
    if (count > 1) {
        setRetainCount(L, functionId, count - 1);
        return count - 1;
    }
    if (count == 0) {
        return 0;
    }
    setRetainCount(L, functionId, 0);
    // Forget the function that carries the id.
    pushBridgeTable(L, kFunctionIds);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        if (lua_isnumber(L, -1) && lua_tointeger(L, -1) == functionId) {
            lua_pop(L, 1);
            // Storing nil for the function uses up the key, so the walk has to end here. Either
            // way out of the loop leaves just the table to pop.
            lua_pushnil(L);
            lua_rawset(L, -3);
            break;
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return 0;
}

void GNLuaBridge::setLuaState(lua_State* L) {
    bridgeState = L;
}

lua_State* GNLuaBridge::getLuaState() {
    return bridgeState;
}

void GNLuaBridge::forgetLuaState(lua_State* L) {
    // Closing some other state leaves the recorded one in use.
    if (bridgeState == L) {
        bridgeState = nullptr;
    }
}

} // namespace gannet
