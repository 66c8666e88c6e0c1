#include "gannet/input/GNTargetedTouchHandler.h"

#include "gannet/base/GNSet.h"

namespace gannet {

GNTargetedTouchHandler::GNTargetedTouchHandler() : mClaimedTouches(new GNSet()) {}

GNTargetedTouchHandler::~GNTargetedTouchHandler() {
    mClaimedTouches->release();
}

GNTargetedTouchHandler* GNTargetedTouchHandler::handlerWithDelegate(GNTouchDelegate* delegate, int priority,
                                                                    bool swallowsTouches) {
    auto* handler = new GNTargetedTouchHandler();
    if (!handler->initWithDelegate(delegate, priority, swallowsTouches)) {
        handler->release();
        return nullptr;
    }
    handler->autorelease();
    return handler;
}

bool GNTargetedTouchHandler::initWithDelegate(GNTouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!GNTouchHandler::initWithDelegate(delegate, priority)) {
        return false;
    }
    mClaimedTouches->removeAllObjects();
    mSwallowsTouches = swallowsTouches;
    return true;
}

} // namespace gannet
