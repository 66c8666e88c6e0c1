#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "src/object/IGameEventReceiver.h"

#include <vector>

namespace kestrelmoor {

class Message;
class Unit;

// Gives the defenders a second answer after every combat: the units with a defensive-fire attack, in the
// order they entered the battle, fire one after the other at the attacker when its combat is over. Every
// battle makes one and keeps it to the end. Main thread only.
class CounterAttackHandler : public gannet::GNObject, public IGameEventReceiver {
public:
    // Autoreleased.
    static CounterAttackHandler* create();

    ~CounterAttackHandler() override;

    void onGameEvent(Message* message) override;
    // The scheduled step: the front shooter fires, or (unable to) makes way for the next one.
    void fireNextShot(float dt);

    bool isActive() const { return mActive; }
    const std::vector<Unit*>& getDefensiveUnits() const { return mDefensiveUnits; }
    const std::vector<Unit*>& getPendingShooters() const { return mPendingShooters; }

private:
    bool registerReceiver();
    void collect(Unit* unit);
    void forget(const Unit* unit);
    void startSequence(Message* message);
    void advance();
    void startShot(Unit* sequenceTarget);
    void endSequence();

    gannet::GNRetained<Unit> mTarget;
    gannet::GNRetained<Unit> mCurrentShooter;
    std::vector<Unit*> mDefensiveUnits;
    std::vector<Unit*> mPendingShooters;
    bool mActive = false;
    bool mStepScheduled = false;
};

} // namespace kestrelmoor
