/*
 * Holds the notification queue by plain pointer, without ownership; its owner must reset it before
 * the queue goes away.
 */
#include "src/util/INotificationQueue.h"

namespace kestrelmoor {

namespace {

const INotificationQueue* sharedQueue = nullptr;

} // namespace

const INotificationQueue* INotificationQueue::peek() {
    return sharedQueue;
}

void INotificationQueue::setShared(const INotificationQueue* queue) {
    sharedQueue = queue;
}

} // namespace kestrelmoor
