/*
 * Puts the mission script's task commands and waits on the ScriptManager table. The functions
 * written out here check the Lua arguments, read them from index 2 on and hand the work to the
 * manager with a launch, whose wait id lets a script wait for the task's end. The other commands
 * come from the binder templates, which take a manager method directly. No state is kept here:
 * running launches are known to the manager's engine.
 */
#include "src/script/ScriptApiTasks.h"

#include "gannet/script_support/lua/GNLuaEngine.h"
#include "src/script/ScriptApiBinder.h"
#include "src/script/ScriptApiHelpers.h"
#include "src/script/ScriptManager.h"

namespace kestrelmoor {

namespace {

int transformUnit(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaBoolean});
    const int32_t unitId = readInt(L, 2);
    const int32_t column = readInt(L, 3);
    const int32_t row = readInt(L, 4);
    const int32_t transformationIndex = readInt(L, 5);
    const ScriptManager::Launch launch = waitLaunch(L, readBoolean(L, 6));
    ScriptManager* manager = scriptManager();
    const bool running = !manager || manager->transformUnit(unitId, column, row, transformationIndex, launch);
    // A task a computer's turn finished at once is not waited for.
    return returnLaunch(L, launch.waitId, launch.wait && running);
}

// The wait flag is fixed to false, so the script goes on at once even though the launch carries a
// wait id.
int activateSonar(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber});
    const int32_t unitId = readInt(L, 2);
    const ScriptManager::Launch launch = waitLaunch(L, false);
    if (ScriptManager* manager = scriptManager()) {
        manager->activateSonar(unitId, launch);
    }
    return returnLaunch(L, launch.waitId, false);
}

// Yields the number of seconds to whatever resumes the thread. While the manager reports a running
// script it returns without yielding, so the wait is skipped.
int waitCommand(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber});
    const double seconds = readDouble(L, 2);
    const ScriptManager* manager = scriptManager();
    if (manager && manager->isScriptRunning()) {
        return returnNothing(L);
    }
    // lua_yield hands over the one value on top of the stack and has to be the function's return
    // expression.
    lua_pushnumber(L, seconds);
    return lua_yield(L, 1);
}

// Waits only for an id the engine still lists as running. ScriptManager::onTaskFinished takes the
// id off when the task ends, so waiting on an ended one would miss that moment; it returns at once
// instead.
int waitForCompletion(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber});
    const int32_t launchId = readInt(L, 2);
    const ScriptManager* manager = scriptManager();
    if (!manager || !manager->getEngine() || !manager->getEngine()->isTaskRunning(launchId)) {
        return returnNothing(L);
    }
    return returnLaunch(L, launchId, true);
}

// A plain name and its Ex form share one manager method and differ only in the template:
// withCallback or withWait.
const ScriptApiRows kTaskRows = {
    {"moveUnit", withCallback<&ScriptManager::moveUnit>},
    {"attackUnit", withCallback<&ScriptManager::attackUnit>},
    {"captureUnit", withCallback<&ScriptManager::captureUnit>},
    {"supplyUnit", withCallback<&ScriptManager::supplyUnit>},
    {"loadUnitIntoTransporter", withCallback<&ScriptManager::loadUnitIntoTransporter>},
    {"unloadUnitFromTransporter", withCallback<&ScriptManager::unloadUnitFromTransporter>},
    {"removeUnit", withCallback<&ScriptManager::removeUnit>},
    {"moveCamera", withCallback<&ScriptManager::moveCamera>},
    {"sleep", withCallback<&ScriptManager::sleep>},
    {"moveUnitEx", withWait<&ScriptManager::moveUnit>},
    {"attackUnitEx", withWait<&ScriptManager::attackUnit>},
    {"captureUnitEx", withWait<&ScriptManager::captureUnit>},
    {"supplyUnitEx", withWait<&ScriptManager::supplyUnit>},
    {"loadUnitIntoTransporterEx", withWait<&ScriptManager::loadUnitIntoTransporter>},
    {"unloadUnitFromTransporterEx", withWait<&ScriptManager::unloadUnitFromTransporter>},
    {"removeUnitEx", withWait<&ScriptManager::removeUnit>},
    {"moveCameraEx", withWait<&ScriptManager::moveCamera>},
    {"transformUnit", transformUnit},
    {"activateSonar", activateSonar},
    {"camouflageUnit", bound<&ScriptManager::camouflageUnit>},
    {"rotateUnit", bound<&ScriptManager::rotateUnit>},
    {"fortifyUnit", bound<&ScriptManager::fortifyUnit>},
    {"detectMines", bound<&ScriptManager::detectMines>},
    {"attackUnitAOE", bound<&ScriptManager::attackUnitAOE>},
    {"wait", waitCommand},
    {"waitForCompletion", waitForCompletion},
};

} // namespace

void registerScriptApiTasks(lua_State* L) {
    addScriptApiFunctions(L, "ScriptManager", kTaskRows);
}

} // namespace kestrelmoor
