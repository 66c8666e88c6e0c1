/*
 * Puts a fourth int on top of TaskData3, so a handler that down-casts to TaskData3 can still read
 * the third.
 */
#pragma once

#include "src/object/TaskData3.h"

#include <cstdint>

namespace kestrelmoor {

class TaskData4 : public TaskData3 {
public:
    TaskData4(int32_t id, int32_t param1, int32_t param2, int32_t value3, int32_t value4)
        : TaskData3(id, param1, param2, value3), mValue4(value4) {}

    int32_t getValue4() const { return mValue4; }

private:
    int32_t mValue4;
};

} // namespace kestrelmoor
