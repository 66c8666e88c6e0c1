#pragma once

// The script table "GNLuaObjcBridge" with callStaticMethod, through which a script may call a class
// method of a platform class by name. No platform class is open to scripts: every call with well-formed
// arguments answers (false, -2), as for a class that does not exist. Main thread only.

#include <tolua++.h>

namespace gannet {

class GNLuaObjcBridge {
public:
    // Records the state for GNLuaBridge and sets the global table.
    static void open(lua_State* L);
    // callStaticMethod(className, methodName, arguments or nil) -> ok, result or error code: -1 bad
    // arguments, -2 no such class.
    static int callStaticMethod(lua_State* L);
};

} // namespace gannet
