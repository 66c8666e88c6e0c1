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

private:
    int32_t mValue;
};

} // namespace kestrelmoor
