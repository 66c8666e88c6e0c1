#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/GameObject.h"

namespace kestrelmoor {

// The acting unit and its target that interaction messages and tasks carry; both retained, null allowed.
// Main thread only.
class InteractingUnits {
public:
    InteractingUnits(GameObject* unit, GameObject* target) : mUnit(unit), mTarget(target) {}

    GameObject* getUnit() const { return mUnit; }
    GameObject* getTargetUnit() const { return mTarget; }

private:
    gannet::GNRetained<GameObject> mUnit;
    gannet::GNRetained<GameObject> mTarget;
};

} // namespace kestrelmoor
