/*
 * Keeps the bookkeeping between engine objects or script functions and their integer ids in tables
 * of the Lua registry. Pushing an object records its address and type under its id and holds its
 * userdata strongly; removing it by id undoes this and sets the pointer inside the userdata to
 * null, so a script that still holds it finds null instead of a dead address. toluafix_open has to
 * run first on a state, since the other functions index the tables without checking that they
 * exist.
 */
#include "gannet/script_support/lua/ToluaFixups.h"

#include "gannet/support/GNLog.h"

#include <cstdio>
#include <string>

namespace {

const char* const kPointerTable = "toluafix_refid_ptr_mapping";
const char* const kTypeTable = "toluafix_refid_type_mapping";
const char* const kFunctionTable = "toluafix_refid_function_mapping";
// Address -> userdata: keeps the userdata of a live engine object from being collected (the runtime's own
// cache holds its values weakly).
const char* const kUserdataRoot = "toluafix_userdata_root";
// The runtime's cache of userdata by address.
const char* const kUserdataCache = "tolua_ubox";

// Process-wide, so that handler ids stay unique across states.
int lastFunctionRefId = 0;

void pushRegistryTable(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

// Stores a fresh table even when the name is already taken, so a second toluafix_open on a state
// drops what was recorded there.
void createRegistryTable(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Pushes table[key] of the registry table.
void pushRegistryEntry(lua_State* L, const char* table, int key) {
    pushRegistryTable(L, table);
    lua_rawgeti(L, -1, key);
    lua_remove(L, -2);
}

// Sets table[key] of the registry table to the value on top, which is popped.
void setRegistryEntry(lua_State* L, const char* table, int key) {
    pushRegistryTable(L, table);
    // Moves the table below the value, as lua_rawseti takes the value from the top. The net effect
    // is one value popped; a nil value erases the entry.
    lua_insert(L, -2);
    lua_rawseti(L, -2, key);
    lua_pop(L, 1);
}

} // namespace

void toluafix_open(lua_State* L) {
    createRegistryTable(L, kPointerTable);
    createRegistryTable(L, kTypeTable);
    createRegistryTable(L, kFunctionTable);
    createRegistryTable(L, kUserdataRoot);
}

int toluafix_pushusertype_ccobject(lua_State* L, int refid, int* p_refid, void* ptr, const char* type) {
    // An unknown type would push nothing.
    luaL_getmetatable(L, type);
    // The test has its own step because every path has to leave exactly one value for the caller,
    // nil included.
    const bool known = lua_istable(L, -1);
    lua_pop(L, 1);
    if (!ptr || !p_refid || !known) {
        lua_pushnil(L);
        return -1;
    }
    // Recorded once per state: an object that outlived an earlier state still has its id set.
    pushRegistryEntry(L, kPointerTable, refid);
    const bool recorded = !lua_isnil(L, -1);
    lua_pop(L, 1);
    // The id alone is not enough: after a restart of the state, *p_refid is still set while the
    // new tables are empty. Both entries are then written again.
    if (*p_refid == 0 || !recorded) {
        *p_refid = refid;
        lua_pushlightuserdata(L, ptr);
        setRegistryEntry(L, kPointerTable, refid);
        lua_pushstring(L, type);
        setRegistryEntry(L, kTypeTable, refid);
    }

    tolua_pushusertype(L, ptr, type);
    // The address maps to the userdata just pushed, which is at -3 once the table and the key lie
    // above it. This strong reference lasts until the object is removed by id, and the userdata
    // stays on top as the result.
    pushRegistryTable(L, kUserdataRoot);
    lua_pushlightuserdata(L, ptr);
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return 0;
}

int toluafix_remove_ccobject_by_refid(lua_State* L, int refid) {
    if (refid == 0) {
        return -1;
    }
    // Every exit restores this height, whatever the steps in between have left on the stack.
    const int top = lua_gettop(L);

    pushRegistryEntry(L, kPointerTable, refid);
    if (lua_isnil(L, -1)) {
        lua_settop(L, top);
        return -2;
    }
    void* ptr = lua_touserdata(L, -1);
    // Cleared before the later checks, so a second call with the same id returns -2 even if this
    // one fails further on.
    lua_pushnil(L);
    setRegistryEntry(L, kPointerTable, refid);

    pushRegistryEntry(L, kTypeTable, refid);
    if (!lua_isstring(L, -1)) {
        char line[128];
        std::snprintf(line, sizeof line, "[LUA ERROR] remove GNObject with NULL type, refid: %d, ptr: %p",
                      refid, ptr);
        gannet::GNLuaLog(line);
        lua_settop(L, top);
        return -1;
    }
    // Copied, since the table entry that keeps the Lua string alive is cleared next.
    const std::string type = lua_tostring(L, -1);
    lua_pushnil(L);
    setRegistryEntry(L, kTypeTable, refid);

    // The class's cache, or the runtime's global one when the class keeps none.
    luaL_getmetatable(L, type.c_str());
    if (lua_istable(L, -1)) {
        lua_pushstring(L, kUserdataCache);
        lua_rawget(L, -2);
    } else {
        // Stands in for the missing cache, so both branches leave one value for the test below.
        lua_pushnil(L);
    }
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        pushRegistryTable(L, kUserdataCache);
    }
    const int cache = lua_gettop(L);

    // Done before the cache is examined, so that the userdata can be collected even when the
    // function returns -3.
    pushRegistryTable(L, kUserdataRoot);
    lua_pushlightuserdata(L, ptr);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);

