#pragma once

#include "gannet/base/GNRetained.h"
#include "src/map/HexMap.h"
#include "src/units/UnitAbilityComponent.h"

namespace kestrelmoor {

class Unit;

// Takes a dead unit off the map at the right moment, with the units it carries: in combat at task 54, or
// at task 20 when the death animation still runs then; outside combat through the timed sequence of task
// 58, which ends with task 59. Task 90 finishes a running sequence at once. Registered on every unit as
// "UnitDeath". Main thread only.
class UnitDeath : public UnitAbilityComponent {
public:
    // Autoreleased; null when the owner is no unit.
    static UnitDeath* create(GameObject* owner, int32_t priority);

    // False when the owner is no unit.
    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void handleTask(TaskData* task) override;

    // Sends the unit task 59, then dispatches unit message 43.
    void deathDelayFinished();
    // Off its tile and out of play, with its cargo.
    void removeNow();
    // The timed sequence runs between task 58 and task 59.
    bool isDeathRunning() const { return mDeathRunning; }
    // Task 53 found the unit dead.
    bool isDeathHandled() const { return mDeathHandled; }

private:
    void startDeathVisuals();
    void startTimedDeath();
    void registerDeath();
    void finishTimedDeath();
    void finishAtOnce();
    bool deathAnimationRunning() const;
    // The selected unit shows its movement range again after a removal.
    void refreshSelection();
    void deselectIfSelected();
    void leaveTile();

protected:
    bool mDeathRunning = false;

private:
    bool mDeathHandled = false;
    bool mAnimationFinished = false;
    bool mSecondSpritePending = false;
    bool mRemovalPending = false;
    // Task 59 found the death animation running: its end removes the unit.
    bool mTimedDeathDeferred = false;
};

} // namespace kestrelmoor
