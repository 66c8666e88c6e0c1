#include "src/script/ScriptApiObjects.h"

#include "src/script/ScriptApiHelpers.h"

namespace kestrelmoor {

namespace {

const ScriptApiRows kUnitRows = {};

const ScriptApiRows kHexTileRows = {};

const ScriptApiRows kOrderRows = {};

} // namespace

void registerScriptApiObjects(lua_State* L) {
    addScriptApiFunctions(L, "Unit", kUnitRows);
    addScriptApiFunctions(L, "HexTile", kHexTileRows);
    addScriptApiFunctions(L, "OrderMessageData", kOrderRows);
}

} // namespace kestrelmoor
