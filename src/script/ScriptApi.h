#pragma once

// The mission script API of the Lua state: its five user types and the functions of each group.

struct lua_State;

namespace kestrelmoor {

// A module loader: declares the API in the state and returns its first argument, the name of the module
// being required, which require takes as "not found here" and goes on with the next loader.
int registerScriptApi(lua_State* L);

} // namespace kestrelmoor
