#include "src/players/DefendOrder.h"

namespace kestrelmoor {

DefendOrder* DefendOrder::create(HexTile* targetTile, int32_t unitId, int32_t radius, bool individual) {
    DefendOrder* order = gannet::gnCreateAutoreleased<DefendOrder>(
        [&](DefendOrder* made) { return made->init(targetTile, unitId, radius, individual); });
    if (order) {
        order->setPlacement(1);
    }
    return order;
}

} // namespace kestrelmoor
