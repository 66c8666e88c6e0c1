/*
 * Adds to a registration the set of touches its receiver has claimed and the flag that stops
 * claimed touches from reaching others. The handler owns the set from construction to destruction,
 * while the dispatcher fills and empties it.
 */
#include "gannet/input/GNTargetedTouchHandler.h"

#include "gannet/base/GNSet.h"

namespace gannet {

GNTargetedTouchHandler::GNTargetedTouchHandler() : mClaimedTouches(new GNSet()) {}

GNTargetedTouchHandler::~GNTargetedTouchHandler() {
    mClaimedTouches->release();
}

GNTargetedTouchHandler* GNTargetedTouchHandler::handlerWithDelegate(GNTouchDelegate* delegate, int priority,
                                                                    bool swallowsTouches) {
    return gnCreateAutoreleased<GNTargetedTouchHandler>([&](GNTargetedTouchHandler* handler) {
        return handler->initWithDelegate(delegate, priority, swallowsTouches);
    });
}

bool GNTargetedTouchHandler::initWithDelegate(GNTouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!GNTouchHandler::initWithDelegate(delegate, priority)) {
        return false;
    }
    // Initialising again starts without claims left from earlier use.
    mClaimedTouches->removeAllObjects();
    mSwallowsTouches = swallowsTouches;
    return true;
}

} // namespace gannet
