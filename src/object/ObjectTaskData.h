#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/GameObject.h"
#include "src/object/TaskData.h"

#include <cstdint>

namespace kestrelmoor {

// Retains the object (null allowed).
class ObjectTaskData : public TaskData {
public:
    ObjectTaskData(int32_t id, GameObject* object) : TaskData(id), mObject(object) {}

    GameObject* getObject() const { return mObject; }

private:
    gannet::GNRetained<GameObject> mObject;
};

} // namespace kestrelmoor
