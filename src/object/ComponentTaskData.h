/*
 * Hands a component to a task's handler as a raw pointer, so the component must outlive the use of
 * the task.
 */
#pragma once

#include "src/object/TaskData.h"

#include <cstdint>

namespace kestrelmoor {

class Component;

// The component is not retained.
class ComponentTaskData : public TaskData {
public:
    ComponentTaskData(int32_t id, Component* component) : TaskData(id), mComponent(component) {}

    Component* getComponent() const { return mComponent; }

private:
    Component* mComponent;
};

} // namespace kestrelmoor
