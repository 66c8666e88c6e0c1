#pragma once

// The mission script API's task commands and waits: unit and camera tasks, one-step unit orders, sleeps and
// waits.

struct lua_State;

namespace kestrelmoor {

// Adds the group's functions to their class tables (declared by registerScriptApi).
void registerScriptApiTasks(lua_State* L);

} // namespace kestrelmoor
