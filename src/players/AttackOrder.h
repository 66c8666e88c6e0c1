#pragma once

#include "src/players/Order.h"

#include <map>

namespace kestrelmoor {

// The order to fight the enemies in an area; holds only what its callers need so far (its creation, type
// and priority tables). Main thread only.
class AttackOrder : public Order {
public:
    // Autoreleased; null on failure.
    static AttackOrder* create(HexTile* targetTile, int32_t unitId, int32_t radius, bool individual);

    int32_t getOrderType() const override { return kAttack; }

    // Target priorities by unit template id, by unit id, and those the defend orders gave (by unit id).
    static std::map<int32_t, int32_t>& templatePriorities();
    static std::map<int32_t, int32_t>& unitPriorities();
    static std::map<int32_t, int32_t>& defendPriorities();
};

} // namespace kestrelmoor
