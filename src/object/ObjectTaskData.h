#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "src/object/TaskData.h"
#include "src/object/UnitObject.h"

#include <cstdint>

namespace kestrelmoor {

// Retains the object (null allowed).
class ObjectTaskData : public TaskData {
public:
    ObjectTaskData(int32_t id, Unit* object) : TaskData(id), mObject(object), mHeld(getUnitObject(object)) {}

    Unit* getObject() const { return mObject; }

private:
    Unit* mObject;
    // The reference that keeps mObject alive.
    gannet::GNRetained<gannet::GNObject> mHeld;
};

} // namespace kestrelmoor
