#pragma once

// Keeps script functions for native code that calls back into scripts later: a function gets an id and a
// retain count in the Lua state that GNLuaObjcBridge::open recorded. Main thread only.

#include <tolua++.h>

namespace gannet {

class GNLuaStack;

class GNLuaBridge {
public:
    // The default engine's stack.
    static GNLuaStack* getStack();
    // The id of the function at the index (a new one the first time) after adding 1 to its retain count,
    // which goes to retainCount when given. The stack is kept.
    static int retainLuaFunction(lua_State* L, int functionIndex, int* retainCount);
    // -1 with the id table and the function pushed; 0, with the stack kept, when the id is not kept.
    static int pushLuaFunctionById(int functionId);
    // The new retain count, 0 when the id is not kept.
    static int retainLuaFunctionById(int functionId);
    // The new retain count; at 0 the function is forgotten. 0 when the id is not kept.
    static int releaseLuaFunctionById(int functionId);

    // The state the id operations work on (set by GNLuaObjcBridge::open).
    static void setLuaState(lua_State* L);
    static lua_State* getLuaState();
    // A state being closed is forgotten when it is the recorded one.
    static void forgetLuaState(lua_State* L);
};

} // namespace gannet
