/*
 * Creates registrations without extra state; the type itself matters, since the touch dispatcher
 * files queued handlers that are not targeted into its standard list.
 */
#include "gannet/input/GNStandardTouchHandler.h"

namespace gannet {

GNStandardTouchHandler* GNStandardTouchHandler::handlerWithDelegate(GNTouchDelegate* delegate, int priority) {
    return gnCreateAutoreleased<GNStandardTouchHandler>(
        [&](GNStandardTouchHandler* handler) { return handler->initWithDelegate(delegate, priority); });
}

bool GNStandardTouchHandler::initWithDelegate(GNTouchDelegate* delegate, int priority) {
    GNTouchHandler::initWithDelegate(delegate, priority);
    return true;
}

} // namespace gannet
