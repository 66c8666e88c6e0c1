#pragma once

// The mission script API's presentation and tutorial functions: subtitles, cutscenes, popups, the finger and
// controller hints.

struct lua_State;

namespace kestrelmoor {

// Adds the group's functions to their class tables (declared by registerScriptApi).
void registerScriptApiPresentation(lua_State* L);

} // namespace kestrelmoor
