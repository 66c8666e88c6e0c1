/*
 * Names a unit by bare pointer, unlike ObjectTaskData, which holds a reference; the unit must stay
 * alive until the task is handled.
 */
#pragma once

#include "src/object/TaskData.h"

#include <cstdint>

namespace kestrelmoor {

class Unit;

// The unit is not retained.
class UnitTaskData : public TaskData {
public:
    UnitTaskData(int32_t id, Unit* unit, int32_t param1 = 0, int32_t param2 = 0)
        : TaskData(id, param1, param2), mUnit(unit) {}

    Unit* getUnit() const { return mUnit; }

private:
    Unit* mUnit;
};

} // namespace kestrelmoor
