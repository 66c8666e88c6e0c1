/*
 * Lets the mission script register callbacks for game events and remove them again. One template,
 * addTrigger, serves every adding function: the trigger type is its template argument, and
 * kTriggerArguments says which arguments that type takes. A call is checked first, then read from
 * left to right into filter values and a stop flag, and passed with its callback and trigger names
 * to the ScriptManager. A new type needs a row in both tables, and a new argument pattern also
 * needs a branch in checkTriggerArguments.
 */
#include "src/script/ScriptApiTriggers.h"

#include "src/script/ScriptApiHelpers.h"
#include "src/script/ScriptManager.h"
#include "src/script/TriggerManager.h"

#include <string>
#include <vector>

namespace kestrelmoor {

namespace {

// What an adding function takes after the class table, before its callback name: 'n' a filter number,
// 'b' a boolean kept as the filter value 1 or 0, 's' the stop flag.
struct TriggerArguments {
    // The key argumentsOf searches by; it equals the template argument of addTrigger.
    int type;
    // One letter per argument, in call order. An 's' yields no filter value, so "nnns" gives three
    // filter values and the stop flag.
    const char* arguments;
    // Without a trigger name argument the record is named as its callback.
    bool namedAsCallback;
};

// Rows are found by type, so their order is free except for the first, which argumentsOf also
// returns for a type without a row.
constexpr TriggerArguments kTriggerArguments[] = {
    {kGameStartTrigger, "", false},
    {kGameResumeTrigger, "", false},
    {kTurnStartTrigger, "nnn", false},
    {kTurnEndTrigger, "nnn", false},
    {kEnterTileTrigger, "nnnnns", false},
    {kMovedToTileTrigger, "nnnnns", false},
    {kTileSelectedTrigger, "nnn", false},
    {kInteractionTileSelectedTrigger, "nnn", false},
    {kTileDeselectedTrigger, "nnn", false},
    {kUnitDestroyedTrigger, "nnn", false},
    {kUnitCapturedTrigger, "nnn", false},
    {kUnitCreatedTrigger, "nn", false},
    {kUnitHasAttackedTrigger, "nnn", false},
    {kUnitSightedTrigger, "nnns", false},
    {kUnitOccupiedTrigger, "nnn", false},
    {kUnitMovedTrigger, "nnn", false},
    {kBunkerClearedTrigger, "nnn", false},
    {kAiCalculationTrigger, "b", true},
    {kOrderDefendRetreatTrigger, "", true},
    {kOrderDefendSupportTrigger, "", true},
    {kUnitBySonarDetectedTrigger, "nnn", false},
    {kUnitUnloadedTrigger, "nnn", false},
    {kUnitPurchasedTrigger, "n", false},
    {kUnitRotatedTrigger, "n", false},
    {kUnitSelectedTrigger, "nnn", false},
    {kUnitDeselectedTrigger, "nnn", false},
    {kUnitSuppliedTrigger, "nnn", false},
    {kUnitInstantSuppliedTrigger, "nnn", false},
    {kInteractionButtonSelectedTrigger, "nnnn", false},
    {kInteractionButtonDeselectedTrigger, "nnnn", false},
    {kControllerConnectedTrigger, "", false},
    {kControllerDisconnectedTrigger, "", false},
    {kControllerButtonPressedTrigger, "n", false},
    {kControllerButtonReleasedTrigger, "n", false},
    {kControllerSelectedTileTrigger, "nn", false},
    {kControllerDeselectedTileTrigger, "nn", false},
    {kMineDetectedTrigger, "nnn", false},
    {kMineDisamedTrigger, "n", false},
    {kMineTriggeredTrigger, "nnn", false},
    {kSquadDestroyedTrigger, "n", false},
    {kTransformedTrigger, "nnn", false},
};

// A type missing from the table gets the first row, which takes no arguments. Its callback name
// would then be expected directly after the class table, and no filter values would be read.
const TriggerArguments& argumentsOf(int type) {
    for (const TriggerArguments& kind : kTriggerArguments) {
        if (kind.type == type) {
            return kind;
        }
    }
    return kTriggerArguments[0];
}

// The checks of one argument list: the class table, the kind's arguments, the callback name; further
// arguments are never checked.
void checkTriggerArguments(lua_State* L, const std::string& arguments) {
    // The type list is written out for each pattern, always ending in the string for the callback
    // name. The patterns are compared as whole strings, so the letters in the table must match one
    // of them exactly.
    if (arguments.empty()) {
        checkManagerCall(L, {kGNLuaString}, kNoEndCheck);
    } else if (arguments == "b") {
        checkManagerCall(L, {kGNLuaBoolean, kGNLuaString}, kNoEndCheck);
    } else if (arguments == "n") {
        checkManagerCall(L, {kGNLuaNumber, kGNLuaString}, kNoEndCheck);
    } else if (arguments == "nn") {
        checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber, kGNLuaString}, kNoEndCheck);
    } else if (arguments == "nnn") {
        checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaString}, kNoEndCheck);
    } else if (arguments == "nnnn") {
        checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaString}, kNoEndCheck);
    } else if (arguments == "nnns") {
        checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaBoolean, kGNLuaString}, kNoEndCheck);
    } else {
        // This branch takes whatever was not matched above and checks it as "nnnnns", five numbers
        // and a boolean. A new pattern needs its own branch before it, or its calls are checked
        // against the wrong types.
        checkManagerCall(L,
                         {kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaBoolean,
                          kGNLuaString},
                         kNoEndCheck);
    }
}

