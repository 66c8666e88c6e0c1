#pragma once

#include "src/object/Component.h"

#include <cstdint>

namespace kestrelmoor {

// An aircraft's flying and landing; holds only what its callers need so far (whether it is landed, and
// the category it has on the ground). Main thread only.
class AirplaneComponent : public Component {
public:
    bool isLanded() const { return mLanded; }
    int32_t getLandedUnitCategory() const { return mLandedUnitCategory; }

protected:
    bool mLanded = false;
    int32_t mLandedUnitCategory = 0;
};

} // namespace kestrelmoor
