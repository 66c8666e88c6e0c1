// Methods that accept a point (or a size) either as one value or as two numbers, and the application's
// platform question; each replaces the method of its name in the class's table.

#include "gannet/actions/GNLens3D.h"
#include "gannet/actions/GNRipple3D.h"
#include "gannet/actions/GNTwirl.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/platform/GNApplication.h"
#include "gannet/script_support/lua/GNLuaAccessors.h"
#include "gannet/script_support/lua/LuaEngineBindings.h"

namespace gannet {

GN_LUA_SCRIPT_TYPE(GNNode);
GN_LUA_SCRIPT_TYPE(GNLens3D);
GN_LUA_SCRIPT_TYPE(GNRipple3D);
GN_LUA_SCRIPT_TYPE(GNTwirl);

namespace {

// (self, x, y) or (self, value): the numbers are taken as floats.
template <typename Object, typename Value, auto Setter> int setFromNumbersOrValue(lua_State* L) {
    const char* name = gnLuaFunctionName(L);
    const char* type = GNLuaScriptType<Object>::name;
    tolua_Error error;
    Value value;
    if (gnLuaArgumentsMatch(L, {gnLuaObject(type), kGNLuaNumber, kGNLuaNumber}, &error)) {
        value = Value(static_cast<float>(lua_tonumber(L, 2)), static_cast<float>(lua_tonumber(L, 3)));
    } else if (gnLuaArgumentsMatch(L, {gnLuaObject(type), gnLuaArgumentFor<Value>()}, &error)) {
        value = *gnLuaToObject<Value>(L, 2);
    } else {
        return gnLuaArgumentError(L, name, &error);
    }
    (gnLuaCheckSelf<Object>(L, name)->*Setter)(value);
    return 0;
}

// The application of the moment only: a userdata kept past its end is refused.
int applicationIsIOS64bit(lua_State* L) {
    gnLuaCheckArguments(L, "isIOS64bit", {gnLuaObject("GNApplication")});
    auto* application = gnLuaToObject<GNApplication>(L, 1);
    if (!application || application != GNApplication::sharedApplication()) {
        return gnLuaInvalidSelf(L, "isIOS64bit");
    }
    const TargetPlatform platform = application->getTargetPlatform();
    lua_pushboolean(L, platform == kTargetIphone || platform == kTargetIpad);
    return 1;
}

struct Addition {
    const char* className;
    GNLuaFunctionRow row;
};

const Addition kAdditions[] = {
    {"GNNode", {"setAnchorPoint", setFromNumbersOrValue<GNNode, GNPoint, &GNNode::setAnchorPoint>}},
    {"GNNode", {"setContentSize", setFromNumbersOrValue<GNNode, GNSize, &GNNode::setContentSize>}},
    {"GNLens3D", {"setPosition", setFromNumbersOrValue<GNLens3D, GNPoint, &GNLens3D::setPosition>}},
    {"GNRipple3D", {"setPosition", setFromNumbersOrValue<GNRipple3D, GNPoint, &GNRipple3D::setPosition>}},
    {"GNTwirl", {"setPosition", setFromNumbersOrValue<GNTwirl, GNPoint, &GNTwirl::setPosition>}},
    {"GNApplication", {"isIOS64bit", applicationIsIOS64bit}},
};

} // namespace

void gnLuaRegisterBindingAdditions(lua_State* L) {
    for (const Addition& addition : kAdditions) {
        luaL_getmetatable(L, addition.className);
        if (lua_istable(L, -1)) {
            lua_pushstring(L, addition.row.name);
            gnLuaPushFunction(L, &addition.row);
            lua_rawset(L, -3);
        }
        lua_pop(L, 1);
    }
}

} // namespace gannet
