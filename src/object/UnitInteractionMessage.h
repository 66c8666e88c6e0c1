#pragma once

#include "src/object/InteractingUnits.h"
#include "src/object/Message.h"

#include <cstdint>

namespace kestrelmoor {

// Retains both units (null allowed); param1 and param2 are 0.
class UnitInteractionMessage : public Message, public InteractingUnits {
public:
    UnitInteractionMessage(int32_t id, Unit* unit, Unit* target, int32_t value)
        : Message(id, 0, 0), InteractingUnits(unit, target), mValue(value) {}

    int32_t getValue() const { return mValue; }
    // An attack's end or a mine's trigger of a recorded combat played again: nothing answers it, the
    // recording holds what followed.
    bool isReplayed() const { return mReplayed; }
    UnitInteractionMessage& setReplayed(bool replayed) {
        mReplayed = replayed;
        return *this;
    }

private:
    int32_t mValue;
    bool mReplayed = false;
};

} // namespace kestrelmoor