// The positions follow from the letters. For "nnns" the numbers are at 2, 3 and 4, the stop flag
// at 5, the callback name at 6 and the optional trigger name at 7.
template <int Type> int addTrigger(lua_State* L) {
    const TriggerArguments& kind = argumentsOf(Type);
    const std::string arguments = kind.arguments;
    // Has to come before the reads below, which take the types at each position for granted.
    checkTriggerArguments(L, arguments);
    std::vector<int32_t> params;
    bool stopsUnit = false;
    // Index 1 is the class table, so the kind's own arguments begin at 2.
    int position = 2;
    for (const char argument : arguments) {
        if (argument == 'n') {
            params.push_back(readInt(L, position));
        } else if (argument == 'b') {
            params.push_back(readBoolean(L, position) ? 1 : 0);
        } else {
            // The stop flag stays out of params, so the filter values remain a plain list in call
            // order: 1, 2, 3, 4, 5, true becomes five values and stopsUnit set.
            stopsUnit = readBoolean(L, position);
        }
        ++position;
    }
    // One template stands behind many script names, so the name to pass on to the text readers is
    // asked from the Lua state.
    const std::string function = gannet::gnLuaFunctionName(L);
    const char* const functionName = function.c_str();
    const std::string callbackName = readSavedFunctionName(L, position, functionName);
    // The loop has left position on the callback name, so the optional trigger name is the
    // argument after it.
    const int namePosition = position + 1;
    std::string triggerName = kind.namedAsCallback ? callbackName : std::string();
    // lua_isnone is true only for an argument that was not passed at all; an explicit nil goes on
    // to the type check. What the check writes here is not read.
    tolua_Error error;
    // A name that is not text keeps the default, without an error.
    if (!lua_isnone(L, namePosition) && gannet::gnLuaRuntimeCheck(L, namePosition, kGNLuaString, &error)) {
        triggerName = readSavedText(L, namePosition, functionName, "trigger name");
    }
    // triggerName is empty when the script gave none, except for kinds named as their callback.
    scriptManager()->addTrigger(Type, params, stopsUnit, callbackName, triggerName);
    return returnNothing(L);
}

// Here the argument list is fixed, so the check is spelled out with the function's name and
// without the kNoEndCheck that the adding functions pass.
int removeTrigger(lua_State* L) {
    checkCall(L, "ScriptManager.removeTrigger()", {classTable("ScriptManager"), kGNLuaString});
    scriptManager()->removeTrigger(readString(L, 2));
    return returnNothing(L);
}

int removeAllTriggers(lua_State* L) {
    checkCall(L, "ScriptManager.removeAllTriggers()", {classTable("ScriptManager")});
    scriptManager()->removeAllTriggers();
    return returnNothing(L);
}

