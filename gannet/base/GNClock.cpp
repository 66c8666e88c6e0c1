/*
 * Supplies time from two sources: the system's monotonic clock, and a simulated one that takes a
 * single monotonic reading at start and then reports that start plus frames times step.
 */
#include "gannet/base/GNClock.h"

#include <cmath>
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

void GNFixedStepClock::start(double step) {
    gn_timeval startTime;
    GNSteadyClock steady;
    if (!steady.now(&startTime)) {
        startTime = gn_timeval();
    }
    mStartMicroseconds = startTime.tv_sec * 1000000 + startTime.tv_usec;
    mFrames = 0;
    mStep = step;
}

bool GNFixedStepClock::now(gn_timeval* time) {
    // Multiplying from the start keeps rounding from piling up: at a step of 1/60 s, frames 1, 2
    // and 3 land 16667, 33333 and 50000 microseconds after it.
    const int64_t micros =
        mStartMicroseconds +
        static_cast<int64_t>(std::llround(static_cast<double>(mFrames) * mStep * 1000000.0));
    time->tv_sec = micros / 1000000;
    time->tv_usec = static_cast<int32_t>(micros % 1000000);
    return true;
}

} // namespace gannet
