/*
 * Ties a delegate's lifetime to its registration and forwards its keyboard requests to the shared
 * dispatcher.
 */
#include "gannet/text_input/GNIMEDelegate.h"

#include "gannet/text_input/GNIMEDispatcher.h"

namespace gannet {

GNIMEDelegate::GNIMEDelegate() {
    GNIMEDispatcher::sharedDispatcher()->addDelegate(this);
}

GNIMEDelegate::~GNIMEDelegate() {
    // A delegate destroyed at exit can outlive the dispatcher, which must not be touched then.
    if (GNIMEDispatcher::exists()) {
        GNIMEDispatcher::sharedDispatcher()->removeDelegate(this);
    }
}

bool GNIMEDelegate::attachWithIME() {
    return GNIMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this);
}

bool GNIMEDelegate::detachWithIME() {
    return GNIMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this);
}

} // namespace gannet
