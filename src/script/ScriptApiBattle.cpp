#include "src/script/ScriptApiBattle.h"

#include "src/script/ScriptApiHelpers.h"

namespace kestrelmoor {

namespace {

const ScriptApiRows kBattleRows = {};

} // namespace

void registerScriptApiBattle(lua_State* L) {
    addScriptApiFunctions(L, "ScriptManager", kBattleRows);
}

} // namespace kestrelmoor
