// The script manager's task commands: each launches a script task under its name and hears when it ends;
// and the one-step unit orders.

#include "src/script/ScriptManager.h"

#include "gannet/script_support/lua/GNLuaEngine.h"
#include "src/object/ActionTaskData.h"
#include "src/object/CombatTaskData.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/players/Player.h"
#include "src/script/ScriptAttackUnit.h"
#include "src/script/ScriptCaptureUnit.h"
#include "src/script/ScriptMoveCamera.h"
#include "src/script/ScriptMoveUnit.h"
#include "src/script/ScriptRemoveUnit.h"
#include "src/script/ScriptSleep.h"
#include "src/script/ScriptSonar.h"
#include "src/script/ScriptSupplyUnit.h"
#include "src/script/ScriptTransformUnit.h"
#include "src/script/ScriptTransportLoadUnit.h"
#include "src/script/ScriptTransportUnloadUnit.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

namespace {

// A task's name: the prefix and the number, or the two numbers joined by "_".
std::string taskName(const char* prefix, int32_t number) {
    // These names are the keys of the task registry. The launching method and its report method
    // must build the same one, or the finished task would not be found under its name.
    return prefix + std::to_string(number);
}

std::string taskName(const char* prefix, int32_t first, int32_t second) {
    return prefix + std::to_string(first) + "_" + std::to_string(second);
}

// Does nothing for an unknown id. The task is a local object and is gone once sendTask() returns.
void sendUnitTask(int32_t unitId, int32_t taskId, int32_t param1, int32_t param2) {
    if (Unit* unit = Unit::getUnitById(unitId)) {
        TaskData task(taskId, param1, param2);
        unit->sendTask(&task);
    }
}

bool isComputerActive() {
    // No active player, or an object of another type, gives a null cast and counts as no computer.
    const auto* active = dynamic_cast<Player*>(getGameContext()->getObject("active.player"));
    return active && active->isComputer();
}

} // namespace

// This and the report methods below are handed to the tasks as member pointers. When a task ends
// it calls back with its numbers, from which the name is built again: sleep number 4 ends as
// "sleep_4".
void ScriptManager::onSleepFinished(int32_t taskNumber) {
    onTaskFinished(taskName("sleep_", taskNumber));
}

void ScriptManager::onMoveUnitFinished(int32_t unitId) {
    onTaskFinished(taskName("moveUnit_", unitId));
}

// The order of the ids is part of the name: unit 3 attacking unit 7 is "attackUnit_3_7", and the
// opposite attack is a different task that may run beside it.
void ScriptManager::onAttackUnitFinished(int32_t attackerId, int32_t targetId) {
    onTaskFinished(taskName("attackUnit_", attackerId, targetId));
}

void ScriptManager::onCaptureUnitFinished(int32_t unitId, int32_t targetId) {
    onTaskFinished(taskName("captureUnit_", unitId, targetId));
}

void ScriptManager::onSupplyUnitFinished(int32_t supplierId, int32_t targetId) {
    onTaskFinished(taskName("supplyUnit_", supplierId, targetId));
}

void ScriptManager::onTransportLoadUnitFinished(int32_t transporterId, int32_t unitId) {
    onTaskFinished(taskName("transportLoadUnit_", transporterId, unitId));
}

void ScriptManager::onTransportUnloadUnitFinished(int32_t transporterId, int32_t unitId) {
    onTaskFinished(taskName("transportUnloadUnit_", transporterId, unitId));
}

void ScriptManager::onRemoveUnitFinished(int32_t unitId) {
    onTaskFinished(taskName("removeUnit_", unitId));
}

// This prefix has no underscore at its end, so unit 7 gives "activateSonar7". activateSonar()
// spells it the same way, and the two must change together.
void ScriptManager::onSonarFinished(int32_t unitId) {
    onTaskFinished(taskName("activateSonar", unitId));
}

void ScriptManager::onTransformUnitFinished(int32_t unitId, int32_t transformationIndex) {
    onTaskFinished(taskName("transformUnit_", unitId, transformationIndex));
}

void ScriptManager::onMoveCameraFinished(int32_t taskNumber) {
    onTaskFinished(taskName("moveCamera_", taskNumber));
}

namespace {

// The camera and sleep tasks start once registered; the others started when they were made.
void startTask(ScriptManager*, AbstractScriptTask*) {}
// The compiler picks the overload by the pointer type that launchTask() got from create(). A new
// task class that needs a start() call must have its own overload, or it falls to the empty one
// above.
void startTask(ScriptManager*, ScriptMoveCamera* task) {
    task->start();
}
void startTask(ScriptManager* manager, ScriptSleep* task) {
    task->start(manager);
}

} // namespace