// A Lua C function registered by bare pointer carries no data of its own, so each type needs its
// own instance of addTrigger. Nothing checks that a script name and its constant belong together;
// a wrong pair would register the callback for another event.
const ScriptApiRows kTriggerRows = {
    {"addOnGameStartTrigger", addTrigger<kGameStartTrigger>},
    {"addOnGameResumeTrigger", addTrigger<kGameResumeTrigger>},
    {"addOnTurnStartTrigger", addTrigger<kTurnStartTrigger>},
    {"addOnTurnEndTrigger", addTrigger<kTurnEndTrigger>},
    {"addOnEnterTileTrigger", addTrigger<kEnterTileTrigger>},
    {"addOnMovedToTileTrigger", addTrigger<kMovedToTileTrigger>},
    {"addOnTileSelectedTrigger", addTrigger<kTileSelectedTrigger>},
    {"addOnInteractionTileSelectedTrigger", addTrigger<kInteractionTileSelectedTrigger>},
    {"addOnTileDeselectedTrigger", addTrigger<kTileDeselectedTrigger>},
    {"addOnUnitDestroyedTrigger", addTrigger<kUnitDestroyedTrigger>},
    {"addOnUnitCapturedTrigger", addTrigger<kUnitCapturedTrigger>},
    {"addOnUnitCreatedTrigger", addTrigger<kUnitCreatedTrigger>},
    {"addOnUnitHasAttackedTrigger", addTrigger<kUnitHasAttackedTrigger>},
    {"addOnUnitSightedTrigger", addTrigger<kUnitSightedTrigger>},
    {"addOnUnitOccupiedTrigger", addTrigger<kUnitOccupiedTrigger>},
    {"addOnUnitMovedTrigger", addTrigger<kUnitMovedTrigger>},
    {"addOnBunkerClearedTrigger", addTrigger<kBunkerClearedTrigger>},
    {"addOnAiCalculationTrigger", addTrigger<kAiCalculationTrigger>},
    {"addOnOrderDefendRetreatTrigger", addTrigger<kOrderDefendRetreatTrigger>},
    {"addOnOrderDefendSupportTrigger", addTrigger<kOrderDefendSupportTrigger>},
    {"addOnUnitBySonarDetectedTrigger", addTrigger<kUnitBySonarDetectedTrigger>},
    {"addOnUnitUnloadedTrigger", addTrigger<kUnitUnloadedTrigger>},
    {"addOnUnitPurchasedTrigger", addTrigger<kUnitPurchasedTrigger>},
    {"addOnUnitRotatedTrigger", addTrigger<kUnitRotatedTrigger>},
    {"addOnUnitSelectedTrigger", addTrigger<kUnitSelectedTrigger>},
    {"addOnUnitDeselectedTrigger", addTrigger<kUnitDeselectedTrigger>},
    {"addOnUnitSuppliedTrigger", addTrigger<kUnitSuppliedTrigger>},
    {"addOnUnitInstantSuppliedTrigger", addTrigger<kUnitInstantSuppliedTrigger>},
    {"addOnInteractionButtonSelectedTrigger", addTrigger<kInteractionButtonSelectedTrigger>},
    {"addOnInteractionButtonDeselectedTrigger", addTrigger<kInteractionButtonDeselectedTrigger>},
    {"addOnControllerConnectedTrigger", addTrigger<kControllerConnectedTrigger>},
    {"addOnControllerDisconnectedTrigger", addTrigger<kControllerDisconnectedTrigger>},
    {"addOnControllerButtonPressedTrigger", addTrigger<kControllerButtonPressedTrigger>},
    {"addOnControllerButtonReleasedTrigger", addTrigger<kControllerButtonReleasedTrigger>},
    {"addOnControllerSelectedTileTrigger", addTrigger<kControllerSelectedTileTrigger>},
    {"addOnControllerDeselectedTileTrigger", addTrigger<kControllerDeselectedTileTrigger>},
    {"addOnMineDetectedTrigger", addTrigger<kMineDetectedTrigger>},
    {"addOnMineDisamedTrigger", addTrigger<kMineDisamedTrigger>},
    {"addOnMineTriggeredTrigger", addTrigger<kMineTriggeredTrigger>},
    {"addOnSquadDestroyedTrigger", addTrigger<kSquadDestroyedTrigger>},
    {"addOnTransformedTrigger", addTrigger<kTransformedTrigger>},
    {"removeTrigger", removeTrigger},
    {"removeAllTriggers", removeAllTriggers},
};

} // namespace

// The task functions go into the same class table, so a name used in both groups would share a
// single entry.
void registerScriptApiTriggers(lua_State* L) {
    addScriptApiFunctions(L, "ScriptManager", kTriggerRows);
}

} // namespace kestrelmoor
