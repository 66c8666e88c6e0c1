#include "src/players/MoveOrder.h"

namespace kestrelmoor {

MoveOrder* MoveOrder::create(HexTile* targetTile, int32_t unitId, int32_t radius, bool individual) {
    MoveOrder* order = gannet::gnCreateAutoreleased<MoveOrder>(
        [&](MoveOrder* made) { return made->init(targetTile, unitId, radius, individual); });
    if (order) {
        order->setPlacement(0);
    }
    return order;
}

} // namespace kestrelmoor
