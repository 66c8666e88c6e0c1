/*
 * Holds a counted reference on the receiver while the record points at it; the delegate is cast to
 * GNObject each time to reach retain and release.
 */
#include "gannet/input/GNTouchHandler.h"

#include "gannet/base/GNAssert.h"
#include "gannet/input/GNTouchDelegate.h"

namespace gannet {

namespace {

// Null for a null delegate and for one that is not a GNObject; the latter is stored unretained.
GNObject* asObject(GNTouchDelegate* delegate) {
    return dynamic_cast<GNObject*>(delegate);
}

} // namespace

GNTouchHandler::~GNTouchHandler() {
    if (GNObject* object = asObject(mDelegate)) {
        object->release();
    }
}

GNTouchHandler* GNTouchHandler::handlerWithDelegate(GNTouchDelegate* delegate, int priority) {
    return gnCreateAutoreleased<GNTouchHandler>(
        [&](GNTouchHandler* handler) { return handler->initWithDelegate(delegate, priority); });
}

bool GNTouchHandler::initWithDelegate(GNTouchDelegate* delegate, int priority) {
    GNAssert(delegate != nullptr, "touch delegate should not be null");
    setDelegate(delegate);
    mPriority = priority;
    return true;
}

void GNTouchHandler::setDelegate(GNTouchDelegate* delegate) {
    // Retaining first lets the same receiver be set again without its count touching zero.
    if (GNObject* object = asObject(delegate)) {
        object->retain();
    }
    if (GNObject* object = asObject(mDelegate)) {
        object->release();
    }
    mDelegate = delegate;
}

} // namespace gannet
