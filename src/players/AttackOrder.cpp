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

} // namespace kestrelmoor
