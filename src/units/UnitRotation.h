#pragma once

#include "src/object/Component.h"
#include "src/object/ComponentTypeIds.h"

#include <cstdint>

namespace kestrelmoor {

// A unit's turning; holds only what its callers need so far (whether it is on, found through the unit,
// and the mirrored direction a multi-tile unit takes when it steps). Main thread only.
class UnitRotation : public Component {
public:
    UnitRotation() { mTypeId = kUnitRotationTypeId; }

    // 0 to 5 become 4, 3, 2, 1, 0, 5; -1 for any other direction.
    static int32_t getMirroredDirection(int32_t direction) {
        constexpr int32_t kMirrored[6] = {4, 3, 2, 1, 0, 5};
        return direction >= 0 && direction < 6 ? kMirrored[direction] : -1;
    }
};

} // namespace kestrelmoor
