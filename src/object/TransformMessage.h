#pragma once

#include "src/object/UnitMessage.h"

#include <cstdint>

namespace kestrelmoor {

// The sender gives param1 the unit's template, param2 the template it turns into and value 0 the id of
// its transform component.
class TransformMessage : public UnitMessage {
public:
    TransformMessage(int32_t id, int32_t param1, int32_t param2, int32_t value0, int32_t value1,
                     int32_t value2, int32_t value3, Unit* unit)
        : UnitMessage(id, param1, param2, unit), mValues{value0, value1, value2, value3} {}

    // Index 0 to 3; 0 after an assertion for any other.
    int32_t getValue(int index) const;

private:
    int32_t mValues[4];
};

} // namespace kestrelmoor
