/*
 * Turns a frame count into a time, counted from one reading of the steady clock.
 */
#include "gannet/base/GNFixedStepClock.h"

#include "gannet/base/GNSteadyClock.h"

#include <cmath>

namespace gannet {

void GNFixedStepClock::start(double step) {
    gn_timeval startTime;
    GNSteadyClock steady;
    if (!steady.now(&startTime)) {
        // Drops anything a failed read left behind.
        startTime = gn_timeval();
    }
    mStartMicroseconds = startTime.tv_sec * 1000000 + startTime.tv_usec;
    mFrames = 0;
    mStep = step;
}

bool GNFixedStepClock::now(gn_timeval* time) {
    // With step 0.5, three frames give the start plus 1500000 microseconds.
    const int64_t micros =
        mStartMicroseconds +
        static_cast<int64_t>(std::llround(static_cast<double>(mFrames) * mStep * 1000000.0));
    time->tv_sec = micros / 1000000;
    time->tv_usec = static_cast<int32_t>(micros % 1000000);
    return true;
}

} // namespace gannet
