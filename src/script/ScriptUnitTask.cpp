/*
 * Carries a script task from its start to a single report. A subclass takes the map and the
 * script's side with initTask, chooses a report, holds its units and listens before it sends the
 * starting task. After that either a matching game message or finishNow sets mFinished and leads
 * to complete, and whichever comes second returns at the flag. Units and map stay retained until
 * the task is destroyed, so the end steps can still use them.
 */
#include "src/script/ScriptUnitTask.h"

#include "src/map/HexMap.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/InteractingUnits.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/script/ScriptManager.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

namespace {

constexpr int32_t kTaskMessagePriority = 100;

} // namespace

// The dispatcher must not keep a pointer to a destroyed receiver; a task ended by a message is
// still registered until here.
ScriptUnitTask::~ScriptUnitTask() {
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
}

void ScriptUnitTask::initTask(ScriptManager* completionTarget, const std::string& callbackName, int waitId) {
    mHexMap = HexMap::currentMap;
    mCompletionTarget = completionTarget;
    mCallbackName = callbackName;
    mWaitId = waitId;
}

void ScriptUnitTask::setReport(Completion completion, int32_t id) {
    mCompletion = completion;
    mFirstId = id;
}

void ScriptUnitTask::setReport(PairCompletion completion, int32_t first, int32_t second) {
    mPairCompletion = completion;
    mFirstId = first;
    mSecondId = second;
}

bool ScriptUnitTask::scriptPlaysBack() const {
    return mCompletionTarget && mCompletionTarget->isPlayingBack();
}

Unit* ScriptUnitTask::holdUnit(int32_t id) {
    Unit* unit = Unit::getUnitById(id);
    // An id given for both roles is held twice, and finishNow then sends that unit its task twice.
    if (unit) {
        mUnits.emplace_back(unit);
    }
    return unit;
}

void ScriptUnitTask::listenFor(int32_t messageId) {
    GameEventDispatcher::sharedInstance()->addReceiver(this, messageId, kTaskMessagePriority);
}

void ScriptUnitTask::sendTask(Unit* unit, int32_t taskId, int32_t param1, int32_t param2) {
    TaskData task(taskId, param1, param2);
    unit->sendTask(&task);
}

void ScriptUnitTask::sendInteraction(int32_t taskId, Unit* unit, Unit* target) {
    UnitInteractionTaskData task(taskId, unit, target);
    unit->sendTask(&task);
}

bool ScriptUnitTask::isInteraction(Message* message, const Unit* unit, const Unit* target) {
    // Null for a message of another type, which then counts as no match.
    const auto* interaction = dynamic_cast<InteractingUnits*>(message);
    return interaction && interaction->getUnit() == unit && interaction->getTargetUnit() == target;
}

void ScriptUnitTask::finishNow() {
    if (mFinished) {
        return;
    }
    // Set first: a unit that ends its action at once reports it before the task is done here.
    mFinished = true;
    // The manager releases the task when it hears the report.
    const gannet::GNRetained<ScriptUnitTask> keep(this);
    for (const gannet::GNRetained<Unit>& unit : mUnits) {
        sendTask(unit.get(), kFinishNowTask);
    }
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
    complete();
}

void ScriptUnitTask::onGameEvent(Message* message) {
    if (mFinished || !message || !isCompletedBy(message)) {
        return;
    }
    const gannet::GNRetained<ScriptUnitTask> keep(this);
    mFinished = true;
    complete();
}

void ScriptUnitTask::clearTileMarkers() {
    if (mHexMap) {
        mHexMap->clearAllTileMarkers(true, false, false);
    }
}

// Markers and end steps run even without a completion target; only the report needs one. The
// report comes last, as it can lead to the release of the task.
void ScriptUnitTask::complete() {
    clearTileMarkers();
    runEndSteps();
    if (!mCompletionTarget) {
        return;
    }
    // The setReport overload that was called decides the form; the pair goes first if both were.
    if (mPairCompletion) {
        (mCompletionTarget->*mPairCompletion)(mFirstId, mSecondId);
    } else if (mCompletion) {
        (mCompletionTarget->*mCompletion)(mFirstId);
    }
}

} // namespace kestrelmoor
