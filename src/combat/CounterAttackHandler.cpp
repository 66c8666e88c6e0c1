#include "src/combat/CounterAttackHandler.h"

namespace kestrelmoor {

CounterAttackHandler* CounterAttackHandler::create() {
    return gannet::gnCreateAutoreleased<CounterAttackHandler>([](CounterAttackHandler*) { return true; });
}

} // namespace kestrelmoor
