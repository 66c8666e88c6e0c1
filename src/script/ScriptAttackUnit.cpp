/*
 * Carries out a scripted attack and decides when it counts as over. create prepares the task, then
 * init holds both units, notes which have a death animation, subscribes to the messages and sends
 * the combat task. Later messages reach isCompletedBy, which ends the task on the attack's end or
 * on a death; the two pending flags, shared by both paths, make sure that only one of them
 * applies.
 */
#include "src/script/ScriptAttackUnit.h"

#include "src/map/HexMap.h"
#include "src/object/CombatTaskData.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/UnitMessage.h"
#include "src/sprite/DeathAnimation.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

namespace {

bool hasDeathAnimationToPlay(const Unit* unit) {
    const DeathAnimation* death = unit->getDeathAnimation();
    return death && death->hasStarted();
}

} // namespace

ScriptAttackUnit* ScriptAttackUnit::create(int32_t attackerId, int32_t targetId,
                                           ScriptManager* completionTarget, PairCompletion completion,
                                           const std::string& callbackName, int waitId) {
    return gannet::gnCreateAutoreleased<ScriptAttackUnit>([&](ScriptAttackUnit* task) {
        // The callback, wait id and report are set before init, because init already sends the
        // attack.
        task->initTask(completionTarget, callbackName, waitId);
        task->setReport(completion, attackerId, targetId);
        return task->init(attackerId, targetId);
    });
}

bool ScriptAttackUnit::init(int32_t attackerId, int32_t targetId) {
    mAttacker = holdUnit(attackerId);
    mTarget = holdUnit(targetId);
    if (!mAttacker || !mTarget) {
        return false;
    }
    mAttackerDeathPending = hasDeathAnimationToPlay(mAttacker);
    mTargetDeathPending = hasDeathAnimationToPlay(mTarget);
    // Subscribing comes before sending, so a message sent while the attack is being handled is not
    // missed.
    for (const int32_t id : {kAttackEndsEvent, kUnitRemovedEvent, kUnitKilledEvent}) {
        listenFor(id);
    }
    // A script runs again while a recorded turn is played back; its attack is then a recorded one too.
    CombatTaskData attack(kStartCombatTask, mAttacker, mTarget, false, false);
    mAttacker->sendTask(&attack.setReplayed(scriptPlaysBack()));
    return true;
}

bool ScriptAttackUnit::isCompletedBy(Message* message) {
    switch (message->getId()) {
    case kAttackEndsEvent:
        return isInteraction(message, mAttacker, mTarget) && isCompletedByAttackEnd();
    case kUnitKilledEvent:
    case kUnitRemovedEvent: {
        const auto* gone = dynamic_cast<UnitMessage*>(message);
        return gone && isCompletedByDeath(gone->getUnit());
    }
    default:
        return false;
    }
}

// The attack's end completes the task unless a unit at zero health still has its death pending.
// With the attacker at 5 and the target at 0 and pending, it returns false and the target's death
// message completes the task.
bool ScriptAttackUnit::isCompletedByAttackEnd() {
    if (mAttacker->getHealth() < 1 && mAttackerDeathPending) {
        return false;
    }
    return mTarget->getHealth() > 0 || !mTargetDeathPending;
}

bool ScriptAttackUnit::isCompletedByDeath(const Unit* unit) {
    if (unit != mAttacker && unit != mTarget) {
        return false;
    }
    // Taken before the flags change. When both units die, the first death clears one flag but
    // returns false; the second finds only one flag left and returns true. A second message for
    // the same unit finds its flag cleared and changes nothing.
    const bool bothPending = mAttackerDeathPending && mTargetDeathPending && mAttacker->getHealth() < 1 &&
                             mTarget->getHealth() < 1;
    bool cleared = false;
    if (unit == mAttacker && mAttackerDeathPending && mAttacker->getHealth() < 1) {
        mAttackerDeathPending = false;
        cleared = true;
    }
    if (unit == mTarget && mTargetDeathPending && mTarget->getHealth() < 1) {
        mTargetDeathPending = false;
        cleared = true;
    }
    return cleared && !bothPending;
}

void ScriptAttackUnit::runEndSteps() {
    mAttacker->startTurn();
}

} // namespace kestrelmoor
