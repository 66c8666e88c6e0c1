#pragma once

#include "src/object/TaskData.h"

#include <cstdint>

namespace kestrelmoor {

struct UnitSaveData;

// Carries the unit's save record (not owned) for its components to fill or read.
class UnitSorageTaskData : public TaskData {
public:
    UnitSorageTaskData(int32_t id, UnitSaveData* saveData) : TaskData(id), mSaveData(saveData) {}

    UnitSaveData* getSaveData() const { return mSaveData; }

private:
    UnitSaveData* mSaveData;
};

} // namespace kestrelmoor
