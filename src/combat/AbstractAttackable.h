#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/Component.h"
#include "src/object/IGameEventReceiver.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class Unit;

// The target side of every combat: it takes the damage an attack hands over (task 55 single, 56 area),
// destroys the hit transport's cargo and the target, pays the destroyer's gold, lets a survivor counter,
// times the impact and then ends the exchange (task 53, message 38 or 40, task 54). Attacks that a mine
// triggers (message 127) are served one after the other. Main thread only.
class AbstractAttackable : public Component, public IGameEventReceiver {
public:
    ~AbstractAttackable() override;

    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void cleanup() override;
    void handleTask(TaskData* task) override;
    void onGameEvent(Message* message) override;

    virtual void initAttackable() = 0;
    virtual float computeImpactDuration(Unit* attacker, Unit* target, bool showImpact, bool counterPending,
                                        bool targetAlive) = 0;
    virtual void startImpactAnimation(Unit* attacker, Unit* target, bool targetAlive) = 0;
    virtual void clearImpactEffects() {}
    virtual void stopImpactAnimation() = 0;

    void receiveAttack(Unit* attacker, Unit* target, bool counterAttack);
    void receiveAreaAttack(Unit* attacker, Unit* target, bool counterAttack);
    void startCounterAttack();
    void resolveCombat();
    void resolveAreaExchange();
    void releaseCombatUnits();

    Unit* getAttacker() const { return mAttacker; }
    Unit* getTarget() const { return mTarget; }
    bool isCounterPending() const { return mCounterPending; }
    bool isTriggeredAttackRunning() const { return mTriggeredAttackRunning; }
    size_t getQueuedAttackerCount() const { return mQueuedAttackers.size(); }

protected:
    class HitPlayback;

    // Damage, cargo and destruction shared by both receipts; gives whether cargo was destroyed.
    bool applyDamage(Unit* attacker, Unit* target, bool counterAttack, bool area);
    void payGold(Unit* attacker, Unit* target, float gold, Unit* destroyed);
    // Whether this target ends the exchange: the single target, the area counter unit or, without
    // one, the last area target.
    bool resolvesExchange(Unit* attacker, Unit* target) const;
    void scheduleResolution(float delay);
    void finishNow();
    // replayed: the trigger belongs to a recorded turn played again, and so does the attack it starts.
    void onAttackTriggered(Unit* attacker, Unit* target, bool replayed);
    // Sends the attacker's start; false when no exchange came of it.
    bool startTriggeredAttack(Unit* attacker, bool replayed);

    Unit* mUnit = nullptr;
    gannet::GNRetained<Unit> mAttacker;
    gannet::GNRetained<Unit> mTarget;
    bool mCounterAttack = false;
    // The hit comes of a recorded combat played again: its gold is in the recording, and its counter
    // attack is played again as well.
    bool mReplayed = false;
    bool mCounterPending = false;
    float mImpactTimeScale = 0.5f;
    struct QueuedAttacker {
        gannet::GNRetained<Unit> attacker;
        bool replayed = false;
    };
    std::vector<QueuedAttacker> mQueuedAttackers;
    bool mTriggeredAttackRunning = false;
    bool mAreaExchange = false;
};

} // namespace kestrelmoor
