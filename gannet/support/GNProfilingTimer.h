#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/support/GNTime.h"

#include <cstdint>
#include <string>

namespace gannet {

// A named timer that accumulates the number and the durations (in microseconds) of timed blocks.
class GNProfilingTimer : public GNObject {
public:
    GNProfilingTimer() = default;

    bool initWithName(const char* timerName);
    void reset();
    // The timer as one line; the text lives in a buffer shared by all timers until the next call.
    const char* description() const;

    std::string mNameStr;
    int32_t mNumberOfCalls = 0;
    // Running half-and-half average.
    int32_t mAverageTime1 = 0;
    // Total time divided by the number of calls.
    int32_t mAverageTime2 = 0;
    int64_t mTotalTime = 0;
    int32_t mMinTime = 100000000;
    int32_t mMaxTime = 0;
    gn_timeval mStartTime;
};

} // namespace gannet
