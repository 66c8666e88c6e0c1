#include "src/hud/ControlHandler.h"

namespace kestrelmoor {

ControlHandler* ControlHandler::create(uint8_t inputGroup) {
    return gannet::gnCreateAutoreleased<ControlHandler>([inputGroup](ControlHandler* handler) {
        handler->mInputGroup = inputGroup;
        return handler->init();
    });
}

} // namespace kestrelmoor
