/*
 * Has one unit supply another and ends when a message names the same two in the same roles, with
 * its own choice of tile markers to clear.
 */
#include "src/script/ScriptSupplyUnit.h"

#include "src/map/HexMap.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

ScriptSupplyUnit* ScriptSupplyUnit::create(int32_t supplierId, int32_t targetId,
                                           ScriptManager* completionTarget, PairCompletion completion,
                                           const std::string& callbackName, int waitId) {
    return gannet::gnCreateAutoreleased<ScriptSupplyUnit>([&](ScriptSupplyUnit* task) {
        task->initTask(completionTarget, callbackName, waitId);
        task->setReport(completion, supplierId, targetId);
        return task->init(supplierId, targetId);
    });
}

bool ScriptSupplyUnit::init(int32_t supplierId, int32_t targetId) {
    mSupplier = holdUnit(supplierId);
    mTarget = holdUnit(targetId);
    // Only the supplier needs a component. The checks come before listening and sending, so a
    // refused task has started nothing.
    if (!mSupplier || !mSupplier->getSupplyComponent() || !mTarget) {
        return false;
    }
    listenFor(kSupplyEndsEvent);
    sendInteraction(kSupplyTask, mSupplier, mTarget);
    return true;
}

bool ScriptSupplyUnit::isCompletedBy(Message* message) {
    return message->getId() == kSupplyEndsEvent && isInteraction(message, mSupplier, mTarget);
}

void ScriptSupplyUnit::clearTileMarkers() {
    // The second flag is false in the base class and true here. The map is the one taken when the
    // task was created, null if there was none.
    if (HexMap* map = getHexMap()) {
        map->clearAllTileMarkers(true, true, false);
    }
}

} // namespace kestrelmoor
