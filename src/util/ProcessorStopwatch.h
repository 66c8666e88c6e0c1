#pragma once

#include <cstdint>

namespace kestrelmoor {

// Processor time of the calling thread since the watch started, for budgets. The processor clock is a
// system call of some microseconds: the watch starts from a recent reading of it (so it may overstate the
// time by what the thread did within the last few milliseconds, never understate it), and a budget check
// asks the cheap bound first, which reads only the coarse monotonic clock: a thread cannot have used more
// processor time than has passed. Main thread only.
class ProcessorStopwatch {
public:
    ProcessorStopwatch();

    int64_t elapsedMicroseconds() const;
    // Never less than elapsedMicroseconds(); no system call.
    int64_t mostMicroseconds() const;

private:
    int64_t mStartTicks;
    int64_t mStartPassed;
};

} // namespace kestrelmoor
