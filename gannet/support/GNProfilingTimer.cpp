/*
 * Resets a named timer and formats it as one line of text. A reset gives the values of a new
 * timer, keeps the name and reads the start stamp from the clock.
 */
#include "gannet/support/GNProfilingTimer.h"

#include <cstdio>
#include <vector>

namespace gannet {

namespace {
const char kDescriptionFormat[] =
    "%s ::\tavg1: %d\u00b5,\tavg2: %d\u00b5,\tmin: %d\u00b5,\tmax: %d\u00b5,\ttotal: "
    "%.2fs,\tnr calls: %d";
}

bool GNProfilingTimer::initWithName(const char* timerName) {
    mNameStr = timerName ? timerName : "";
    return true;
}

void GNProfilingTimer::reset() {
    mNumberOfCalls = 0;
    mAverageTime1 = 0;
    mAverageTime2 = 0;
    mTotalTime = 0;
    // Starts high so that the first block shorter than 100 seconds replaces it.
    mMinTime = 100000000;
    mMaxTime = 0;
    GNTime::gettimeofdayGannet(&mStartTime, nullptr);
}

const char* GNProfilingTimer::description() const {
    // Sized per call, so that a long name still fits.
    static std::vector<char> sharedBuffer;
    const double totalSeconds = static_cast<double>(mTotalTime) / 1000000.0;
    // The null buffer makes this pass return the length only; one byte is added for the
    // terminator, and a failed pass gives an empty string.
    int length = std::snprintf(nullptr, 0, kDescriptionFormat, mNameStr.c_str(), mAverageTime1, mAverageTime2,
                               mMinTime, mMaxTime, totalSeconds, mNumberOfCalls);
    sharedBuffer.assign(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    std::snprintf(sharedBuffer.data(), sharedBuffer.size(), kDescriptionFormat, mNameStr.c_str(),
                  mAverageTime1, mAverageTime2, mMinTime, mMaxTime, totalSeconds, mNumberOfCalls);
    return sharedBuffer.data();
}

} // namespace gannet
