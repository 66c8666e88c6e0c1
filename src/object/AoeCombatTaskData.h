#pragma once

#include "src/object/GameObject.h"
#include "src/object/TaskData.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

// Neither the attacker nor the targets are retained; the target list is copied.
class AoeCombatTaskData : public TaskData {
public:
    AoeCombatTaskData(int32_t id, GameObject* attacker, const std::vector<GameObject*>& targets,
                      bool firstFlag, bool secondFlag)
        : TaskData(id), mFirstFlag(firstFlag), mSecondFlag(secondFlag), mAttacker(attacker),
          mTargets(targets) {}

    bool getFirstFlag() const { return mFirstFlag; }
    bool getSecondFlag() const { return mSecondFlag; }
    GameObject* getAttacker() const { return mAttacker; }
    std::vector<GameObject*> getTargets() const { return mTargets; }

private:
    bool mFirstFlag;
    bool mSecondFlag;
    GameObject* mAttacker;
    std::vector<GameObject*> mTargets;
};

} // namespace kestrelmoor
