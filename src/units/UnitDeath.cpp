/*
 * Runs a unit's death as a chain of tasks, with handleTask as the way in and a few flags carrying
 * the state from one task to the next. In combat, startDeathVisuals comes first, registerDeath
 * then settles whether the closing task or the end of the animation does the removal, and
 * removeNow carries it out. Outside combat, startTimedDeath sets the health to zero, starts the
 * same visuals and waits before finishTimedDeath clears up. Both ways end in
 * UnitFactory::destroyUnit, after the tile and the cargo have been dealt with.
 */
#include "src/units/UnitDeath.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNShow.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/BaseVisualComponent.h"
#include "src/object/CombatTaskData.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/UnitMessage.h"
#include "src/sprite/DeathAnimation.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"

#include <vector>

namespace kestrelmoor {

namespace {

// The timed sequence's delay on the unit node.
constexpr int kTimedDeathTag = 3;
// The delayed showing of the second sprite.
constexpr int kSecondSpriteTag = 987;

void sendPlainTask(GameObject* object, int32_t taskId, int32_t param1 = 0) {
    TaskData task(taskId, param1, 0);
    object->sendTask(&task);
}

// The battle's keys live in the game context; a unit's own context has no parent.
Unit* selectedUnit() {
    // The cast gives null when the key holds nothing or an object that is no unit, so a comparison
    // with mUnit then fails.
    return dynamic_cast<Unit*>(getGameContext()->getObject("active.selection"));
}

// The second sprite the template shows once the unit is dead, or null.
gannet::GNSprite* secondSpriteShownOnDeath(Unit* unit) {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(unit->getTemplateId());
    BaseVisualComponent* drawable = unit->getDrawable();
    return unitTemplate && unitTemplate->groundSpriteOnDeath && drawable ? drawable->getGroundSprite() : nullptr;
}

} // namespace

UnitDeath* UnitDeath::create(GameObject* owner, int32_t priority) {
    return gannet::gnCreateAutoreleased<UnitDeath>(
        [&](UnitDeath* death) { return death->init(owner, priority, "UnitDeath", 0); });
}

bool UnitDeath::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!UnitAbilityComponent::init(owner, priority, name, id)) {
        return false;
    }
    keepTasks({kDestroyedTask, kCombatDeathTask, kCombatOverTask, kTimedDeathTask, kTimedDeathEndTask,
               kDeathAnimationFinishedTask, kFinishNowTask, kCombatClosingTask});
    return true;
}

void UnitDeath::handleTask(TaskData* task) {
    if (!task || !mUnit) {
        return;
    }
    switch (task->getId()) {
    case kCombatDeathTask:
        startDeathVisuals();
        break;
    case kCombatOverTask:
        if (mUnit->getHealth() <= 0 && !mDeathHandled) {
            registerDeath();
        }
        break;
    case kCombatClosingTask:
        if (mRemovalPending) {
            // Cleared before removeNow, so a second closing task finds nothing to remove and no
            // flag is written after the unit is gone.
            mRemovalPending = false;
            removeNow();
            refreshSelection();
        }
        break;
    case kDeathAnimationFinishedTask:
        // Recorded even when the death is not registered yet: registerDeath then sees the
        // animation as over and leaves the removal to the closing task.
        mAnimationFinished = true;
        // A timed death left to its running animation ends here too: the unit must not outlive it.
        if (mUnit->getHealth() <= 0 && (mDeathHandled || mTimedDeathDeferred)) {
            mTimedDeathDeferred = false;
            removeNow();
            refreshSelection();
        }
        break;
    case kTimedDeathTask:
        startTimedDeath();
        break;
    case kTimedDeathEndTask:
        finishTimedDeath();
        break;
    case kFinishNowTask:
        finishAtOnce();
        break;
    default:
        Component::handleTask(task);
        break;
    }
}

void UnitDeath::startDeathVisuals() {
    // A new death must not inherit the mark of an earlier animation, or deathAnimationRunning
    // would answer no while this one plays.
    mAnimationFinished = false;
    sendPlainTask(mUnit, kHideWarningTask);
    mUnit->setHighlight(false, gannet::gnColor3B{255, 255, 255}, 0, 0, 0, 0, 0.0f);
    if (gannet::GNSprite* second = secondSpriteShownOnDeath(mUnit)) {
        mSecondSpritePending = true;
        gannet::GNAction* show = gannet::GNSequence::createWithTwoActions(
            gannet::GNDelayTime::create(mUnit->getContext()->getFloat(Context::kImpactDuration)),
            gannet::GNShow::create());
        show->setTag(kSecondSpriteTag);
        second->runAction(show);
    }
}

