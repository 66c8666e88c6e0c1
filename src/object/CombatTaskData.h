#pragma once

#include "src/object/UnitInteractionTaskData.h"

#include <cstdint>

namespace kestrelmoor {

// An attack (or counter attack) of the unit on the target unit.
class CombatTaskData : public UnitInteractionTaskData {
public:
    CombatTaskData(int32_t id, Unit* attacker, Unit* target, bool counterAttack, bool secondFlag,
                   int32_t param1 = 0, int32_t param2 = 0)
        : UnitInteractionTaskData(id, attacker, target, param1, param2), mSecondFlag(secondFlag),
          mCounterAttack(counterAttack) {}

    bool isCounterAttack() const { return mCounterAttack; }
    bool getSecondFlag() const { return mSecondFlag; }
    // A recorded combat played again, told by whoever starts it: its start is checked as another device's
    // data, and the gold it earns is in the recording already.
    bool isReplayed() const { return mReplayed; }
    CombatTaskData& setReplayed(bool replayed) {
        mReplayed = replayed;
        return *this;
    }

private:
    bool mSecondFlag;
    bool mCounterAttack;
    bool mReplayed = false;
};

} // namespace kestrelmoor
