#include "gannet/script_support/lua/GNLuaObjcBridge.h"

#include "gannet/script_support/lua/GNLuaBridge.h"

namespace gannet {

namespace {

constexpr int kBadArguments = -1;
constexpr int kNoSuchClass = -2;

int failure(lua_State* L, int code) {
    lua_pushboolean(L, 0);
    lua_pushinteger(L, code);
    return 2;
}

} // namespace

void GNLuaObjcBridge::open(lua_State* L) {
    GNLuaBridge::setLuaState(L);
    lua_newtable(L);
    lua_pushcfunction(L, callStaticMethod);
    lua_setfield(L, -2, "callStaticMethod");
    lua_setfield(L, LUA_GLOBALSINDEX, "GNLuaObjcBridge");
}

int GNLuaObjcBridge::callStaticMethod(lua_State* L) {
    if (lua_gettop(L) != 3 || lua_type(L, 1) != LUA_TSTRING || lua_type(L, 2) != LUA_TSTRING) {
        return failure(L, kBadArguments);
    }
    // The allow-list of platform classes a script may reach is empty: no name names a class.
    return failure(L, kNoSuchClass);
}

} // namespace gannet
