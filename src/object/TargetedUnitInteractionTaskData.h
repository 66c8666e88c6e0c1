#pragma once

#include "src/object/UnitInteractionTaskData.h"

#include <cstdint>

namespace kestrelmoor {

// The target tile is in column and row; param1 and param2 stay 0.
class TargetedUnitInteractionTaskData : public UnitInteractionTaskData {
public:
    TargetedUnitInteractionTaskData(int32_t id, Unit* unit, Unit* target, int32_t column, int32_t row)
        : UnitInteractionTaskData(id, unit, target), mColumn(column), mRow(row) {}

    int32_t getColumn() const { return mColumn; }
    int32_t getRow() const { return mRow; }

private:
    int32_t mColumn;
    int32_t mRow;
};

} // namespace kestrelmoor
