/*
 * Starts the loading of two units without asking the script which of them is the transporter.
 * Either order is accepted at the start, and either order in the end message. The report keeps the
 * ids in the order the script gave them.
 */
#include "src/script/ScriptTransportLoadUnit.h"

#include "src/map/HexMap.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

ScriptTransportLoadUnit* ScriptTransportLoadUnit::create(int32_t firstId, int32_t secondId,
                                                         ScriptManager* completionTarget,
                                                         PairCompletion completion,
                                                         const std::string& callbackName, int waitId) {
    return gannet::gnCreateAutoreleased<ScriptTransportLoadUnit>([&](ScriptTransportLoadUnit* task) {
        task->initTask(completionTarget, callbackName, waitId);
        task->setReport(completion, firstId, secondId);
        return task->init(firstId, secondId);
    });
}

bool ScriptTransportLoadUnit::init(int32_t firstId, int32_t secondId) {
    mFirst = holdUnit(firstId);
    mSecond = holdUnit(secondId);
    // If the first unit has no transport component, the first test fails and the second alone
    // decides; the task is refused only when both fail.
    if (!mFirst || !mSecond || (!carries(mFirst, mSecond) && !carries(mSecond, mFirst))) {
        return false;
    }
    listenFor(kLoadingEndsEvent);
    sendInteraction(kLoadTask, mFirst, mSecond);
    return true;
}

bool ScriptTransportLoadUnit::isCompletedBy(Message* message) {
    return message->getId() == kLoadingEndsEvent &&
           (isInteraction(message, mFirst, mSecond) || isInteraction(message, mSecond, mFirst));
}

// A unit without a transport component carries nothing; otherwise only the passenger's template is
// asked about.
bool ScriptTransportLoadUnit::carries(const Unit* transporter, const Unit* passenger) {
    const TransportComponent* hold = transporter->getTransportComponent();
    return hold && hold->canTransport(passenger->getTemplateId());
}

} // namespace kestrelmoor
