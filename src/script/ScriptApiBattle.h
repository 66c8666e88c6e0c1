#pragma once

// The mission script API's battle state functions: gold, experience, fog, turns, spawning, the computer
// opponent, missions and stored values.

struct lua_State;

namespace kestrelmoor {

// Adds the group's functions to their class tables (declared by registerScriptApi).
void registerScriptApiBattle(lua_State* L);

} // namespace kestrelmoor