// Makes a task, registers it under its name, enters the waiting script with the engine and starts
// it. Returns true when the task was finished on the spot, and false when it was left running or
// was not launched.
template <typename Create>
bool ScriptManager::launchTask(const std::string& name, const Launch& launch, const Create& create,
                               bool finishAtOnce) {
    // Asked before create(), because many tasks begin their work as soon as they are made. A
    // second order under a name still in use is dropped, and its callback is not taken over.
    if (hasTask(name)) {
        return false;
    }
    auto* task = create();
    if (!addTask(name, task)) {
        return false;
    }
    // The registry holds the task; it may report and leave it in what follows.
    const gannet::GNRetained<AbstractScriptTask> keep(task);
    // Comes before the start, so the engine already knows the waiting script if the task ends
    // while starting. A wait id of 0 means that no script waits.
    if (launch.waitId != 0 && launch.state && mEngine) {
        mEngine->addRunningTask(launch.waitId, launch.state);
    }
    startTask(this, task);
    // In a fast-forward, tasks that nobody waits for are finished here. Those with launch.wait set
    // stay registered, unless the caller asks for an end at once.
    if (finishAtOnce || (mSkipping && !launch.wait)) {
        task->finishNow();
        return true;
    }
    return false;
}

// The name holds the unit id alone, so a unit has one scripted move at a time. While "moveUnit_5"
// is registered, another move of unit 5 is dropped, whatever its target tile.
void ScriptManager::moveUnit(int32_t unitId, int32_t column, int32_t row, const Launch& launch) {
    launchTask(taskName("moveUnit_", unitId), launch, [&] {
        return ScriptMoveUnit::create(unitId, column, row, this, &ScriptManager::onMoveUnitFinished,
                                      launch.callbackName, launch.waitId);
    });
}

// Shared by the tasks that take two unit ids and nothing else of their own. The prefix must be the
// one that the report method uses, and both must take the ids in the same order.
template <typename Task>
void ScriptManager::launchPairTask(const char* prefix, int32_t first, int32_t second,
                                   void (ScriptManager::*report)(int32_t, int32_t), const Launch& launch) {
    launchTask(taskName(prefix, first, second), launch,
               [&] { return Task::create(first, second, this, report, launch.callbackName, launch.waitId); });
}

void ScriptManager::attackUnit(int32_t attackerId, int32_t targetId, const Launch& launch) {
    launchPairTask<ScriptAttackUnit>("attackUnit_", attackerId, targetId, &ScriptManager::onAttackUnitFinished, launch);
}

void ScriptManager::captureUnit(int32_t unitId, int32_t targetId, const Launch& launch) {
    launchPairTask<ScriptCaptureUnit>("captureUnit_", unitId, targetId, &ScriptManager::onCaptureUnitFinished, launch);
}

void ScriptManager::supplyUnit(int32_t supplierId, int32_t targetId, const Launch& launch) {
    launchPairTask<ScriptSupplyUnit>("supplyUnit_", supplierId, targetId, &ScriptManager::onSupplyUnitFinished, launch);
}

void ScriptManager::loadUnitIntoTransporter(int32_t transporterId, int32_t unitId, const Launch& launch) {
    launchPairTask<ScriptTransportLoadUnit>("transportLoadUnit_", transporterId, unitId,
                                            &ScriptManager::onTransportLoadUnitFinished, launch);
}

// Doesn't go through launchPairTask(), as its task needs the target tile too. The tile is not part
// of the name, so the same pair can't have two unloadings registered together.
void ScriptManager::unloadUnitFromTransporter(int32_t transporterId, int32_t unitId, int32_t column,
                                              int32_t row, const Launch& launch) {
    launchTask(taskName("transportUnloadUnit_", transporterId, unitId), launch, [&] {
        return ScriptTransportUnloadUnit::create(transporterId, unitId, column, row, this,
                                                 &ScriptManager::onTransportUnloadUnitFinished,
                                                 launch.callbackName, launch.waitId);
    });
}

void ScriptManager::removeUnit(int32_t unitId, const Launch& launch) {
    launchTask(taskName("removeUnit_", unitId), launch, [&] {
        return ScriptRemoveUnit::create(unitId, this, &ScriptManager::onRemoveUnitFinished,
                                        launch.callbackName, launch.waitId);
    });
}

