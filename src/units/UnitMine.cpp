#include "src/units/UnitMine.h"

namespace kestrelmoor {

UnitMine* UnitMine::create(GameObject* owner) {
    return gannet::gnCreateAutoreleased<UnitMine>([owner](UnitMine* mine) { return mine->init(owner, 0, "mine", 0); });
}

} // namespace kestrelmoor
