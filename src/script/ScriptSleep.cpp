#include "src/script/ScriptSleep.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNode.h"
#include "src/script/ScriptManager.h"

namespace kestrelmoor {

ScriptSleep* ScriptSleep::create(float seconds, ScriptManager* completionTarget, Completion completionFunction,
                                 const std::string& callbackName, int waitId, int32_t taskNumber) {
    return gannet::gnCreateAutoreleased<ScriptSleep>([&](ScriptSleep* sleep) {
        sleep->initReport(completionTarget, completionFunction, taskNumber, callbackName, waitId);
        sleep->mSeconds = seconds;
        return true;
    });
}

void ScriptSleep::start(gannet::GNNode* node) {
    mNode = node;
    if (node) {
        // Only the running action holds the call back to this task, so that a sleep never keeps itself.
        node->runAction(gannet::GNSequence::createWithTwoActions(
            gannet::GNDelayTime::create(mSeconds),
            gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&ScriptSleep::complete))));
    }
}

void ScriptSleep::finishNow() {
    if (!mNode) {
        return;
    }
    // The delay's call action holds this task; it may be the last holder once the actions stop.
    const gannet::GNRetained<ScriptSleep> keep(this);
    mNode->stopAllActions();
    complete();
}

void ScriptSleep::complete() {
    if (mFinished) {
        return;
    }
    mFinished = true;
    report();
}

} // namespace kestrelmoor
