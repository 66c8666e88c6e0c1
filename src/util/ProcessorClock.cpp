#include "src/util/ProcessorClock.h"

#include <ctime>
#include <utility>

namespace kestrelmoor {

namespace {

std::function<int64_t()>& replacedClock() {
    static std::function<int64_t()> clock;
    return clock;
}

} // namespace

int64_t processorClockMicroseconds() {
    if (const auto& clock = replacedClock()) {
        return clock();
    }
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) {
        return 0;
    }
    return static_cast<int64_t>(now.tv_sec) * 1000000 + static_cast<int64_t>(now.tv_nsec) / 1000;
}

void setProcessorClock(std::function<int64_t()> clock) {
    replacedClock() = std::move(clock);
}

} // namespace kestrelmoor
