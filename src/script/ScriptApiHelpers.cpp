/*
 * Carries a script call from Lua into C++ and back for the API's bindings. A body first runs one
 * of the checks, which walk the stack upward from position 1 and raise a Lua error at the first
 * mismatch, then takes its values with the readers and ends with one of the return functions. The
 * readers do not test Lua types themselves, so they count on the check having run. The launch
 * counter is the state kept here between calls; the arguments and results live on the Lua stack.
 */
#include "src/script/ScriptApiHelpers.h"

#include "gannet/base/GNObject.h"
#include "src/script/ScriptManager.h"
#include "src/util/ScriptSaveLimits.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace kestrelmoor {

namespace {

// Shared by every launching command; never reset.
int32_t launchCounter = 1;

// True when the arguments from position `first` on pass and the end check holds; else false with the
// error record filled for the first that does not.
bool argumentsPass(lua_State* L, int first, std::initializer_list<GNLuaArgument> arguments, EndCheck end,
                   tolua_Error* error) {
    int index = first;
    for (const GNLuaArgument& argument : arguments) {
        // A real Lua number passes at once; a numeric string or anything else is left to the
        // runtime's check.
        if (!(argument.kind == GNLuaArgument::Number && lua_type(L, index) == LUA_TNUMBER) &&
            !gannet::gnLuaRuntimeCheck(L, index, argument, error)) {
            return false;
        }
        ++index;
    }
    if (end.position < 0) {
        return true;
    }
    // After the loop the index is one past the last argument, and position 0 stands for that
    // place: two arguments starting at position 2 put the check at 4. A positive position is used
    // as it is.
    return !gannet::gnLuaHasMoreArguments(L, end.position == 0 ? index : end.position, error);
}

} // namespace

void addScriptApiFunctions(lua_State* L, const char* className, const ScriptApiRows& rows) {
    // With a null name tolua works on the global table, and the class table is then opened inside
    // it. Each of the two beginmodule calls leaves a table on the stack, so each needs its
    // endmodule.
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_beginmodule(L, className);
    gannet::gnLuaSetFunctions(L, rows.begin(), rows.size());
    tolua_endmodule(L);
    tolua_endmodule(L);
}

void checkManagerCall(lua_State* L, std::initializer_list<GNLuaArgument> arguments, EndCheck end) {
    tolua_Error error;
    // The short circuit keeps the record of a bad position 1 from being overwritten by a later
    // argument's.
    if (!gannet::gnLuaRuntimeCheck(L, 1, classTable("ScriptManager"), &error) ||
        !argumentsPass(L, 2, arguments, end, &error)) {
        const std::string name = std::string("ScriptManager.") + gannet::gnLuaFunctionName(L);
        gannet::gnLuaArgumentError(L, name.c_str(), &error);
    }
}

void checkCall(lua_State* L, const char* errorName, std::initializer_list<GNLuaArgument> arguments,
               EndCheck end) {
    tolua_Error error;
    if (!argumentsPass(L, 1, arguments, end, &error)) {
        gannet::gnLuaArgumentError(L, errorName, &error);
    }
}

void checkManagerCallClosedByBang(lua_State* L, std::initializer_list<GNLuaArgument> arguments, EndCheck end) {
    tolua_Error error;
    if (!gannet::gnLuaRuntimeCheck(L, 1, classTable("ScriptManager"), &error) ||
        !argumentsPass(L, 2, arguments, end, &error)) {
        const std::string message =
            std::string("#ferror in function 'ScriptManager.") + gannet::gnLuaFunctionName(L) + "'!";
        tolua_error(L, message.c_str(), &error);
    }
}

int32_t readInt(lua_State* L, int index) {
    return gannet::gnLuaNumberToInt(lua_tonumber(L, index));
}

int32_t readOptionalInt(lua_State* L, int index) {
    // Only a missing argument counts as absent; an explicit nil goes on to readInt and gives 0.
    return lua_isnone(L, index) ? -1 : readInt(L, index);
}

