#include "gannet/input/GNStandardTouchHandler.h"

namespace gannet {

GNStandardTouchHandler* GNStandardTouchHandler::handlerWithDelegate(GNTouchDelegate* delegate, int priority) {
    auto* handler = new GNStandardTouchHandler();
    if (!handler->initWithDelegate(delegate, priority)) {
        handler->release();
        return nullptr;
    }
    handler->autorelease();
    return handler;
}

bool GNStandardTouchHandler::initWithDelegate(GNTouchDelegate* delegate, int priority) {
    GNTouchHandler::initWithDelegate(delegate, priority);
    return true;
}

} // namespace gannet
