#pragma once

#include <cstdint>

namespace kestrelmoor {

class TaskData;

// What a game object calls with the tasks of the ids a handler subscribed for there. A handler that is
// also an engine object is retained by each of its subscriptions. Main thread only.
class ITaskHandler {
public:
    virtual ~ITaskHandler() = default;

    // The task belongs to its sender; handlers never keep it.
    virtual void handleTask(TaskData* task) = 0;
    // Lower priorities are called first.
    virtual int32_t getPriority() const = 0;
};

} // namespace kestrelmoor
