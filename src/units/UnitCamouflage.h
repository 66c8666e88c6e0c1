#pragma once

#include "src/object/Component.h"
#include "src/object/ComponentTypeIds.h"

#include <cstdint>

namespace kestrelmoor {

// A unit's camouflage, found on the unit by the name "camouflage"; holds only what its callers need so far
// (the template's camouflage type, the mode and whether it is on). Main thread only.
class UnitCamouflage : public Component {
public:
    UnitCamouflage() { mTypeId = kUnitCamouflageTypeId; }

    bool isCamouflageModeActive() const { return mModeActive; }
    // 1 or more: the unit starts a new battle camouflaged; 1: players discover it one by one.
    int32_t getCamouflageType() const { return mCamouflageType; }
    // 0 to 3.
    int32_t getCamouflageMode() const { return mMode; }

protected:
    bool mModeActive = false;
    int32_t mCamouflageType = 0;
    int32_t mMode = 0;
};

} // namespace kestrelmoor
