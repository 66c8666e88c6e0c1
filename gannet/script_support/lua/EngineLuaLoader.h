#pragma once

#include <tolua++.h>

namespace gannet {

// The module loader that require consults: finds "<name>.luac", then "<name>.lua" (dots of the name
// becoming folders) along the module search path, among the module files under "lua/" in the resource
// folder only, and returns the loaded chunk or its load error. A module it does not find is logged and
// left to the next loader.
int engineLuaLoader(lua_State* L);

} // namespace gannet
