/*
 * Keeps one process-wide set of request bounds behind a mutex, so a thread reading them cannot see
 * a half-changed set.
 */
#include "service/platform/HttpTransport.h"

#include <mutex>

namespace mvinternal {

namespace {

std::mutex limitsMutex;
HttpLimits limits;

} // namespace

HttpLimits HttpTransport::defaultLimits() {
    std::lock_guard<std::mutex> lock(limitsMutex);
    return limits;
}

void HttpTransport::setDefaultLimits(const HttpLimits& newLimits) {
    std::lock_guard<std::mutex> lock(limitsMutex);
    limits = newLimits;
}

} // namespace mvinternal
