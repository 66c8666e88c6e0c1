#pragma once

#include "src/object/UnitInteractionMessage.h"

#include <cstdint>

namespace kestrelmoor {

// The target tile is in column and row; param1 and param2 are 0.
class TargetedUnitInteractionMessage : public UnitInteractionMessage {
public:
    TargetedUnitInteractionMessage(int32_t id, Unit* unit, Unit* target, int32_t column, int32_t row,
                                   int32_t value)
        : UnitInteractionMessage(id, unit, target, value), mColumn(column), mRow(row) {}

    int32_t getColumn() const { return mColumn; }
    int32_t getRow() const { return mRow; }

private:
    int32_t mColumn;
    int32_t mRow;
};

} // namespace kestrelmoor
