#pragma once

// The mission script API's methods of units, tiles and order data.

struct lua_State;

namespace kestrelmoor {

// Adds the group's functions to their class tables (declared by registerScriptApi).
void registerScriptApiObjects(lua_State* L);

} // namespace kestrelmoor
