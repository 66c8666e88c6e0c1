/*
 * Ties the lifetime of a key receiver to its registration: the receiver is retained when stored
 * and released when replaced or when the handler is destroyed.
 */
#include "gannet/input/GNKeypadHandler.h"

#include "gannet/base/GNAssert.h"
#include "gannet/input/GNKeypadDelegate.h"

namespace gannet {

namespace {

// Casts across to the unrelated GNObject base, which needs the run-time type; a null receiver
// gives null.
GNObject* asObject(GNKeypadDelegate* delegate) {
    return dynamic_cast<GNObject*>(delegate);
}

} // namespace

GNKeypadHandler::~GNKeypadHandler() {
    if (GNObject* object = asObject(mDelegate)) {
        object->release();
    }
}

GNKeypadHandler* GNKeypadHandler::handlerWithDelegate(GNKeypadDelegate* delegate) {
    return gnCreateAutoreleased<GNKeypadHandler>(
        [&](GNKeypadHandler* handler) { return handler->initWithDelegate(delegate); });
}

bool GNKeypadHandler::initWithDelegate(GNKeypadDelegate* delegate) {
    GNAssert(delegate != nullptr, "It's a wrong delegate!");
    setDelegate(delegate);
    return true;
}

void GNKeypadHandler::setDelegate(GNKeypadDelegate* delegate) {
    // Retaining the new receiver before releasing the old one keeps it alive when both are the
    // same object.
    if (GNObject* object = asObject(delegate)) {
        object->retain();
    }
    if (GNObject* object = asObject(mDelegate)) {
        object->release();
    }
    mDelegate = delegate;
}

} // namespace gannet