void ScriptManager::activateSonar(int32_t unitId, const Launch& launch) {
    launchTask(taskName("activateSonar", unitId), launch, [&] {
        return ScriptSonar::create(unitId, this, &ScriptManager::onSonarFinished, launch.callbackName,
                                   launch.waitId);
    });
}

void ScriptManager::moveCamera(int32_t column, int32_t row, float zoom, float seconds, const Launch& launch) {
    // A camera move has no unit to name it, so a running number does. Several moves can be
    // registered side by side, and the task gets the number to report back with.
    const int32_t number = mMoveCameraCounter++;
    launchTask(taskName("moveCamera_", number), launch, [&] {
        return ScriptMoveCamera::create(column, row, zoom, seconds, this,
                                        &ScriptManager::onMoveCameraFinished, launch.callbackName,
                                        launch.waitId, number);
    });
}

void ScriptManager::sleep(float seconds, const Launch& launch) {
    // Numbered like the camera moves, so sleeps of the same length don't shut each other out.
    const int32_t number = mSleepCounter++;
    launchTask(taskName("sleep_", number), launch, [&] {
        return ScriptSleep::create(seconds, this, &ScriptManager::onSleepFinished, launch.callbackName,
                                   launch.waitId, number);
    });
}

// Returns the opposite of what launchTask() reports: false when the transformation was finished on
// the spot, so that the caller can tell whether it has something to wait for.
bool ScriptManager::transformUnit(int32_t unitId, int32_t column, int32_t row, int32_t transformationIndex,
                                  const Launch& launch) {
    const bool finishedAtOnce = launchTask(
        taskName("transformUnit_", unitId, transformationIndex), launch,
        [&] {
            return ScriptTransformUnit::create(unitId, column, row, transformationIndex, this,
                                               &ScriptManager::onTransformUnitFinished, launch.callbackName,
                                               launch.waitId);
        },
        isComputerActive());
    return !finishedAtOnce;
}

void ScriptManager::camouflageUnit(int32_t unitId) {
    sendUnitTask(unitId, kCamouflageTask, 1, 0);
}

// Turns the unit by a task. For a computer player's unit in that player's own turn, a second task
// then ends the turning at once. It must come second, when there is a turn to finish.
void ScriptManager::rotateUnit(int32_t unitId, int32_t direction) {
    Unit* unit = Unit::getUnitById(unitId);
    if (!unit) {
        return;
    }
    TaskData turn(kTurnTask, 0, direction);
    unit->sendTask(&turn);
    // A unit without an owner is nobody's, so not a computer's.
    const Player* owner = unit->getPlayer();
    if (owner && owner->isComputer() && owner->isActivePlayer()) {
        TaskData finish(kFinishNowTask, 0, 0);
        unit->sendTask(&finish);
    }
}

void ScriptManager::fortifyUnit(int32_t unitId) {
    sendUnitTask(unitId, kFortifyTask, 0, 0);
}

void ScriptManager::detectMines(int32_t unitId) {
    Unit* unit = Unit::getUnitById(unitId);
    // A unit without this component gets no task at all.
    if (unit && unit->getDetectMineComponent()) {
        ActionTaskData::send(unit, kDetectMinesTask, 0, 0, playsBack());
    }
}

void ScriptManager::attackUnitAOE(int32_t unitId, int32_t column, int32_t row) {
    if (Unit* unit = Unit::getUnitById(unitId)) {
        // The target unit is null because the attack is aimed at a tile.
        CombatTaskData attack(kStartCombatTask, unit, nullptr, false, false, column, row);
        unit->sendTask(&attack.setReplayed(playsBack()));
    }
}

// The type travels as the task's first parameter and the component's id as the second.
// disableComponent() uses the same order.
void ScriptManager::enableComponent(int32_t unitId, int32_t typeId, int32_t componentId) {
    sendUnitTask(unitId, kEnableTask, typeId, componentId);
}

void ScriptManager::disableComponent(int32_t unitId, int32_t typeId, int32_t componentId) {
    sendUnitTask(unitId, kDisableTask, typeId, componentId);
}

// Wraps loose arguments in a Launch for sleep(). displaySubtitleAuto() uses it to time its
// subtitle.
void ScriptManager::launchSleep(float seconds, const std::string& callbackName, int waitId, lua_State* L) {
    Launch launch;
    launch.callbackName = callbackName;
    launch.waitId = waitId;
    launch.state = L;
    // A waiting script's task is finished by the fast-forward's own loop.
    launch.wait = waitId != 0;
    sleep(seconds, launch);
}

} // namespace kestrelmoor
