/*
 * Sends a transporter the task to set a loaded unit down on a tile and waits for the message
 * naming both. The base class then runs the end steps here, which give the passenger its actions
 * back, before it reports to the script. The same steps run when the task is cut short by
 * finishNow.
 */
#include "src/script/ScriptTransportUnloadUnit.h"

#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/map/HexMap.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TargetedUnitInteractionTaskData.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

ScriptTransportUnloadUnit* ScriptTransportUnloadUnit::create(int32_t transporterId, int32_t passengerId,
                                                             int32_t column, int32_t row,
                                                             ScriptManager* completionTarget,
                                                             PairCompletion completion,
                                                             const std::string& callbackName, int waitId) {
    return gannet::gnCreateAutoreleased<ScriptTransportUnloadUnit>([&](ScriptTransportUnloadUnit* task) {
        task->initTask(completionTarget, callbackName, waitId);
        task->setReport(completion, transporterId, passengerId);
        return task->init(transporterId, passengerId, column, row);
    });
}

bool ScriptTransportUnloadUnit::init(int32_t transporterId, int32_t passengerId, int32_t column,
                                     int32_t row) {
    mTransporter = holdUnit(transporterId);
    mPassenger = holdUnit(passengerId);
    if (!mTransporter || !mTransporter->getTransportComponent() || !mPassenger ||
        !mPassenger->getTransporter()) {
        return false;
    }
    listenFor(kUnloadingEndsEvent);
    TargetedUnitInteractionTaskData unload(kUnloadTask, mTransporter, mPassenger, column, row);
    // Marks the task as replayed if the script is playing back a recorded turn.
    mTransporter->sendTask(&unload.setReplayed(scriptPlaysBack()));
    return true;
}

bool ScriptTransportUnloadUnit::isCompletedBy(Message* message) {
    return message->getId() == kUnloadingEndsEvent && isInteraction(message, mTransporter, mPassenger);
}

// Comes ahead of the report, so whoever hears that finds the passenger already reset. The pointer
// still holds here because the task has retained the unit since init.
void ScriptTransportUnloadUnit::runEndSteps() {
    mPassenger->setUnloadsThisTurn(0);
    mPassenger->resetActionPoints();
    if (AttackHandlerComponent* attacks = mPassenger->getAttackHandler()) {
        attacks->resetAttacksLeft();
    }
    // Last, so the unit gets it with its counters already reset.
    sendTask(mPassenger, kUnitPlacedTask);
}

} // namespace kestrelmoor
