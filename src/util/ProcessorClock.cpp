#include "src/util/ProcessorClock.h"

#include <ctime>
#include <utility>

namespace kestrelmoor {

namespace {

std::function<int64_t()>& replacedClock() {
    static std::function<int64_t()> clock;
    return clock;
}

int64_t microsecondsOf(const timespec& time) {
    return static_cast<int64_t>(time.tv_sec) * 1000000 + static_cast<int64_t>(time.tv_nsec) / 1000;
}

int64_t coarseMicroseconds() {
    timespec now{};
    return clock_gettime(CLOCK_MONOTONIC_COARSE, &now) == 0 ? microsecondsOf(now) : 0;
}

// Room for rounding to whole microseconds and for the two clocks counting apart.
constexpr int64_t kRoundingMicroseconds = 1000;

int64_t coarseTickMicroseconds() {
    static const int64_t tick = [] {
        timespec resolution{};
        return clock_getres(CLOCK_MONOTONIC_COARSE, &resolution) == 0 ? microsecondsOf(resolution) + 1 : 10000;
    }();
    return tick;
}

// Readings counted instead of a clock; the next reading adds one step.
bool countsReadings = false;
int64_t countedMicroseconds = 0;

// Per thread: each reading is of its own thread's clock.
thread_local ProcessorReading lastReading;
thread_local bool haveReading = false;

} // namespace

int64_t processorClockMicroseconds() {
    if (countsReadings) {
        countedMicroseconds += kCountedReadingMicroseconds;
        return countedMicroseconds;
    }
    if (const auto& clock = replacedClock()) {
        return clock();
    }
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) {
        return 0;
    }
    // The coarse clock first: the pair then never understates the time passed since the reading.
    lastReading.passedMicroseconds = coarseMicroseconds();
    lastReading.processorMicroseconds = microsecondsOf(now);
    haveReading = true;
    return lastReading.processorMicroseconds;
}

ProcessorReading recentProcessorReading() {
    if (countsReadings) {
        const int64_t now = processorClockMicroseconds();
        return ProcessorReading{now, now};
    }
    if (replacedClock()) {
        const int64_t now = replacedClock()();
        return ProcessorReading{now, now};
    }
    if (!haveReading || coarseMicroseconds() - lastReading.passedMicroseconds >= coarseTickMicroseconds()) {
        processorClockMicroseconds();
    }
    return lastReading;
}

int64_t passedClockMicroseconds() {
    if (countsReadings) {
        // What the next reading will say: never less than the work counted by then.
        return countedMicroseconds + kCountedReadingMicroseconds;
    }
    if (const auto& clock = replacedClock()) {
        return clock();
    }
    return coarseMicroseconds();
}

int64_t passedClockLagMicroseconds() {
    return replacedClock() || countsReadings ? 0 : coarseTickMicroseconds() + kRoundingMicroseconds;
}

void setCountsReadings(bool counts) {
    countsReadings = counts;
    countedMicroseconds = 0;
    haveReading = false;
}

void setProcessorClock(std::function<int64_t()> clock) {
    replacedClock() = std::move(clock);
    haveReading = false;
}

} // namespace kestrelmoor
