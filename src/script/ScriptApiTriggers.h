#pragma once

// The mission script API's trigger functions: adding and removing the records that call the script.

struct lua_State;

namespace kestrelmoor {

// Adds the group's functions to their class tables (declared by registerScriptApi).
void registerScriptApiTriggers(lua_State* L);

} // namespace kestrelmoor
