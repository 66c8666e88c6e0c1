/*
 * Keeps one process-wide pointer to the queue; the pointer is not owned, so replacing it deletes
 * nothing.
 */
#include "service/platform/PaymentQueue.h"

namespace mvinternal {

namespace {
PaymentQueue* installedQueue = nullptr;
} // namespace

PaymentQueue* PaymentQueue::defaultQueue() {
    return installedQueue;
}

void PaymentQueue::setDefaultQueue(PaymentQueue* queue) {
    installedQueue = queue;
}

} // namespace mvinternal
