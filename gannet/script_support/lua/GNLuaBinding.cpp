/*
 * Runs each binding body behind one shared C function, callRow, and supplies the registration,
 * argument checks, object push and number conversions that bodies use. Registration stores a
 * pointer to the row as the upvalue of a callRow closure; a call from Lua then runs the row's body
 * and turns an escaping C++ exception or a recorded assertion into a Lua error. The assertion
 * travels through two file-level variables that gnLuaRecordAssert sets and callRow checks once the
 * body has returned.
 */
#include "gannet/script_support/lua/GNLuaBinding.h"

#include "gannet/base/GNObject.h"
#include "gannet/script_support/lua/ToluaFixups.h"

#include <cmath>
#include <climits>
#include <exception>
#include <string>

namespace gannet {

namespace {

// The assertion taken while a binding's body runs (main thread only, like the state).
bool assertPending = false;
std::string pendingAssertMessage;

// Keeps an assertion of an outer binding apart from one of a binding it reaches through a nested call.
class AssertWatch {
public:
    // Starts with a clear flag, so that pending() reports only what is recorded from here on; the
    // destructor puts the outer flag back.
    AssertWatch() : mOuterPending(assertPending) { assertPending = false; }
    ~AssertWatch() { assertPending = assertPending || mOuterPending; }
    AssertWatch(const AssertWatch&) = delete;
    AssertWatch& operator=(const AssertWatch&) = delete;

    bool pending() const { return assertPending; }
    // Fails the binding with the assertion.
    int raise(lua_State* L) {
        // Cleared before the error leaves, or the destructor would hand the same assertion to the
        // outer binding as well.
        assertPending = false;
        const std::string message = pendingAssertMessage;
        return luaL_error(L, "ASSERT FAILED ON LUA EXECUTE: %s", message.c_str());
    }

private:
    bool mOuterPending;
};

int callRow(lua_State* L) {
    const auto* row = static_cast<const GNLuaFunctionRow*>(lua_touserdata(L, lua_upvalueindex(1)));
    AssertWatch watch;
    std::string failure;
    try {
        // The body is called as plain C++, not through Lua, so it sees this closure's arguments
        // and upvalue; gnLuaFunctionName relies on that.
        const int results = row->body(L);
        if (!watch.pending()) {
            return results;
        }
    } catch (const std::exception& exception) {
        // Lua's own errors are not std::exceptions and pass through.
        failure = std::string("error in function '") + row->name + "': " + exception.what();
    }
    // A caught exception leaves at least the fixed prefix in the text, so an empty one means a
    // pending assertion.
    if (failure.empty()) {
        return watch.raise(L);
    }
    return luaL_error(L, "%s", failure.c_str());
}

} // namespace

bool gnLuaRuntimeCheck(lua_State* L, int index, const GNLuaArgument& argument, tolua_Error* error) {
    switch (argument.kind) {
    case GNLuaArgument::Object:
        return tolua_isusertype(L, index, argument.typeName, 0, error) != 0;
    // tolua_isusertype lets nil through, so a second check turns it away and fills the error
    // record.
    case GNLuaArgument::NonNilObject:
        return tolua_isusertype(L, index, argument.typeName, 0, error) != 0 &&
               tolua_isvaluenil(L, index, error) == 0;
    case GNLuaArgument::ClassTable:
        return tolua_isusertable(L, index, argument.typeName, 0, error) != 0;
    case GNLuaArgument::Number:
        return tolua_isnumber(L, index, 0, error) != 0;
    case GNLuaArgument::OptionalNumber:
        return tolua_isnumber(L, index, 1, error) != 0;
    case GNLuaArgument::String:
        return tolua_isstring(L, index, 0, error) != 0;
    case GNLuaArgument::Boolean:
        return tolua_isboolean(L, index, 0, error) != 0;
    case GNLuaArgument::Table:
        return tolua_istable(L, index, 0, error) != 0;
    case GNLuaArgument::Function:
        return toluafix_isfunction(L, index, "LUA_FUNCTION", 0, error) != 0;
    }
    return false;
}

void gnLuaPushFunction(lua_State* L, const GNLuaFunctionRow* row) {
    lua_pushlightuserdata(L, const_cast<GNLuaFunctionRow*>(row));
    lua_pushcclosure(L, callRow, 1);
}

const char* gnLuaFunctionName(lua_State* L) {
    const auto* row = static_cast<const GNLuaFunctionRow*>(lua_touserdata(L, lua_upvalueindex(1)));
    return row ? row->name : "?";
}

void gnLuaSetFunctions(lua_State* L, const GNLuaFunctionRow* rows, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        lua_pushstring(L, rows[i].name);
        gnLuaPushFunction(L, &rows[i]);
        // The name and the closure lie above the table, hence -3; the raw write bypasses
        // metamethods of the class table.
        lua_rawset(L, -3);
    }
}

void gnLuaRegisterClasses(lua_State* L, const GNLuaClassRow* classes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        tolua_usertype(L, classes[i].name);
    }
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    for (size_t i = 0; i < count; ++i) {
        const GNLuaClassRow& row = classes[i];
        tolua_cclass(L, row.name, row.name, row.base, row.collector);
        // Puts the class table on top, where gnLuaSetFunctions expects it, until the matching
        // endmodule.
        tolua_beginmodule(L, row.name);
        gnLuaSetFunctions(L, row.functions, row.functionCount);
        tolua_endmodule(L);
    }
    tolua_endmodule(L);
}

void gnLuaRegisterConstants(lua_State* L, const GNLuaConstantRow* constants, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        lua_pushnumber(L, constants[i].value);
        lua_setfield(L, LUA_GLOBALSINDEX, constants[i].name);
    }
}

int gnLuaArgumentError(lua_State* L, const char* functionName, tolua_Error* error) {
    // tolua_error takes the leading #f as a request to add the line about the offending argument
    // and does not print it.
    const std::string message = std::string("#ferror in function '") + functionName + "'.";
    tolua_error(L, message.c_str(), error);
    return 0;
}

int gnLuaInvalidSelf(lua_State* L, const char* functionName) {
    return luaL_error(L, "invalid 'self' in function '%s'", functionName);
}

void gnLuaPushObject(lua_State* L, GNObject* object, const char* typeName) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    // The pointer goes out as a GNObject address because gnLuaToObject casts the userdata back to
    // GNObject before its dynamic_cast.
    toluafix_pushusertype_ccobject(L, static_cast<int>(object->mID), &object->mLuaID, object, typeName);
}

int gnLuaNumberToInt(double number) {
    // Both range tests below are false for not-a-number, which would then reach a cast that is
    // undefined for it. 3e9 gives 2147483647 and -2.9 gives -2.
    if (std::isnan(number)) {
        return 0;
    }
    if (number >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (number <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(number);
}

unsigned int gnLuaNumberToUnsigned(double number) {
    // -3 and 0.5 both give 0, and 5e9 gives 4294967295.
    if (std::isnan(number) || number <= 0.0) {
        return 0;
    }
    if (number >= static_cast<double>(UINT_MAX)) {
        return UINT_MAX;
    }
    return static_cast<unsigned int>(number);
}

void gnLuaRecordAssert(const char* message) {
    // A later assertion in the same body replaces the earlier text.
    pendingAssertMessage = message && *message ? message : "unknown";
    assertPending = true;
}

void gnLuaForgetAssert() {
    assertPending = false;
}

} // namespace gannet
