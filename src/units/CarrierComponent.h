#pragma once

#include "src/units/UnitTransporter.h"

#include <cstdint>

namespace kestrelmoor {

// The transporter of a carrier's aircraft; holds only what its callers need so far (that a unit has one,
// and the refresh of its deck's picture once a battle's units are placed). Main thread only.
class CarrierComponent : public UnitTransporter {
public:
    // Autoreleased, named "transporter"; null without an owner.
    static CarrierComponent* create(GameObject* owner);

    void resetDeckPlanes() { ++mDeckRefreshes; }
    int32_t getDeckRefreshCount() const { return mDeckRefreshes; }

private:
    int32_t mDeckRefreshes = 0;
};

} // namespace kestrelmoor
