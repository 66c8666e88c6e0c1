/*
 * Declares the script classes in the Lua state and then has each group add its functions to them.
 */
#include "src/script/ScriptApi.h"

#include "gannet/script_support/lua/GNLuaBinding.h"
#include "src/script/ScriptApiBattle.h"
#include "src/script/ScriptApiObjects.h"
#include "src/script/ScriptApiPresentation.h"
#include "src/script/ScriptApiTasks.h"
#include "src/script/ScriptApiTriggers.h"

namespace kestrelmoor {

int registerScriptApi(lua_State* L) {
    // A base before the classes that name it.
    static const gannet::GNLuaClassRow classes[] = {
        gannet::gnLuaClassRow("ScriptManager", "GNObject"),    gannet::gnLuaClassRow("HexTile", "GNNode"),
        gannet::gnLuaClassRow("GameObject", "GNNode"),         gannet::gnLuaClassRow("Unit", "GameObject"),
        gannet::gnLuaClassRow("OrderMessageData", "GNObject"),
    };
    // This must come before the groups, which add their functions to the class tables made here.
    gannet::gnLuaRegisterClasses(L, classes);
    registerScriptApiTasks(L);
    registerScriptApiBattle(L);
    registerScriptApiTriggers(L);
    registerScriptApiPresentation(L);
    registerScriptApiObjects(L);
    // Copies the module name from position 1, so the calls above must leave that position alone.
    lua_pushvalue(L, 1);
    return 1;
}

} // namespace kestrelmoor
