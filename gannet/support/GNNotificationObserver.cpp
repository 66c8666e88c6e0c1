/*
 * Owns a heap copy of the name and calls the target's member function only if target and selector
 * are both set, so a script observer's null selector makes the call do nothing.
 */
#include "gannet/support/GNNotificationObserver.h"

#include <cstdlib>
#include <cstring>

namespace gannet {

GNNotificationObserver::GNNotificationObserver(GNObject* target, SEL_CallFuncO selector, const char* name,
                                               GNObject* object)
    : mTarget(target), mSelector(selector), mName(strdup(name ? name : "")), mObject(object) {}

GNNotificationObserver::~GNNotificationObserver() {
    free(mName);
}

void GNNotificationObserver::performSelector(GNObject* object) {
    if (mTarget && mSelector) {
        (mTarget->*mSelector)(object ? object : mObject);
    }
}

} // namespace gannet
