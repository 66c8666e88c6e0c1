#include "src/script/ScriptApiTasks.h"

#include "gannet/script_support/lua/GNLuaEngine.h"
#include "src/script/ScriptApiHelpers.h"
#include "src/script/ScriptManager.h"

namespace kestrelmoor {

namespace {

using Launch = ScriptManager::Launch;
// The commands of two unit ids: attack, capture, supply, load.
using PairCommand = void (ScriptManager::*)(int32_t, int32_t, const Launch&);

Launch callbackLaunch(lua_State* L, int index) {
    Launch launch;
    launch.callbackName = readString(L, index);
    return launch;
}

// Takes the next launch id, after the checks.
Launch waitLaunch(lua_State* L, bool wait) {
    Launch launch;
    launch.waitId = nextLaunchId();
    launch.state = L;
    launch.wait = wait;
    return launch;
}

template <PairCommand command> int pairCommand(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber, kGNLuaString});
    const int32_t first = readInt(L, 2);
    const int32_t second = readInt(L, 3);
    const Launch launch = callbackLaunch(L, 4);
    if (ScriptManager* manager = scriptManager()) {
        (manager->*command)(first, second, launch);
    }
    return returnNothing(L);
}

template <PairCommand command> int pairLaunch(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber, kGNLuaBoolean});
    const int32_t first = readInt(L, 2);
    const int32_t second = readInt(L, 3);
    const Launch launch = waitLaunch(L, readBoolean(L, 4));
    if (ScriptManager* manager = scriptManager()) {
        (manager->*command)(first, second, launch);
    }
    return returnLaunch(L, launch.waitId, launch.wait);
}

int moveUnit(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaString});
    const int32_t unitId = readInt(L, 2);
    const int32_t column = readInt(L, 3);
    const int32_t row = readInt(L, 4);
    const Launch launch = callbackLaunch(L, 5);
    if (ScriptManager* manager = scriptManager()) {
        manager->moveUnit(unitId, column, row, launch);
    }
    return returnNothing(L);
}

int moveUnitEx(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaBoolean});
    const int32_t unitId = readInt(L, 2);
    const int32_t column = readInt(L, 3);
    const int32_t row = readInt(L, 4);
    const Launch launch = waitLaunch(L, readBoolean(L, 5));
    if (ScriptManager* manager = scriptManager()) {
        manager->moveUnit(unitId, column, row, launch);
    }
    return returnLaunch(L, launch.waitId, launch.wait);
}

int unloadUnitFromTransporter(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaString});
    const int32_t transporterId = readInt(L, 2);
    const int32_t unitId = readInt(L, 3);
    const int32_t column = readInt(L, 4);
    const int32_t row = readInt(L, 5);
    const Launch launch = callbackLaunch(L, 6);
    if (ScriptManager* manager = scriptManager()) {
        manager->unloadUnitFromTransporter(transporterId, unitId, column, row, launch);
    }
    return returnNothing(L);
}

int unloadUnitFromTransporterEx(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaBoolean});
    const int32_t transporterId = readInt(L, 2);
    const int32_t unitId = readInt(L, 3);
    const int32_t column = readInt(L, 4);
    const int32_t row = readInt(L, 5);
    const Launch launch = waitLaunch(L, readBoolean(L, 6));
    if (ScriptManager* manager = scriptManager()) {
        manager->unloadUnitFromTransporter(transporterId, unitId, column, row, launch);
    }
    return returnLaunch(L, launch.waitId, launch.wait);
}

int removeUnit(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaString});
    const int32_t unitId = readInt(L, 2);
    const Launch launch = callbackLaunch(L, 3);
    if (ScriptManager* manager = scriptManager()) {
        manager->removeUnit(unitId, launch);
    }
    return returnNothing(L);
}

int removeUnitEx(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaBoolean});
    const int32_t unitId = readInt(L, 2);
    const Launch launch = waitLaunch(L, readBoolean(L, 3));
    if (ScriptManager* manager = scriptManager()) {
        manager->removeUnit(unitId, launch);
    }
    return returnLaunch(L, launch.waitId, launch.wait);
}

int moveCamera(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaString});
    const int32_t column = readInt(L, 2);
    const int32_t row = readInt(L, 3);
    const float zoom = readFloat(L, 4);
    const float seconds = readFloat(L, 5);
    const Launch launch = callbackLaunch(L, 6);
    if (ScriptManager* manager = scriptManager()) {
        manager->moveCamera(column, row, zoom, seconds, launch);
    }
    return returnNothing(L);
}

