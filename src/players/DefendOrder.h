#pragma once

#include "src/players/Order.h"

namespace kestrelmoor {

// The order to hold and defend an area; holds only what its callers need so far (its creation and type). Main thread
// only.
class DefendOrder : public Order {
public:
    // Autoreleased; null on failure.
    static DefendOrder* create(HexTile* targetTile, int32_t unitId, int32_t radius, bool individual);

    int32_t getOrderType() const override { return kDefend; }
};

} // namespace kestrelmoor