float readFloat(lua_State* L, int index) {
    const double number = lua_tonumber(L, index);
    // Beyond the float range the rounding gives an infinity, as the hardware's would.
    if (std::isfinite(number) && std::fabs(number) > static_cast<double>(FLT_MAX)) {
        const float infinity = std::numeric_limits<float>::infinity();
        return number > 0.0 ? infinity : -infinity;
    }
    return static_cast<float>(number);
}

double readDouble(lua_State* L, int index) {
    return lua_tonumber(L, index);
}

std::string readString(lua_State* L, int index) {
    size_t length = 0;
    // Asking for the length keeps NUL bytes inside the text, which readSavedText needs in order to
    // find them. Lua also turns a number into a string in its stack slot here.
    const char* text = lua_tolstring(L, index, &length);
    return text ? std::string(text, length) : std::string();
}

std::string readSavedText(lua_State* L, int index, const char* functionName, const char* what) {
    std::string text = readString(L, index);
    // A text of exactly the bound passes. luaL_error does not return, so a text handed back has
    // passed both tests.
    if (text.size() > static_cast<size_t>(kMostScriptTextBytes)) {
        luaL_error(L, "ScriptManager.%s: the %s is longer than %d bytes, more than a save holds", functionName, what,
                   static_cast<int>(kMostScriptTextBytes));
    }
    if (text.find('\0') != std::string::npos) {
        luaL_error(L, "ScriptManager.%s: the %s holds a NUL byte, which a save cannot hold", functionName, what);
    }
    return text;
}

std::string readSavedFunctionName(lua_State* L, int index, const char* functionName) {
    std::string name = readString(L, index);
    if (!isSavedFunctionName(name)) {
        luaL_error(L, "ScriptManager.%s: the callback must be the name of a function (at most %d letters, digits and _)",
                   functionName, static_cast<int>(kMostFunctionNameBytes));
    }
    return name;
}

bool readBoolean(lua_State* L, int index) {
    return lua_toboolean(L, index) != 0;
}

std::vector<int32_t> readIntList(lua_State* L, int index) {
    std::vector<int32_t> values;
    const size_t count = lua_objlen(L, index);
    values.reserve(count);
    for (size_t i = 1; i <= count; ++i) {
        // Lua sequences count from 1. Raw access skips metamethods, an element that is no number
        // reads as 0, and the pop in each round keeps the stack from growing with the list.
        lua_rawgeti(L, index, static_cast<int>(i));
        values.push_back(gannet::gnLuaNumberToInt(lua_tonumber(L, -1)));
        lua_pop(L, 1);
    }
    return values;
}

int returnNumber(lua_State* L, double value) {
    lua_pushnumber(L, value);
    return 1;
}

int returnBoolean(lua_State* L, bool value) {
    lua_pushboolean(L, value ? 1 : 0);
    return 1;
}

int returnObject(lua_State* L, gannet::GNObject* object, const char* typeName) {
    gannet::gnLuaPushObject(L, object, typeName);
    return 1;
}

int returnNothing(lua_State* L) {
    // One result is promised to Lua, so an empty stack gets a nil to hand back.
    if (lua_gettop(L) == 0) {
        lua_pushnil(L);
    }
    return 1;
}

ScriptManager* scriptManager() {
    return ScriptManager::sharedInstance();
}

int32_t nextLaunchId() {
    return ++launchCounter;
}

// With id 7, a call that does not wait returns 7 and the script runs on; a waiting one yields -7,
// and the sign tells the two apart. The yield has to be the binding's return expression, so
// nothing may follow it.
int returnLaunch(lua_State* L, int32_t launchId, bool wait) {
    if (!wait) {
        return returnNumber(L, launchId);
    }
    lua_pushnumber(L, -static_cast<double>(launchId));
    return lua_yield(L, 1);
}

} // namespace kestrelmoor
