#pragma once

// The reference tables that tie engine objects and script functions to integer ids in a Lua state: an
// object pushed to Lua is recorded under its id so that its userdata can be cut off (set to null) when the
// object ends, and a script function is kept under a handler id. Main thread only, like the state.

#include <tolua++.h>

// Creates the tables in the registry, each empty.
void toluafix_open(lua_State* L);
// Pushes the object as a user type of the type name; the first push of the object into this state records
// it (and fixes its type name) and sets *p_refid. 0; -1, with nil pushed, for a null object or address.
int toluafix_pushusertype_ccobject(lua_State* L, int refid, int* p_refid, void* ptr, const char* type);
// Cuts the object's userdata off: it then holds null. 0 done; -1 for id 0 or a record without a type or a
// userdata; -2 when the id names no object; -3 when the object's userdata is gone. The stack is kept.
int toluafix_remove_ccobject_by_refid(lua_State* L, int refid);
// Keeps the function at the index under a new handler id (the first is 1); 0 when it is not a function.
int toluafix_ref_function(lua_State* L, int lo, int def);
// Pushes the function kept under the id, nil when there is none.
void toluafix_get_function_by_refid(lua_State* L, int refid);
void toluafix_remove_function_by_refid(lua_State* L, int refid);
// 1 when the index holds a function; else 0 with the error record filled.
int toluafix_isfunction(lua_State* L, int lo, const char* type, int def, tolua_Error* err);
int toluafix_istable(lua_State* L, int lo, const char* type, int def, tolua_Error* err);
int toluafix_totable(lua_State* L, int lo, int def);
// Writes the state's stack to standard output, top first.
void toluafix_stack_dump(lua_State* L, const char* label);
