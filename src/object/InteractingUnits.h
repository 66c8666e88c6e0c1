#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "src/object/UnitObject.h"

namespace kestrelmoor {

// The acting unit and its target that interaction messages and tasks carry; both retained, null allowed.
// Main thread only.
class InteractingUnits {
public:
    InteractingUnits(Unit* unit, Unit* target)
        : mUnit(unit), mTarget(target), mUnitHeld(getUnitObject(unit)), mTargetHeld(getUnitObject(target)) {}

    Unit* getUnit() const { return mUnit; }
    Unit* getTargetUnit() const { return mTarget; }

private:
    Unit* mUnit;
    Unit* mTarget;
    // The references that keep mUnit and mTarget alive.
    gannet::GNRetained<gannet::GNObject> mUnitHeld;
    gannet::GNRetained<gannet::GNObject> mTargetHeld;
};

} // namespace kestrelmoor
