#include "src/script/ScriptApiPresentation.h"

#include "src/script/ScriptApiHelpers.h"

namespace kestrelmoor {

namespace {

const ScriptApiRows kPresentationRows = {};

} // namespace

void registerScriptApiPresentation(lua_State* L) {
    addScriptApiFunctions(L, "ScriptManager", kPresentationRows);
}

} // namespace kestrelmoor
