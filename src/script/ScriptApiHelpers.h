#pragma once

// What the mission script API's bindings share: the argument checks with their error texts, the readers,
// the result pushers, the launch ids and the row tables by group. A group of functions lives in a file of
// its own with its row table, added to its class by one call from registerScriptApi. A row reads
//     {"moveUnit", moveUnit},
// and its body checks, reads, acts and returns:
//     int moveUnit(lua_State* L) {
//         checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaString});
//         const int32_t unitId = readInt(L, 2);
//         ...
//         return returnNothing(L);
//     }
// Methods on an object use checkCall with the object check at position 1 and their own error name; a
// launching command takes nextLaunchId() after its checks and ends with returnLaunch(L, id, wait).
// Main thread only.

#include "gannet/script_support/lua/GNLuaBinding.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace gannet {
class GNObject;
}

namespace kestrelmoor {

class ScriptManager;

using gannet::GNLuaArgument;
using gannet::kGNLuaBoolean;
using gannet::kGNLuaNumber;
using gannet::kGNLuaOptionalNumber;
using gannet::kGNLuaString;
using gannet::kGNLuaTable;

// The rows of one group; the list's array lives as long as the program, as the rows must.
using ScriptApiRows = std::initializer_list<gannet::GNLuaFunctionRow>;

// Adds the rows to the class table of the name (declared before), in a global-table block of its own.
void addScriptApiFunctions(lua_State* L, const char* className, const ScriptApiRows& rows);

// Where the check for "nothing more" is made: right after the last argument, at a later position (the
// ones between may hold anything), or nowhere (further arguments are ignored).
struct EndCheck {
    int position;
};
constexpr EndCheck kEndAfterArguments{0};
constexpr EndCheck kNoEndCheck{-1};
constexpr EndCheck endCheckAt(int position) {
    return {position};
}

// Checks position 1 as the class table ScriptManager and the arguments from position 2; on the first
// failure raises "#ferror in function 'ScriptManager.<Lua name>'." with the runtime's argument line.
void checkManagerCall(lua_State* L, std::initializer_list<GNLuaArgument> arguments,
                      EndCheck end = kEndAfterArguments);
// The same with the argument at position 1 given and the whole function name of the message.
void checkCall(lua_State* L, const char* errorName, std::initializer_list<GNLuaArgument> arguments,
               EndCheck end = kEndAfterArguments);
// checkManagerCall for a function whose message closes with "!" instead of the full stop.
void checkManagerCallClosedByBang(lua_State* L, std::initializer_list<GNLuaArgument> arguments,
                                  EndCheck end = kEndAfterArguments);

inline GNLuaArgument classTable(const char* typeName) {
    return gannet::gnLuaClassTable(typeName);
}
inline GNLuaArgument objectOf(const char* typeName) {
    return gannet::gnLuaObject(typeName);
}

// Readers of checked arguments. An int is truncated toward zero and saturated at the ends of its range,
// not-a-number giving 0; a float is rounded to single precision; nil reads as "" and as false.
int32_t readInt(lua_State* L, int index);
// An absent optional number reads as -1.
int32_t readOptionalInt(lua_State* L, int index);
float readFloat(lua_State* L, int index);
double readDouble(lua_State* L, int index);
std::string readString(lua_State* L, int index);
// Text that goes into a battle save, held to what the save's reader takes: one over the bound or holding a
// NUL byte raises "ScriptManager.<function>: the <what> ..." instead of making a save that cannot be read.
std::string readSavedText(lua_State* L, int index, const char* functionName, const char* what);
// A callback name that goes into a save: a plain identifier (as the reader takes it), else an error.
std::string readSavedFunctionName(lua_State* L, int index, const char* functionName);
bool readBoolean(lua_State* L, int index);
// Elements 1 to the sequence's length, each as an int.
std::vector<int32_t> readIntList(lua_State* L, int index);

// Results: each returns the number of results, 1.
int returnNumber(lua_State* L, double value);
int returnBoolean(lua_State* L, bool value);
// Nil for null.
int returnObject(lua_State* L, gannet::GNObject* object, const char* typeName);
// A function without a result hands back the top of the stack, which scripts do not use.
int returnNothing(lua_State* L);

// The running script manager; null outside a battle with a script.
ScriptManager* scriptManager();

// The next id of a launching command; the first of a run of the program is 2.
int32_t nextLaunchId();
// A launched task's id, or minus the id yielded so that the calling coroutine waits for the task.
int returnLaunch(lua_State* L, int32_t launchId, bool wait);

} // namespace kestrelmoor