int moveCameraEx(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaBoolean});
    const int32_t column = readInt(L, 2);
    const int32_t row = readInt(L, 3);
    const float zoom = readFloat(L, 4);
    const float seconds = readFloat(L, 5);
    const Launch launch = waitLaunch(L, readBoolean(L, 6));
    if (ScriptManager* manager = scriptManager()) {
        manager->moveCamera(column, row, zoom, seconds, launch);
    }
    return returnLaunch(L, launch.waitId, launch.wait);
}

int sleepCommand(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaString});
    const float seconds = readFloat(L, 2);
    const Launch launch = callbackLaunch(L, 3);
    if (ScriptManager* manager = scriptManager()) {
        manager->sleep(seconds, launch);
    }
    return returnNothing(L);
}

int transformUnit(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaBoolean});
    const int32_t unitId = readInt(L, 2);
    const int32_t column = readInt(L, 3);
    const int32_t row = readInt(L, 4);
    const int32_t transformationIndex = readInt(L, 5);
    const Launch launch = waitLaunch(L, readBoolean(L, 6));
    ScriptManager* manager = scriptManager();
    const bool running = !manager || manager->transformUnit(unitId, column, row, transformationIndex, launch);
    // A task a computer's turn finished at once is not waited for.
    return returnLaunch(L, launch.waitId, launch.wait && running);
}

int activateSonar(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber});
    const int32_t unitId = readInt(L, 2);
    const Launch launch = waitLaunch(L, false);
    if (ScriptManager* manager = scriptManager()) {
        manager->activateSonar(unitId, launch);
    }
    return returnLaunch(L, launch.waitId, false);
}

// The one-step orders of one unit id.
template <void (*order)(int32_t)> int unitOrder(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber});
    order(readInt(L, 2));
    return returnNothing(L);
}

int rotateUnit(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber});
    const int32_t unitId = readInt(L, 2);
    const int32_t direction = readInt(L, 3);
    ScriptManager::rotateUnit(unitId, direction);
    return returnNothing(L);
}

int attackUnitAOE(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber, kGNLuaNumber});
    const int32_t unitId = readInt(L, 2);
    const int32_t column = readInt(L, 3);
    const int32_t row = readInt(L, 4);
    ScriptManager::attackUnitAOE(unitId, column, row);
    return returnNothing(L);
}

int waitCommand(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber});
    const double seconds = readDouble(L, 2);
    const ScriptManager* manager = scriptManager();
    if (manager && manager->isScriptRunning()) {
        return returnNothing(L);
    }
    lua_pushnumber(L, seconds);
    return lua_yield(L, 1);
}

int waitForCompletion(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber});
    const int32_t launchId = readInt(L, 2);
    const ScriptManager* manager = scriptManager();
    if (!manager || !manager->getEngine() || !manager->getEngine()->isTaskRunning(launchId)) {
        return returnNothing(L);
    }
    return returnLaunch(L, launchId, true);
}

const ScriptApiRows kTaskRows = {
    {"moveUnit", moveUnit},
    {"attackUnit", pairCommand<&ScriptManager::attackUnit>},
    {"captureUnit", pairCommand<&ScriptManager::captureUnit>},
    {"supplyUnit", pairCommand<&ScriptManager::supplyUnit>},
    {"loadUnitIntoTransporter", pairCommand<&ScriptManager::loadUnitIntoTransporter>},
    {"unloadUnitFromTransporter", unloadUnitFromTransporter},
    {"removeUnit", removeUnit},
    {"moveCamera", moveCamera},
    {"sleep", sleepCommand},
    {"moveUnitEx", moveUnitEx},
    {"attackUnitEx", pairLaunch<&ScriptManager::attackUnit>},
    {"captureUnitEx", pairLaunch<&ScriptManager::captureUnit>},
    {"supplyUnitEx", pairLaunch<&ScriptManager::supplyUnit>},
    {"loadUnitIntoTransporterEx", pairLaunch<&ScriptManager::loadUnitIntoTransporter>},
    {"unloadUnitFromTransporterEx", unloadUnitFromTransporterEx},
    {"removeUnitEx", removeUnitEx},
    {"moveCameraEx", moveCameraEx},
    {"transformUnit", transformUnit},
    {"activateSonar", activateSonar},
    {"camouflageUnit", unitOrder<&ScriptManager::camouflageUnit>},
    {"rotateUnit", rotateUnit},
    {"fortifyUnit", unitOrder<&ScriptManager::fortifyUnit>},
    {"detectMines", unitOrder<&ScriptManager::detectMines>},
    {"attackUnitAOE", attackUnitAOE},
    {"wait", waitCommand},
    {"waitForCompletion", waitForCompletion},
};

} // namespace

void registerScriptApiTasks(lua_State* L) {
    addScriptApiFunctions(L, "ScriptManager", kTaskRows);
}

} // namespace kestrelmoor
