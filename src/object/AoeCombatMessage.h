#pragma once

#include "src/object/Message.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class Unit;

// Nothing is retained; the targets are copied.
class AoeCombatMessage : public Message {
public:
    AoeCombatMessage(int32_t id, Unit* attacker, const std::vector<Unit*>& targets, Unit* secondObject,
                     int32_t param1 = 0, int32_t param2 = 0)
        : Message(id, param1, param2), mAttacker(attacker), mSecondObject(secondObject), mTargets(targets) {}

    Unit* getAttacker() const { return mAttacker; }
    // May be null.
    Unit* getSecondObject() const { return mSecondObject; }
    std::vector<Unit*> getTargets() const { return mTargets; }
    // The end of a recorded area combat played again: no counter attack answers it.
    bool isReplayed() const { return mReplayed; }
    AoeCombatMessage& setReplayed(bool replayed) {
        mReplayed = replayed;
        return *this;
    }

private:
    Unit* mAttacker;
    Unit* mSecondObject;
    std::vector<Unit*> mTargets;
    bool mReplayed = false;
};

} // namespace kestrelmoor
