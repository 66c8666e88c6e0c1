#pragma once

// What every hand-written binding of an engine or game function to Lua is made of: a table of rows (Lua
// name, body) per class, argument checks with the binding runtime's error texts, the checked self, and the
// object push that records the object so that its userdata is cut off when it ends.
//
// A body reads all its arguments before it calls into the engine: an engine event that reaches a script
// handler empties the running frame's stack.
//
// Lua here is built as C++: a Lua error is a C++ exception, so the destructors of a binding's locals run
// when it raises one. The wrapper each row is registered with turns any other C++ exception escaping the
// body into an ordinary Lua error naming the function, and fails the call with "ASSERT FAILED ON LUA
// EXECUTE: " and the message when engine code asserted during the body while a protected call of the
// engine's stack runs. Lua errors are raised only here, at the boundary, never inside engine or game code.
// Main thread only.

#include "gannet/base/GNObject.h"

#include <tolua++.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <type_traits>

namespace gannet {

struct GNLuaFunctionRow {
    const char* name;
    lua_CFunction body;
};

// Sets each row, wrapped, as a field of the table on top of the stack. The rows must outlive the state
// (static tables): the wrapper keeps a pointer to its row.
void gnLuaSetFunctions(lua_State* L, const GNLuaFunctionRow* rows, size_t count);
template <size_t N> void gnLuaSetFunctions(lua_State* L, const GNLuaFunctionRow (&rows)[N]) {
    gnLuaSetFunctions(L, rows, N);
}
// Pushes one row's wrapped function.
void gnLuaPushFunction(lua_State* L, const GNLuaFunctionRow* row);
// The Lua name of the row whose body is running (read inside a body only).
const char* gnLuaFunctionName(lua_State* L);

// A class of a binding: its script type, its base ("" for none), the collector of the values Lua owns
// (null for engine objects, which Lua never deletes) and its rows.
struct GNLuaClassRow {
    const char* name;
    const char* base;
    const GNLuaFunctionRow* functions;
    size_t functionCount;
    lua_CFunction collector;
};
template <size_t N>
constexpr GNLuaClassRow gnLuaClassRow(const char* name, const char* base, const GNLuaFunctionRow (&rows)[N],
                                      lua_CFunction collector = nullptr) {
    return {name, base, rows, N, collector};
}
constexpr GNLuaClassRow gnLuaClassRow(const char* name, const char* base) {
    return {name, base, nullptr, 0, nullptr};
}
// Declares every class with its read-only twin ("const " and the name), then creates each in the global
// table with its base and rows, in order (a base comes before the classes that name it). Registering again
// changes nothing.
void gnLuaRegisterClasses(lua_State* L, const GNLuaClassRow* classes, size_t count);
template <size_t N> void gnLuaRegisterClasses(lua_State* L, const GNLuaClassRow (&classes)[N]) {
    gnLuaRegisterClasses(L, classes, N);
}

struct GNLuaConstantRow {
    const char* name;
    double value;
};
// Sets each as a global number.
void gnLuaRegisterConstants(lua_State* L, const GNLuaConstantRow* constants, size_t count);
template <size_t N> void gnLuaRegisterConstants(lua_State* L, const GNLuaConstantRow (&constants)[N]) {
    gnLuaRegisterConstants(L, constants, N);
}

// One expected argument. An object check passes nil as the runtime does; the self is checked again by
// gnLuaCheckSelf.
struct GNLuaArgument {
    enum Kind { Object, NonNilObject, ClassTable, Number, String, Boolean, Table, Function, OptionalNumber };
    Kind kind;
    const char* typeName;
};
inline GNLuaArgument gnLuaObject(const char* typeName) {
    return {GNLuaArgument::Object, typeName};
}
inline GNLuaArgument gnLuaNonNilObject(const char* typeName) {
    return {GNLuaArgument::NonNilObject, typeName};
}
inline GNLuaArgument gnLuaClassTable(const char* typeName) {
    return {GNLuaArgument::ClassTable, typeName};
}
constexpr GNLuaArgument kGNLuaNumber{GNLuaArgument::Number, nullptr};
constexpr GNLuaArgument kGNLuaOptionalNumber{GNLuaArgument::OptionalNumber, nullptr};
constexpr GNLuaArgument kGNLuaString{GNLuaArgument::String, nullptr};
constexpr GNLuaArgument kGNLuaBoolean{GNLuaArgument::Boolean, nullptr};
constexpr GNLuaArgument kGNLuaTable{GNLuaArgument::Table, nullptr};
constexpr GNLuaArgument kGNLuaFunction{GNLuaArgument::Function, nullptr};

// The runtime's check of one argument, which fills the error record when it fails.
bool gnLuaRuntimeCheck(lua_State* L, int index, const GNLuaArgument& argument, tolua_Error* error);
// Whether something follows the last argument (the record filled when it does).
inline bool gnLuaHasMoreArguments(lua_State* L, int index, tolua_Error* error) {
    return lua_gettop(L) >= index && tolua_isnoobj(L, index, error) == 0;
}

// True when the arguments from position 1 on are these and nothing follows; else false with the error
// record filled for the first that is not. Inline: numbers, the most frequent, are told apart at once.
inline bool gnLuaArgumentsMatch(lua_State* L, std::initializer_list<GNLuaArgument> arguments,
                                tolua_Error* error) {
    int index = 1;
    for (const GNLuaArgument& argument : arguments) {
        if (!(argument.kind == GNLuaArgument::Number && lua_type(L, index) == LUA_TNUMBER) &&
            !gnLuaRuntimeCheck(L, index, argument, error)) {
            return false;
        }
        ++index;
    }
    return !gnLuaHasMoreArguments(L, index, error);
}
// Raises the runtime's argument error "error in function '<name>'." with its argument line.
int gnLuaArgumentError(lua_State* L, const char* functionName, tolua_Error* error);
// gnLuaArgumentsMatch, raising the argument error when they do not.
inline void gnLuaCheckArguments(lua_State* L, const char* functionName,
                                std::initializer_list<GNLuaArgument> arguments) {
    tolua_Error error;
    if (!gnLuaArgumentsMatch(L, arguments, &error)) {
        gnLuaArgumentError(L, functionName, &error);
    }
}

// The object at the position as a T: null for nil, for an object that has ended and for one of another
// class. The userdata of an engine object holds its GNObject address (gnLuaPushObject); that of a plain
// value type holds the value's address.
template <typename T> T* gnLuaToObject(lua_State* L, int index) {
    // The runtime pushes while it looks: a relative index would move.
    void* pointer = tolua_tousertype(L, index < 0 ? lua_gettop(L) + index + 1 : index, nullptr);
    if constexpr (std::is_base_of<GNObject, T>::value) {
        return dynamic_cast<T*>(static_cast<GNObject*>(pointer));
    } else {
        return static_cast<T*>(pointer);
    }
}
// Raises "invalid 'self' in function '<name>'"; returns nothing.
int gnLuaInvalidSelf(lua_State* L, const char* functionName);
// The object at position 1; raises the invalid-self error when gnLuaToObject gives null.
template <typename T> T* gnLuaCheckSelf(lua_State* L, const char* functionName) {
    T* self = gnLuaToObject<T>(L, 1);
    if (!self) {
        gnLuaInvalidSelf(L, functionName);
    }
    return self;
}

// Pushes an engine object as its script type, recorded so that the userdata holds null once the object
// ends; nil for null.
void gnLuaPushObject(lua_State* L, GNObject* object, const char* typeName);

// A Lua number as an int: truncated toward zero, saturated at the ends of the range, 0 for not-a-number.
int gnLuaNumberToInt(double number);
// The same for an unsigned int: negative numbers give 0.
unsigned int gnLuaNumberToUnsigned(double number);

// The engine's stack took an assertion: the running binding fails with it when its body returns.
void gnLuaRecordAssert(const char* message);
// Forgets an assertion no binding took (one raised outside a binding's body).
void gnLuaForgetAssert();

} // namespace gannet
