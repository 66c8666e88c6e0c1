/*
 * Carries an area attack's attacker, targets and two flags to whoever handles the task, all fixed
 * at construction.
 */
#pragma once

#include "src/object/TaskData.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class Unit;

// Neither the attacker nor the targets are retained; the target list is copied.
class AoeCombatTaskData : public TaskData {
public:
    AoeCombatTaskData(int32_t id, Unit* attacker, const std::vector<Unit*>& targets, bool firstFlag,
                      bool secondFlag)
        : TaskData(id), mFirstFlag(firstFlag), mSecondFlag(secondFlag), mAttacker(attacker),
          mTargets(targets) {}

    bool getFirstFlag() const { return mFirstFlag; }
    bool getSecondFlag() const { return mSecondFlag; }
    Unit* getAttacker() const { return mAttacker; }
    // Copies the list on each call, so keep the result for a loop: begin and end from two calls
    // belong to different vectors.
    std::vector<Unit*> getTargets() const { return mTargets; }

private:
    bool mFirstFlag;
    bool mSecondFlag;
    Unit* mAttacker;
    std::vector<Unit*> mTargets;
};

} // namespace kestrelmoor
