/*
 * Carries out a scripted capture: create prepares the task, init checks the pair and sends the
 * capture, and isCompletedBy ends it on the matching end message.
 */
#include "src/script/ScriptCaptureUnit.h"

#include "src/map/HexMap.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

ScriptCaptureUnit* ScriptCaptureUnit::create(int32_t captorId, int32_t targetId,
                                             ScriptManager* completionTarget, PairCompletion completion,
                                             const std::string& callbackName, int waitId) {
    return gannet::gnCreateAutoreleased<ScriptCaptureUnit>([&](ScriptCaptureUnit* task) {
        task->initTask(completionTarget, callbackName, waitId);
        task->setReport(completion, captorId, targetId);
        return task->init(captorId, targetId);
    });
}

bool ScriptCaptureUnit::init(int32_t captorId, int32_t targetId) {
    mCaptor = holdUnit(captorId);
    mTarget = holdUnit(targetId);
    // Each null test stands before the call on that unit, so an id that names no unit fails here.
    if (!mCaptor || !mCaptor->canCapture() || !mTarget || !mTarget->isStationarySupplier()) {
        return false;
    }
    // Subscribed before the capture is sent, so an end reported during the send still counts.
    listenFor(kCaptureEndsEvent);
    sendInteraction(kCaptureTask, mCaptor, mTarget);
    return true;
}

// The pair is compared too, since other captures send the same message.
bool ScriptCaptureUnit::isCompletedBy(Message* message) {
    return message->getId() == kCaptureEndsEvent && isInteraction(message, mCaptor, mTarget);
}

} // namespace kestrelmoor