    if (!lua_istable(L, cache)) {
        lua_settop(L, top);
        return -3;
    }
    lua_pushlightuserdata(L, ptr);
    lua_rawget(L, cache);
    if (lua_isnil(L, -1)) {
        lua_settop(L, top);
        return -3;
    }
    // Fields a script stored on the object go with it.
    lua_pushvalue(L, LUA_REGISTRYINDEX);
    // tolua++ keeps such fields in the userdata's environment table and takes the registry in that
    // place to mean there are none.
    lua_setfenv(L, -2);
    if (!lua_isuserdata(L, -1) || lua_islightuserdata(L, -1)) {
        char line[256];
        std::snprintf(line, sizeof line,
                      "[LUA ERROR] remove GNObject with NULL userdata, refid: %d, ptr: %p, type: %s", refid, ptr,
                      type.c_str());
        gannet::GNLuaLog(line);
        lua_settop(L, top);
        return -1;
    }
    *static_cast<void**>(lua_touserdata(L, -1)) = nullptr;
    // Without this, a new object allocated at the same address would be given the old userdata,
    // whose pointer is now null.
    lua_pushlightuserdata(L, ptr);
    lua_pushnil(L);
    lua_rawset(L, cache);
    lua_settop(L, top);
    return 0;
}

int toluafix_ref_function(lua_State* L, int lo, int def) {
    (void)def;
    if (!lua_isfunction(L, lo)) {
        return 0;
    }
    // A negative index is turned into one counted from the bottom: with 5 values, -1 becomes 5 - 1
    // + 1 = 5. Positive indices and pseudo-indices stay as they are.
    const int function = lo > 0 || lo <= LUA_REGISTRYINDEX ? lo : lua_gettop(L) + lo + 1;
    // Raised before use, so 0 remains free to mean "not a function". Registering the same function
    // twice gives two separate ids.
    ++lastFunctionRefId;
    lua_pushvalue(L, function);
    setRegistryEntry(L, kFunctionTable, lastFunctionRefId);
    return lastFunctionRefId;
}

void toluafix_get_function_by_refid(lua_State* L, int refid) {
    pushRegistryEntry(L, kFunctionTable, refid);
}

void toluafix_remove_function_by_refid(lua_State* L, int refid) {
    // Storing nil lets the function be collected. The id is not handed out again, as the counter
    // only grows.
    lua_pushnil(L);
    setRegistryEntry(L, kFunctionTable, refid);
}

int toluafix_isfunction(lua_State* L, int lo, const char* type, int def, tolua_Error* err) {
    (void)type;
    (void)def;
    if (lua_gettop(L) >= lo && lua_isfunction(L, lo)) {
        return 1;
    }
    err->index = lo;
    err->array = 0;
    err->type = "[not function]";
    return 0;
}

int toluafix_istable(lua_State* L, int lo, const char* type, int def, tolua_Error* err) {
    (void)type;
    return tolua_istable(L, lo, def, err);
}

int toluafix_totable(lua_State* L, int lo, int def) {
    (void)L;
    (void)def;
    // The index itself stands for the table, so it is good only while the stack below it stays
    // unchanged.
    return lo;
}

void toluafix_stack_dump(lua_State* L, const char* label) {
    const int top = lua_gettop(L);
    char line[512];
    std::snprintf(line, sizeof line, "Total [%d] in lua stack: %s", top, label ? label : "");
    gannet::GNLuaLog(line);
    // Runs from -1 down to -top, so an empty stack prints only the total.
    for (int i = -1; i >= -top; --i) {
        const int type = lua_type(L, i);
        switch (type) {
        case LUA_TBOOLEAN:
            std::snprintf(line, sizeof line, "  [%02d] boolean %s", i, lua_toboolean(L, i) ? "true" : "false");
            break;
        case LUA_TNUMBER:
            std::snprintf(line, sizeof line, "  [%02d] number %g", i, lua_tonumber(L, i));
            break;
        case LUA_TSTRING:
            // Reached for real strings only. Calling lua_tostring on a number would change the
            // value on the stack into a string.
            std::snprintf(line, sizeof line, "  [%02d] string %s", i, lua_tostring(L, i));
            break;
        default:
            std::snprintf(line, sizeof line, "  [%02d] %s", i, lua_typename(L, type));
            break;
        }
        gannet::GNLuaLog(line);
    }
    gannet::GNLuaLog("");
}
