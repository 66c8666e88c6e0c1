#pragma once

#include "src/object/InteractingUnits.h"
#include "src/object/TaskData.h"

#include <cstdint>

namespace kestrelmoor {

// Retains both units (null allowed).
class UnitInteractionTaskData : public TaskData, public InteractingUnits {
public:
    UnitInteractionTaskData(int32_t id, Unit* unit, Unit* target, int32_t param1 = 0, int32_t param2 = 0)
        : TaskData(id, param1, param2), InteractingUnits(unit, target) {}
};

} // namespace kestrelmoor
