#pragma once

#include "src/object/GameObject.h"
#include "src/object/TaskData.h"

#include <cstdint>

namespace kestrelmoor {

// The unit is not retained.
class UnitTaskData : public TaskData {
public:
    UnitTaskData(int32_t id, GameObject* unit, int32_t param1 = 0, int32_t param2 = 0)
        : TaskData(id, param1, param2), mUnit(unit) {}

    GameObject* getUnit() const { return mUnit; }

private:
    GameObject* mUnit;
};

} // namespace kestrelmoor
