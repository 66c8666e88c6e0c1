/*
 * Sends a unit along a path for the script and waits for that unit's move to end. Creation does
 * the whole start: it finds a path, leaves it in the unit's context and sends the move task. Later
 * isCompletedBy picks out this unit's message, and runEndSteps clears the scripted state.
 */
#include "src/script/ScriptMoveUnit.h"

#include "src/map/HexMap.h"
#include "src/map/Path.h"
#include "src/object/ActionTaskData.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/UnitMessage.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

namespace {

constexpr int32_t kLargestSearchRadius = 5;

// The path to the tile, else to the nearest reachable tile around it; null when there is none.
Path* findPath(Unit* unit, int32_t column, int32_t row) {
    Path* path = Path::create(unit, column, row, true, false, false, 1, false);
    // The search for the tile itself comes first, and each wider one runs only while nothing is
    // found. If radii 1 and 2 fail and 3 succeeds, 4 and 5 are not tried.
    for (int32_t radius = 1; path && !path->isFound() && radius <= kLargestSearchRadius; ++radius) {
        path = Path::create(unit, column, row, false, false, false, radius, false);
    }
    return path && path->isFound() ? path : nullptr;
}

} // namespace

ScriptMoveUnit* ScriptMoveUnit::create(int32_t unitId, int32_t column, int32_t row,
                                       ScriptManager* completionTarget, Completion completion,
                                       const std::string& callbackName, int waitId) {
    return gannet::gnCreateAutoreleased<ScriptMoveUnit>([&](ScriptMoveUnit* task) {
        task->initTask(completionTarget, callbackName, waitId);
        task->setReport(completion, unitId);
        return task->init(unitId, column, row);
    });
}

bool ScriptMoveUnit::init(int32_t unitId, int32_t column, int32_t row) {
    mUnit = holdUnit(unitId);
    Path* path = mUnit ? findPath(mUnit, column, row) : nullptr;
    if (!path) {
        return false;
    }
    // Listening starts before the task is sent, so a move that ends during the send is still
    // noticed.
    listenFor(kMoveEndsEvent);
    mUnit->getContext()->setObject("unit.path", path);
    mUnit->setScriptMoving(true);
    ActionTaskData::send(mUnit, kMoveTask, 0, 1, scriptPlaysBack());
    return true;
}

bool ScriptMoveUnit::isCompletedBy(Message* message) {
    auto* moved = dynamic_cast<UnitMessage*>(message);
    return moved && moved->getUnit() == mUnit;
}

void ScriptMoveUnit::runEndSteps() {
    mUnit->setScriptMoving(false);
    mUnit->startTurn();
}

} // namespace kestrelmoor
