/*
 * Sends one unit its sonar task and ends the script task when the message arrives that this same
 * unit's sweep is over; the report and clean-up come from the base class.
 */
#include "src/script/ScriptSonar.h"

#include "src/map/HexMap.h"
#include "src/object/ActionTaskData.h"
#include "src/object/InteractingUnits.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

ScriptSonar* ScriptSonar::create(int32_t unitId, ScriptManager* completionTarget, Completion completion,
                                 const std::string& callbackName, int waitId) {
    return gannet::gnCreateAutoreleased<ScriptSonar>([&](ScriptSonar* task) {
        task->initTask(completionTarget, callbackName, waitId);
        task->setReport(completion, unitId);
        return task->init(unitId);
    });
}

bool ScriptSonar::init(int32_t unitId) {
    mUnit = holdUnit(unitId);
    if (!mUnit || !mUnit->getSonarComponent()) {
        return false;
    }
    // Before the send, so that an end message given out while the unit is still taking the task is
    // heard.
    listenFor(kSonarPingEndsEvent);
    ActionTaskData::send(mUnit, kSonarTask, 0, 0, scriptPlaysBack());
    return true;
}

bool ScriptSonar::isCompletedBy(Message* message) {
    const auto* sweep = dynamic_cast<InteractingUnits*>(message);
    // Another unit's sweep ends with the same message id, so the unit decides.
    return message->getId() == kSonarPingEndsEvent && sweep && sweep->getUnit() == mUnit;
}

} // namespace kestrelmoor
