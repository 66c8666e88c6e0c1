/*
 * Moves the map's view to a tile and zoom, either over time or at once, and reports when done.
 * Creation prepares the timed action, start hands it to the map, and its closing call lands in
 * complete. finishNow replaces the travel with an instant jump and also ends in complete, so both
 * routes share one finish, guarded by mFinished.
 */
#include "src/script/ScriptMoveCamera.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNSequence.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/script/ScriptManager.h"
#include "src/util/PauseCounters.h"

namespace kestrelmoor {

ScriptMoveCamera* ScriptMoveCamera::create(int32_t column, int32_t row, float zoom, float seconds,
                                           ScriptManager* completionTarget, Completion completion,
                                           const std::string& callbackName, int waitId, int32_t taskNumber) {
    return gannet::gnCreateAutoreleased<ScriptMoveCamera>([&](ScriptMoveCamera* task) {
        task->initReport(completionTarget, completion, taskNumber, callbackName, waitId);
        task->mColumn = column;
        task->mRow = row;
        task->mZoom = zoom;
        // Held, so a later jump acts on the map that was current at creation. Without a map no
        // sequence is built: start then does nothing, while finishNow still reports.
        task->mHexMap = HexMap::currentMap;
        auto* focus =
            task->mHexMap ? dynamic_cast<gannet::GNFiniteTimeAction*>(task->createFocus(seconds)) : nullptr;
        if (focus) {
            task->mSequence = gannet::GNSequence::createWithTwoActions(
                focus,
                gannet::GNCallFunc::create(task, gannet::gnCallFuncSelector(&ScriptMoveCamera::complete)));
        }
        return true;
    });
}

gannet::GNAction* ScriptMoveCamera::createFocus(float seconds) const {
    return mHexMap->createFocusActionWithScale(mHexMap->getTileAt(mColumn, mRow), seconds, mZoom);
}

void ScriptMoveCamera::start() {
    const ScriptManager* manager = ScriptManager::sharedInstance();
    if ((manager && manager->isScriptRunning()) || !mSequence || mFinished) {
        return;
    }
    blockInput();
    mBlockedInput = true;
    // From here the map's actions hold the move: kept here as well, the move's call back to this task would
    // keep both alive for good when the map goes before the move ends.
    const gannet::GNRetained<gannet::GNAction> move = std::move(mSequence);
    mSequence.reset();
    mHexMap->runAction(move.get());
}

void ScriptMoveCamera::finishNow() {
    if (mFinished) {
        return;
    }
    // Stopping the map's actions can drop the last hold on this task, the one in the sequence's
    // closing call.
    const gannet::GNRetained<ScriptMoveCamera> keep(this);
    if (mHexMap) {
        mHexMap->stopAllActions();
        gannet::GNAction* jump = createFocus(0.0f);
        // The first step of an action only starts its clock.
        jump->startWithTarget(mHexMap.get());
        jump->step(0.0f);
        // Goes past the zero duration, so the map is in place before complete reports.
        jump->step(1.0f);
        jump->stop();
    }
    complete();
}

void ScriptMoveCamera::complete() {
    if (mFinished) {
        return;
    }
    mFinished = true;
    // A sequence that was never started still holds this task through its closing call; dropping
    // it breaks that cycle.
    mSequence.reset();
    if (mBlockedInput) {
        mBlockedInput = false;
        unblockInput();
    }
    report();
}

} // namespace kestrelmoor
