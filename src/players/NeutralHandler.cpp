#include "src/players/NeutralHandler.h"

namespace kestrelmoor {

NeutralHandler* NeutralHandler::create() {
    return gannet::gnCreateAutoreleased<NeutralHandler>([](NeutralHandler*) { return true; });
}

} // namespace kestrelmoor
