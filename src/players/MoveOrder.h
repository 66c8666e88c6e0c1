#pragma once

#include "src/players/Order.h"

namespace kestrelmoor {

// The order to move to an area; holds only what its callers need so far (its creation and type). Main thread
// only.
class MoveOrder : public Order {
public:
    // Autoreleased; null on failure.
    static MoveOrder* create(HexTile* targetTile, int32_t unitId, int32_t radius, bool individual);

    int32_t getOrderType() const override { return kMove; }
};

} // namespace kestrelmoor
