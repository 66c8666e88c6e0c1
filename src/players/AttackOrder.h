#pragma once

#include "src/players/Order.h"

namespace kestrelmoor {

// The order to fight the enemies in an area; holds only what its callers need so far (its creation and type). Main thread
// only.
class AttackOrder : public Order {
public:
    // Autoreleased; null on failure.
    static AttackOrder* create(HexTile* targetTile, int32_t unitId, int32_t radius, bool individual);

    int32_t getOrderType() const override { return kAttack; }
};

} // namespace kestrelmoor
