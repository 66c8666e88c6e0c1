#include "src/script/ScriptApiTriggers.h"

#include "src/script/ScriptApiHelpers.h"

namespace kestrelmoor {

namespace {

const ScriptApiRows kTriggerRows = {};

} // namespace

void registerScriptApiTriggers(lua_State* L) {
    addScriptApiFunctions(L, "ScriptManager", kTriggerRows);
}

} // namespace kestrelmoor
