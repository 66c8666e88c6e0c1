/*
 * Takes a unit out of the battle for the script. Creation blocks input, starts the fade and queues
 * a delayed call to finishNow, which clears the unit from its tile, destroys its cargo, removes it
 * and reports. An outside call to finishNow can come first; a later one then finds mFinished set
 * and does nothing.
 */
#include "src/script/ScriptRemoveUnit.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base_nodes/GNNodeRGBA.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/BaseVisualComponent.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/script/ScriptManager.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "src/util/PauseCounters.h"

#include <vector>

namespace kestrelmoor {

namespace {

constexpr float kFadeSeconds = 0.3f;

} // namespace

ScriptRemoveUnit* ScriptRemoveUnit::create(int32_t unitId, ScriptManager* completionTarget,
                                           Completion completion, const std::string& callbackName,
                                           int waitId) {
    return gannet::gnCreateAutoreleased<ScriptRemoveUnit>([&](ScriptRemoveUnit* task) {
        task->initReport(completionTarget, completion, unitId, callbackName, waitId);
        return task->init(unitId);
    });
}

bool ScriptRemoveUnit::init(int32_t unitId) {
    mHexMap = HexMap::currentMap;
    Unit* unit = Unit::getUnitById(unitId);
    if (!unit) {
        return false;
    }
    mUnit = unit;
    // Blocked only once the unit is known to exist, so a failed creation leaves no block behind.
    // The mFinished test in finishNow keeps the matching unblock from running twice.
    blockInput();
    if (unit->getContext()->getObject("active.selection") == unit) {
        TaskData deselect(kDeselectTask, 0, 0);
        unit->sendTask(&deselect);
    }
    unit->setHiddenByScript(true, kFadeSeconds);
    // The call action holds the task until it has run or the unit's actions stop.
    unit->runAction(gannet::GNSequence::createWithTwoActions(
        gannet::GNDelayTime::create(kFadeSeconds),
        gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&ScriptRemoveUnit::finishNow))));
    return true;
}

void ScriptRemoveUnit::finishNow() {
    if (mFinished) {
        return;
    }
    mFinished = true;
    // Removing the unit may release its queued call, and with it the last hold on this task.
    const gannet::GNRetained<ScriptRemoveUnit> keep(this);
    Unit* unit = mUnit.get();
    if (BaseVisualComponent* drawable = unit->getDrawable()) {
        if (gannet::GNNodeRGBA* node = drawable->getMainNode()) {
            // An early finish can arrive in the middle of the fade, so the node is hidden
            // outright.
            node->setVisible(false);
        }
    }
    if (HexTile* tile = mHexMap ? mHexMap->getTileAt(unit->getColumn(), unit->getRow()) : nullptr) {
        tile->removeUnit(unit);
        tile->hideOccupiedSprite();
    }
    UnitFactory* factory = UnitFactory::sharedInstance();
    if (TransportComponent* hold = unit->getTransportComponent()) {
        // Holds each passenger until loseCargo has returned, since they are destroyed from inside
        // its callback.
        std::vector<gannet::GNRetained<Unit>> passengers;
        hold->loseCargo(true, [&](Unit* passenger) {
            passengers.emplace_back(passenger);
            factory->destroyUnit(passenger);
        });
    }
    factory->removeUnit(unit);
    if (mHexMap) {
        mHexMap->clearAllTileMarkers(true, false, false);
    }
    unblockInput();
    report();
}

} // namespace kestrelmoor
