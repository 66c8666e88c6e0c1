#include "src/script/ScriptApiTasks.h"

#include "src/script/ScriptApiHelpers.h"

namespace kestrelmoor {

namespace {

const ScriptApiRows kTaskRows = {};

} // namespace

void registerScriptApiTasks(lua_State* L) {
    addScriptApiFunctions(L, "ScriptManager", kTaskRows);
}

} // namespace kestrelmoor
