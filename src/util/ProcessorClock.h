#pragma once

#include <cstdint>
#include <functional>

namespace kestrelmoor {

// The processor time the calling thread has used, in microseconds: the computer player's time budget
// counts its own work only, not that of the engine's other threads. A system call of some microseconds.
// Main thread only.
int64_t processorClockMicroseconds();

// The processor clock read together with the coarse monotonic clock, which costs a few nanoseconds but
// lags by up to a tick of some milliseconds.
struct ProcessorReading {
    int64_t processorMicroseconds = 0;
    int64_t passedMicroseconds = 0;
};
// The last reading of processorClockMicroseconds while it is less than a tick old, else a new one: a
// stopwatch started from it can only overstate the processor time since. A replaced clock is always read.
ProcessorReading recentProcessorReading();
// The coarse monotonic clock in microseconds; a replaced processor clock stands in for it too.
int64_t passedClockMicroseconds();
// How far passedClockMicroseconds may lag behind the time passed, with room for the two clocks' rounding.
int64_t passedClockLagMicroseconds();

// Tests put a clock of their own in its place; an empty function brings the thread's clock back.
void setProcessorClock(std::function<int64_t()> clock);

// For runs that must repeat exactly (a fixed frame time): on, every reading counts as this much work instead
// of reading a clock, the thread's or a replaced one, so that a budget cuts the same work at the same place
// on any machine under any load; off brings the clock back.
constexpr int64_t kCountedReadingMicroseconds = 20000;
void setCountsReadings(bool counts);

} // namespace kestrelmoor
