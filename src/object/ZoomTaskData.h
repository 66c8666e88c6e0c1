/*
 * Adds one float, fixed at construction, to the id and two integer parameters of a task.
 */
#pragma once

#include "src/object/TaskData.h"

#include <cstdint>

namespace kestrelmoor {

class ZoomTaskData : public TaskData {
public:
    ZoomTaskData(int32_t id, int32_t param1, int32_t param2, float value)
        : TaskData(id, param1, param2), mValue(value) {}

    float getValue() const { return mValue; }

private:
    float mValue;
};

} // namespace kestrelmoor
