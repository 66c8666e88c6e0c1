/*
 * Keeps a pointer receiver alive for as long as its registration exists, with the priority and
 * swallow flag stored beside it.
 */
#include "gannet/input/GNMouseHandler.h"

#include "gannet/input/GNMouseDelegate.h"

namespace gannet {

namespace {

// Casts across to the GNObject base through the run-time type; null stays null, so callers need no
// check of their own.
GNObject* asObject(GNMouseDelegate* delegate) {
    return dynamic_cast<GNObject*>(delegate);
}

} // namespace

GNMouseHandler::~GNMouseHandler() {
    if (GNObject* object = asObject(mDelegate)) {
        object->release();
    }
}

GNMouseHandler* GNMouseHandler::handlerWithDelegate(GNMouseDelegate* delegate, int priority, bool swallows) {
    return gnCreateAutoreleased<GNMouseHandler>(
        [&](GNMouseHandler* handler) { return handler->initWithDelegate(delegate, priority, swallows); });
}

bool GNMouseHandler::initWithDelegate(GNMouseDelegate* delegate, int priority, bool swallows) {
    setDelegate(delegate);
    mPriority = priority;
    mSwallows = swallows;
    return true;
}

void GNMouseHandler::setDelegate(GNMouseDelegate* delegate) {
    // The old receiver is released before the new one is retained, so without this test setting
    // the same receiver again could destroy it.
    if (delegate == mDelegate) {
        return;
    }
    if (GNObject* object = asObject(mDelegate)) {
        object->release();
    }
    mDelegate = delegate;
    if (GNObject* object = asObject(mDelegate)) {
        object->retain();
    }
}

} // namespace gannet
