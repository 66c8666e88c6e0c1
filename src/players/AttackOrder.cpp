#include "src/players/AttackOrder.h"

namespace kestrelmoor {

AttackOrder* AttackOrder::create(HexTile* targetTile, int32_t unitId, int32_t radius, bool individual) {
    AttackOrder* order = gannet::gnCreateAutoreleased<AttackOrder>(
        [&](AttackOrder* made) { return made->init(targetTile, unitId, radius, individual); });
    if (order) {
        order->setPlacement(2);
    }
    return order;
}

std::map<int32_t, int32_t>& AttackOrder::templatePriorities() {
    static std::map<int32_t, int32_t> table;
    return table;
}

std::map<int32_t, int32_t>& AttackOrder::unitPriorities() {
    static std::map<int32_t, int32_t> table;
    return table;
}

std::map<int32_t, int32_t>& AttackOrder::defendPriorities() {
    static std::map<int32_t, int32_t> table;
    return table;
}

} // namespace kestrelmoor
