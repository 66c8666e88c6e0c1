/*
 * Reads the POSIX monotonic clock into whole seconds and microseconds; a failed reading leaves the
 * caller's record untouched.
 */
#include "gannet/base/GNSteadyClock.h"

#include <ctime>

namespace gannet {

bool GNSteadyClock::now(gn_timeval* time) {
    timespec reading{};
    if (clock_gettime(CLOCK_MONOTONIC, &reading) != 0) {
        return false;
    }
    time->tv_sec = static_cast<int64_t>(reading.tv_sec);
    time->tv_usec = static_cast<int32_t>(reading.tv_nsec / 1000);
    return true;
}

} // namespace gannet
