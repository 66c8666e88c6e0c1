/*
 * Adds a third int to a task; handlers are given a TaskData pointer and must down-cast to read it.
 */
#pragma once

#include "src/object/TaskData.h"

#include <cstdint>

namespace kestrelmoor {

class TaskData3 : public TaskData {
public:
    TaskData3(int32_t id, int32_t param1, int32_t param2, int32_t value3)
        : TaskData(id, param1, param2), mValue3(value3) {}

    int32_t getValue3() const { return mValue3; }

private:
    int32_t mValue3;
};

} // namespace kestrelmoor