// A unit without a death animation, or with one that has not started, counts as not running, so
// its removal does not wait for task 20.
bool UnitDeath::deathAnimationRunning() const {
    const DeathAnimation* animation = mUnit->getDeathAnimation();
    return animation && animation->hasStarted() && !mAnimationFinished;
}

void UnitDeath::registerDeath() {
    deselectIfSelected();
    // While the animation runs the mark stays false, task 54 does nothing and the animation's end
    // removes the unit; otherwise task 54 removes it.
    mRemovalPending = !deathAnimationRunning();
    mDeathHandled = true;
}

void UnitDeath::startTimedDeath() {
    mDeathRunning = true;
    UnitMessage starts(kDeathStartsEvent, 0, 0, mUnit);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&starts);
    // Health has to be zero before the animation ends, since the handler of task 20 removes only
    // units with no health left.
    mUnit->setHealth(0);
    sendPlainTask(mUnit, kDestroyedTask);
    const float impact = mUnit->getContext()->getFloat(Context::kImpactDuration);
    CombatTaskData visuals(kCombatDeathTask, mUnit, mUnit, false, false, 0, 0);
    // Comes back to this component through handleTask and runs startDeathVisuals.
    mUnit->sendTask(&visuals);
    sendPlainTask(mUnit, kHideWarningTask);
    // An impact of 0.5 and a speed value of 2 give a delay of 1; an invisible unit gets 0 and is
    // finished within this call.
    const float delay = mUnit->isInvisible() ? 0.0f : impact * getGameContext()->getFloat("animation.speed");
    if (delay <= 0.0f) {
        deathDelayFinished();
        return;
    }
    gannet::GNAction* wait = gannet::GNSequence::createWithTwoActions(
        gannet::GNDelayTime::create(delay),
        gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&UnitDeath::deathDelayFinished)));
    wait->setTag(kTimedDeathTag);
    mUnit->runAction(wait);
}

void UnitDeath::deathDelayFinished() {
    // The unit may go during task 59; the message still names it.
    const gannet::GNRetained<Unit> keep(mUnit);
    sendPlainTask(mUnit, kTimedDeathEndTask);
    UnitMessage ends(kDeathEndsEvent, 0, 0, keep.get());
    GameEventDispatcher::sharedInstance()->dispatchEvent(&ends);
}

void UnitDeath::finishTimedDeath() {
    mUnit->stopAllActions();
    deselectIfSelected();
    leaveTile();
    if (TransportComponent* transport = mUnit->getTransportComponent()) {
        transport->loseCargo(false, [](Unit* loaded) { UnitFactory::sharedInstance()->destroyUnit(loaded); });
    }
    mDeathRunning = false;
    // Only destroyUnit is put off here. Task 20 later calls removeNow, which goes through the
    // cargo and tile steps again before it destroys the unit.
    if (deathAnimationRunning()) {
        mTimedDeathDeferred = true;
        return;
    }
    UnitFactory::sharedInstance()->destroyUnit(mUnit);
}

void UnitDeath::finishAtOnce() {
    if (mDeathRunning) {
        // Without this the waiting action would call deathDelayFinished a second time.
        mUnit->stopActionByTag(kTimedDeathTag);
        deathDelayFinished();
    }
    gannet::GNSprite* second = mSecondSpritePending ? secondSpriteShownOnDeath(mUnit) : nullptr;
    if (second) {
        second->stopActionByTag(kSecondSpriteTag);
        second->setVisible(true);
    }
}

void UnitDeath::removeNow() {
    // Cargo goes before its carrier: destroyUnit empties the hold, and the passengers could no
    // longer be reached through it.
    if (TransportComponent* transport = mUnit->getTransportComponent()) {
        transport->loseCargo(true, [](Unit* loaded) { UnitFactory::sharedInstance()->destroyUnit(loaded); });
    }
    // destroyUnit takes no step of its own to clear the tile, so it is done first.
    leaveTile();
    UnitFactory::sharedInstance()->destroyUnit(mUnit);
}

void UnitDeath::leaveTile() {
    HexTile* tile = mMap ? mMap->getTileAt(mUnit->getColumn(), mUnit->getRow()) : nullptr;
    if (tile) {
        tile->removeUnit(mUnit);
        tile->hideOccupiedSprite();
    }
}

void UnitDeath::deselectIfSelected() {
    if (selectedUnit() == mUnit) {
        sendPlainTask(mUnit, kDeselectTask);
    }
}

void UnitDeath::refreshSelection() {
    // Reads the selection from the game context and not mUnit, which has just been removed when
    // this runs.
    if (Unit* selected = selectedUnit()) {
        sendPlainTask(selected, kMovementRangeTask, 1);
    }
}

} // namespace kestrelmoor
