#include "src/hud/ControlHandler.h"

#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"

namespace kestrelmoor {

ControlHandler::~ControlHandler() {
    // It never joins the input service, so there is nothing to leave there.
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
}

ControlHandler* ControlHandler::create(uint8_t inputGroup) {
    return gannet::gnCreateAutoreleased<ControlHandler>([inputGroup](ControlHandler* handler) {
        handler->mInputGroup = inputGroup;
        GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
        dispatcher->addReceiver(handler, kOverlayClosedEvent, 0);
        dispatcher->addReceiver(handler, kOverlayOpenedEvent, 0);
        return handler->init();
    });
}

} // namespace kestrelmoor
