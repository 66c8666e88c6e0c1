#pragma once

#include "src/script/ScriptUnitTask.h"

namespace kestrelmoor {

// A scripted attack of one unit on another. It ends when the attack is over (message 38), or, when a unit
// dies with a death animation to play, once that unit is destroyed or removed (27, 29): after the second
// when both do. The attacker ends it refreshed. Main thread only.
class ScriptAttackUnit : public ScriptUnitTask {
public:
    // Null, nothing sent, when either id names no unit.
    static ScriptAttackUnit* create(int32_t attackerId, int32_t targetId, ScriptManager* completionTarget,
                                    PairCompletion completion, const std::string& callbackName, int waitId);

protected:
    bool isCompletedBy(Message* message) override;
    void runEndSteps() override;

private:
    bool init(int32_t attackerId, int32_t targetId);
    bool isCompletedByAttackEnd();
    bool isCompletedByDeath(const Unit* unit);

    Unit* mAttacker = nullptr;
    Unit* mTarget = nullptr;
    bool mAttackerDeathPending = false;
    bool mTargetDeathPending = false;
};

} // namespace kestrelmoor
