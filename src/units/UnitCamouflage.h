#pragma once

#include "src/object/Component.h"
#include "src/object/ComponentTypeIds.h"

#include <cstdint>

namespace kestrelmoor {

// A unit's camouflage, found on the unit by the name "camouflage"; holds only what its callers need so far
// (the mode and whether it is on). Main thread only.
class UnitCamouflage : public Component {
public:
    UnitCamouflage() { mTypeId = kUnitCamouflageTypeId; }

    bool isCamouflageModeActive() const { return mModeActive; }
    // 0 to 3.
    int32_t getCamouflageMode() const { return mMode; }
    // The template record's flag: an aircraft next to the unit on air-cover terrain does not find it.
    bool isHiddenFromAircraft() const { return mHiddenFromAircraft; }

protected:
    bool mModeActive = false;
    int32_t mMode = 0;
    bool mHiddenFromAircraft = false;
};

} // namespace kestrelmoor
