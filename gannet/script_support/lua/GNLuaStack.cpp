#include "gannet/script_support/lua/GNLuaStack.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNBool.h"
#include "gannet/base/GNDouble.h"
#include "gannet/base/GNString.h"
#include "gannet/script_support/GNScriptEngineManager.h"
#include "gannet/script_support/lua/EngineLuaLoader.h"
#include "gannet/script_support/lua/GNLuaBinding.h"
#include "gannet/script_support/lua/GNLuaBridge.h"
#include "gannet/script_support/lua/GNLuaObjcBridge.h"
#include "gannet/script_support/lua/LuaEngineBindings.h"
#include "gannet/script_support/lua/LuaScriptPaths.h"
#include "gannet/script_support/lua/ToluaFixups.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"

#include <lua.hpp>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace gannet {

namespace {

// The first byte of a precompiled chunk. Lua 5.1 does not verify such chunks, so one made by hand can
// corrupt memory: they are loaded only from the resource folder.
constexpr char kBinaryChunkMark = '\x1b';

bool isBinaryChunk(const char* bytes, size_t length) {
    return length > 0 && bytes[0] == kBinaryChunkMark;
}

void openLibrary(lua_State* L, lua_CFunction open, const char* name) {
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

// Scripts get no output.
int silentPrint(lua_State* L) {
    (void)L;
    return 0;
}

int refuseBinaryChunk(lua_State* L) {
    lua_pushnil(L);
    lua_pushstring(L, "precompiled chunks are not loaded from text");
    return 2;
}

// Pushes the loaded chunk, or nil and the message, as loadstring does.
int loadTextChunk(lua_State* L, const char* bytes, size_t length, const char* chunkName) {
    if (isBinaryChunk(bytes, length)) {
        return refuseBinaryChunk(L);
    }
    if (luaL_loadbuffer(L, bytes, length, chunkName) != 0) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    return 1;
}

int checkedLoadString(lua_State* L) {
    size_t length = 0;
    const char* code = luaL_checklstring(L, 1, &length);
    const char* chunkName = luaL_optstring(L, 2, code);
    return loadTextChunk(L, code, length, chunkName);
}

// load(reader [, name]): the pieces are gathered first so that the whole chunk can be checked.
int checkedLoad(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    const char* chunkName = luaL_optstring(L, 2, "=(load)");
    lua_settop(L, 2);
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    for (;;) {
        lua_pushvalue(L, 1);
        lua_call(L, 0, 1);
        if (lua_isnil(L, -1) || (lua_isstring(L, -1) && lua_objlen(L, -1) == 0)) {
            lua_pop(L, 1);
            break;
        }
        if (!lua_isstring(L, -1)) {
            return luaL_error(L, "reader function must return a string");
        }
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    size_t length = 0;
    const char* bytes = lua_tolstring(L, -1, &length);
    return loadTextChunk(L, bytes, length, chunkName);
}

// Lua 5.1's pattern matcher recurses once per pattern item on the C stack: a pattern of a few hundred
// thousand items overflows it. Far longer than any real pattern.
constexpr size_t kLongestPattern = 16384;
// The matcher runs in C, out of the instruction hook's reach, and backtracks: each repeated item may be
// tried at every position of the subject, so a match may take (subject length)^(repeats + 1) steps. A match
// that could take more steps than this (a few hundred milliseconds) is refused.
constexpr double kMostPatternSteps = 1.0e8;

// The index just past the set that starts at i (after its '['): its closing bracket may come first (after
// a '^') and may be escaped.
size_t skipSet(const char* pattern, size_t length, size_t i) {
    if (i < length && pattern[i] == '^') {
        ++i;
    }
    if (i < length) {
        i += pattern[i] == '%' ? 2 : 1;
    }
    while (i < length && pattern[i] != ']') {
        i += pattern[i] == '%' ? 2 : 1;
    }
    return i + 1;
}

// The repeated items (an item followed by '*', '+', '-' or '?') of the pattern.
int countRepeats(const char* pattern, size_t length) {
    int repeats = 0;
    size_t i = 0;
    while (i < length) {
        const char c = pattern[i++];
        if (c == '(' || c == ')') {
            continue;
        }
        if (c == '%' && i < length) {
            const char kind = pattern[i++];
            if (kind == 'b') {
                i += 2;
                continue;
            }
            if (kind == 'f') {
                i = i < length && pattern[i] == '[' ? skipSet(pattern, length, i + 1) : i;
                continue;
            }
        } else if (c == '[') {
            i = skipSet(pattern, length, i);
        }
        if (i < length && (pattern[i] == '*' || pattern[i] == '+' || pattern[i] == '-' || pattern[i] == '?')) {
            ++repeats;
            ++i;
        }
    }
    return repeats;
}

// string.find, match, gmatch and gsub with the original as upvalue, refusing an overlong pattern and one
// whose match could run for long.
int checkedPatternFunction(lua_State* L) {
    size_t patternLength = 0;
    if (lua_type(L, 2) == LUA_TSTRING) {
        const char* pattern = lua_tolstring(L, 2, &patternLength);
        if (patternLength > kLongestPattern) {
            return luaL_error(L, "pattern too long");
        }
        size_t subjectLength = 0;
        const bool plainFind = lua_toboolean(L, lua_upvalueindex(2)) && lua_toboolean(L, 4);
        if (lua_isstring(L, 1) && !plainFind) {
            lua_tolstring(L, 1, &subjectLength);
            const bool anchored = patternLength > 0 && pattern[0] == '^' && !lua_toboolean(L, lua_upvalueindex(3));
            const double positions = static_cast<double>(subjectLength) + 1.0;
            const double steps = std::pow(positions, countRepeats(pattern, patternLength) + (anchored ? 0 : 1)) *
                                 (static_cast<double>(patternLength) + 1.0);
            if (steps > kMostPatternSteps) {
                return luaL_error(L, "pattern too costly for a subject of %d bytes",
                                  static_cast<int>(subjectLength));
            }
        }
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// string.rep of an empty text loops in C as often as asked.
int checkedRepeat(lua_State* L) {
    size_t length = 0;
    luaL_checklstring(L, 1, &length);
    if (length == 0) {
        lua_pushliteral(L, "");
        return 1;
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

void guardPatternFunctions(lua_State* L) {
    lua_getfield(L, LUA_GLOBALSINDEX, LUA_STRLIBNAME);
    struct Guarded {
        const char* name;
        // find takes a plain flag; gmatch reads '^' as a plain character.
        bool plainFlag;
        bool noAnchor;
    };
    for (const Guarded& guarded : {Guarded{"find", true, false}, Guarded{"match", false, false},
                                   Guarded{"gmatch", false, true}, Guarded{"gsub", false, false}}) {
        lua_getfield(L, -1, guarded.name);
        lua_pushboolean(L, guarded.plainFlag);
        lua_pushboolean(L, guarded.noAnchor);
        lua_pushcclosure(L, checkedPatternFunction, 3);
        lua_setfield(L, -2, guarded.name);
    }
    lua_getfield(L, -1, "rep");
    lua_pushcclosure(L, checkedRepeat, 1);
    lua_setfield(L, -2, "rep");
    lua_pop(L, 1);
}

void setGlobal(lua_State* L, const char* name, lua_CFunction function) {
    if (function) {
        lua_pushcfunction(L, function);
    } else {
        lua_pushnil(L);
    }
    lua_setfield(L, LUA_GLOBALSINDEX, name);
}

// The libraries scripts may use (base with coroutine, package, table, string, math) without any way to
// reach files or native code: no dofile, loadfile or loadlib, no C or file searchers, empty search paths
// whatever the environment says, and text chunks only. newproxy goes too: its collector functions run
// without the instruction hook. Overlong patterns are refused.
void openScriptLibraries(lua_State* L) {
    openLibrary(L, luaopen_base, "");
    openLibrary(L, luaopen_package, LUA_LOADLIBNAME);
    openLibrary(L, luaopen_table, LUA_TABLIBNAME);
    openLibrary(L, luaopen_string, LUA_STRLIBNAME);
    openLibrary(L, luaopen_math, LUA_MATHLIBNAME);

    setGlobal(L, "dofile", nullptr);
    setGlobal(L, "loadfile", nullptr);
    setGlobal(L, "newproxy", nullptr);
    setGlobal(L, "loadstring", checkedLoadString);
    setGlobal(L, "load", checkedLoad);
    setGlobal(L, "print", silentPrint);
    guardPatternFunctions(L);

    lua_getfield(L, LUA_GLOBALSINDEX, LUA_LOADLIBNAME);
    lua_pushnil(L);
    lua_setfield(L, -2, "loadlib");
    lua_pushstring(L, "");
    lua_setfield(L, -2, "path");
    lua_pushstring(L, "");
    lua_setfield(L, -2, "cpath");
    // Only the preload searcher stays.
    lua_getfield(L, -1, "loaders");
    for (int i = static_cast<int>(lua_objlen(L, -1)); i > 1; --i) {
        lua_pushnil(L);
        lua_rawseti(L, -2, i);
    }
    lua_pop(L, 2);
}

// A script file's bytes as a chunk, its first line dropped when it starts with '#' (as Lua's file loader
// does, keeping the line count).
int loadScriptFile(lua_State* L, const std::string& path) {
    unsigned long size = 0;
    unsigned char* bytes = GNFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size);
    if (!bytes) {
        lua_pushstring(L, "cannot read the file");
        return LUA_ERRFILE;
    }
    const char* text = reinterpret_cast<const char*>(bytes);
    size_t start = 0;
    if (size > 0 && text[0] == '#') {
        while (start < size && text[start] != '\n') {
            ++start;
        }
    }
    const std::string chunkName = "@" + path;
    const int status = luaL_loadbuffer(L, text + start, size - start, chunkName.c_str());
    delete[] bytes;
    return status;
}

// The error on top of the stack as text.
std::string errorMessage(lua_State* L, int status) {
    std::string message = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(an error that is no text)";
    if (status == LUA_ERRMEM) {
        message += GNLuaBudget::kMemoryErrorNote;
    }
    return message;
}

// A boolean, number or string as its boxed kind; an engine object as itself; nothing else (any other
// userdata holds something that is no engine object).
void appendResult(lua_State* L, int index, GNArray* results) {
    GNObject* element = nullptr;
    switch (lua_type(L, index)) {
    case LUA_TBOOLEAN:
        element = new GNBool(lua_toboolean(L, index) != 0);
        break;
    case LUA_TNUMBER:
        element = new GNDouble(lua_tonumber(L, index));
        break;
    case LUA_TSTRING: {
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        results->addObject(GNString::create(std::string(text, length)));
        return;
    }
    case LUA_TUSERDATA: {
        tolua_Error error;
        GNObject* object = tolua_isusertype(L, index, "GNObject", 0, &error) ? gnLuaToObject<GNObject>(L, index)
                                                                              : nullptr;
        if (object) {
            results->addObject(object);
        }
        return;
    }
    default:
        return;
    }
    results->addObject(element);
    element->release();
}

// Outside a protected call a metamethod that raises an error would end the program: what scripts may
// change is read raw.
void pushRawGlobal(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
}

// Pushes the package table and its field; false, with nothing pushed, when a script replaced the table.
bool pushPackageField(lua_State* L, const char* field) {
    pushRawGlobal(L, LUA_LOADLIBNAME);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushstring(L, field);
    lua_rawget(L, -2);
    return true;
}

} // namespace

GNLuaStack* GNLuaStack::create() {
    return gnCreateAutoreleased<GNLuaStack>([](GNLuaStack* stack) { return stack->init(); });
}

GNLuaStack* GNLuaStack::attach(lua_State* L) {
    return gnCreateAutoreleased<GNLuaStack>([L](GNLuaStack* stack) { return stack->initWithLuaState(L); });
}

GNLuaStack::~GNLuaStack() {
    if (mState) {
        gnRemoveScriptObjectKeeper(this);
        GNLuaBridge::forgetLuaState(mState);
        lua_close(mState);
    }
}

bool GNLuaStack::init() {
    mBudget = std::make_unique<GNLuaBudget>();
    mState = mBudget->newState();
    if (!mState) {
        return false;
    }
    gnAddScriptObjectKeeper(this);
    openScriptLibraries(mState);
    tolua_open(mState);
    gnLuaRegisterEngineBindings(mState);
    toluafix_open(mState);
    GNLuaObjcBridge::open(mState);
    gnLuaRegisterBindingAdditions(mState);
    addLuaLoader(engineLuaLoader);
    lua_settop(mState, 0);
    return true;
}

bool GNLuaStack::initWithLuaState(lua_State* L) {
    if (!L) {
        return false;
    }
    mState = L;
    gnAddScriptObjectKeeper(this);
    return true;
}

void GNLuaStack::addSearchPath(const char* path) {
    if (!pushPackageField(mState, "path")) {
        return;
    }
    const char* current = lua_tostring(mState, -1);
    lua_pushstring(mState, "path");
    lua_pushfstring(mState, "%s;%s/?.lua", current ? current : "", path ? path : "");
    lua_rawset(mState, -4);
    lua_pop(mState, 2);
}

void GNLuaStack::addLuaLoader(lua_CFunction func) {
    if (!func || !pushPackageField(mState, "loaders")) {
        return;
    }
    if (lua_istable(mState, -1)) {
        // Moves the loaders from position 2 on one place up, then puts the new one at 2.
        for (int i = static_cast<int>(lua_objlen(mState, -1)); i >= 2; --i) {
            lua_rawgeti(mState, -1, i);
            lua_rawseti(mState, -2, i + 1);
        }
        lua_pushcfunction(mState, func);
        lua_rawseti(mState, -2, 2);
    }
    lua_pop(mState, 2);
}

void GNLuaStack::removeScriptObjectByGNObject(GNObject* object) {
    if (object->mLuaID != 0) {
        toluafix_remove_ccobject_by_refid(mState, object->mLuaID);
    }
}

void GNLuaStack::removeScriptHandler(int handler) {
    toluafix_remove_function_by_refid(mState, handler);
}

int GNLuaStack::reallocateScriptHandler(int handler) {
    if (!pushFunctionByHandler(handler)) {
        return -1;
    }
    const int newHandler = toluafix_ref_function(mState, -1, 0);
    lua_pop(mState, 1);
    return newHandler;
}

int GNLuaStack::executeString(const char* code) {
    const char* text = code ? code : "";
    const size_t length = std::strlen(text);
    if (isBinaryChunk(text, length)) {
        return 0;
    }
    luaL_loadbuffer(mState, text, length, text);
    return executeFunction(0);
}

int GNLuaStack::executeScriptFile(const char* filename) {
    mScriptFileError.clear();
    const std::string path = gnLuaScriptFilePath(filename ? filename : "");
    if (path.empty()) {
        mScriptFileError = "not a readable file inside the resource folder";
        return 1;
    }
    ++mCallDepth;
    int status = loadScriptFile(mState, path);
    if (status == 0) {
        const GNLuaBudget::Call call(mBudget.get());
        status = lua_pcall(mState, 0, LUA_MULTRET, 0);
    }
    if (--mCallDepth == 0) {
        gnLuaForgetAssert();
    }
    if (status != 0) {
        mScriptFileError = errorMessage(mState, status);
        lua_pop(mState, 1);
        return 1;
    }
    return 0;
}

int GNLuaStack::executeGlobalFunction(const char* functionName) {
    pushRawGlobal(mState, functionName ? functionName : "");
    if (!lua_isfunction(mState, -1)) {
        lua_pop(mState, 1);
        return 0;
    }
    return executeFunction(0);
}

void GNLuaStack::clean() {
    lua_settop(mState, 0);
}

void GNLuaStack::pushInt(int intValue) {
    lua_pushinteger(mState, intValue);
}

void GNLuaStack::pushFloat(float floatValue) {
    lua_pushnumber(mState, floatValue);
}

void GNLuaStack::pushBoolean(bool boolValue) {
    lua_pushboolean(mState, boolValue);
}

void GNLuaStack::pushString(const char* stringValue) {
    lua_pushstring(mState, stringValue);
}

void GNLuaStack::pushString(const char* stringValue, int length) {
    lua_pushlstring(mState, stringValue ? stringValue : "", stringValue && length > 0 ? length : 0);
}

void GNLuaStack::pushNil() {
    lua_pushnil(mState);
}

void GNLuaStack::pushGNObject(GNObject* object, const char* typeName) {
    gnLuaPushObject(mState, object, typeName);
}

void GNLuaStack::pushGNLuaValue(const GNLuaValue& value) {
    switch (value.getType()) {
    case GNLuaValueTypeInt:
        pushInt(value.intValue());
        break;
    case GNLuaValueTypeFloat:
        pushFloat(value.floatValue());
        break;
    case GNLuaValueTypeBoolean:
        pushBoolean(value.booleanValue());
        break;
    case GNLuaValueTypeString:
        pushString(value.stringValue().c_str(), static_cast<int>(value.stringValue().size()));
        break;
    case GNLuaValueTypeDict:
        pushGNLuaValueDict(value.dictValue());
        break;
    case GNLuaValueTypeArray:
        pushGNLuaValueArray(value.arrayValue());
        break;
    case GNLuaValueTypeObject:
        pushGNObject(value.gnobjectValue(), value.getObjectTypename().c_str());
        break;
    }
}

void GNLuaStack::pushGNLuaValueDict(const GNLuaValueDict& dict) {
    lua_newtable(mState);
    for (const auto& entry : dict) {
        lua_pushlstring(mState, entry.first.data(), entry.first.size());
        pushGNLuaValue(entry.second);
        lua_rawset(mState, -3);
    }
}

void GNLuaStack::pushGNLuaValueArray(const GNLuaValueArray& array) {
    lua_newtable(mState);
    int index = 1;
    for (const GNLuaValue& value : array) {
        pushGNLuaValue(value);
        lua_rawseti(mState, -2, index++);
    }
}

bool GNLuaStack::pushFunctionByHandler(int handler) {
    toluafix_get_function_by_refid(mState, handler);
    if (!lua_isfunction(mState, -1)) {
        lua_pop(mState, 1);
        return false;
    }
    return true;
}

int GNLuaStack::runProtected(int numArgs, int numResults, int functionIndex) {
    // The message handler scripts may install goes below the function.
    int handlerIndex = 0;
    pushRawGlobal(mState, "__G__TRACKBACK__");
    if (lua_isfunction(mState, -1)) {
        lua_insert(mState, functionIndex);
        handlerIndex = functionIndex;
    } else {
        lua_pop(mState, 1);
    }
    ++mCallDepth;
    const GNLuaBudget::Call call(mBudget.get());
    const int status = lua_pcall(mState, numArgs, numResults, handlerIndex);
    if (--mCallDepth == 0) {
        gnLuaForgetAssert();
    }
    return status;
}

int GNLuaStack::executeFunction(int numArgs) {
    const int top = lua_gettop(mState);
    if (numArgs < 0 || top < numArgs + 1) {
        lua_settop(mState, 0);
        return 0;
    }
    const int functionIndex = top - numArgs;
    if (!lua_isfunction(mState, functionIndex)) {
        lua_settop(mState, functionIndex - 1);
        return 0;
    }
    if (runProtected(numArgs, 1, functionIndex) != 0) {
        lua_settop(mState, functionIndex - 1);
        return 0;
    }
    int result = 0;
    if (lua_isnumber(mState, -1)) {
        result = gnLuaNumberToInt(lua_tonumber(mState, -1));
    } else if (lua_isboolean(mState, -1)) {
        result = lua_toboolean(mState, -1);
    }
    lua_settop(mState, functionIndex - 1);
    return result;
}

int GNLuaStack::executeFunctionByHandler(int handler, int numArgs) {
    int result = 0;
    if (pushFunctionByHandler(handler)) {
        if (numArgs > 0) {
            lua_insert(mState, -(numArgs + 1));
        }
        result = executeFunction(numArgs);
    }
    lua_settop(mState, 0);
    return result;
}

int GNLuaStack::executeFunctionReturnArray(int handler, int numArgs, int numResults, GNArray* resultArray) {
    if (!resultArray) {
        return 0;
    }
    if (pushFunctionByHandler(handler) && numArgs > 0 && lua_gettop(mState) > numArgs) {
        lua_insert(mState, -(numArgs + 1));
        const int functionIndex = lua_gettop(mState) - numArgs;
        const int wanted = numResults > 0 ? numResults : 0;
        if (runProtected(numArgs, wanted, functionIndex) != 0 || wanted == 0) {
            lua_settop(mState, 0);
            return 0;
        }
        // The last result first.
        const int top = lua_gettop(mState);
        for (int index = top; index > top - wanted; --index) {
            appendResult(mState, index, resultArray);
        }
    }
    lua_settop(mState, 0);
    return 1;
}

bool GNLuaStack::handleAssert(const char* message) {
    if (mCallDepth == 0) {
        return false;
    }
    gnLuaRecordAssert(message);
    return true;
}

int GNLuaStack::luaLoadBuffer(lua_State* L, const char* chunk, int chunkSize, const char* chunkName) {
    const int status = luaL_loadbuffer(L, chunk, chunkSize > 0 ? static_cast<size_t>(chunkSize) : 0,
                                       chunkName);
    if (status != 0) {
        const char* reason = ", error: unknown.";
        switch (status) {
        case LUA_ERRSYNTAX:
            reason = ", error: syntax error during pre-compilation.";
            break;
        case LUA_ERRMEM:
            reason = ", error: memory allocation error.";
            break;
        case LUA_ERRFILE:
            reason = ", error: cannot open/read file.";
            break;
        default:
            break;
        }
        gnLogError("[LUA ERROR] load \"%s\"%s", chunkName ? chunkName : "", reason);
    }
    return status;
}

} // namespace gannet
