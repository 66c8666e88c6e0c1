#pragma once

#include "gannet/support/GNTime.h"

#include <cstdint>

namespace gannet {

// The time the director measures its frames with. One is installed in the director at a time: the steady
// clock by default, the run loop's fixed-step clock for replays, a test's stepping clock in tests. Main
// thread only.
class GNClock {
public:
    virtual ~GNClock() = default;
    // The current time; false, leaving time untouched, when the clock cannot be read.
    virtual bool now(gn_timeval* time) = 0;
};

// The monotonic clock: setting the system time cannot move it.
class GNSteadyClock : public GNClock {
public:
    bool now(gn_timeval* time) override;
};

// A clock that stands still between frames: its start plus frames x step, computed afresh each time so
// that rounding to microseconds never accumulates.
class GNFixedStepClock : public GNClock {
public:
    // Starts at the steady clock's time with no frame counted.
    void start(double step);
    // One frame more.
    void advance() { ++mFrames; }
    double getStep() const { return mStep; }

    bool now(gn_timeval* time) override;

private:
    int64_t mStartMicroseconds = 0;
    uint64_t mFrames = 0;
    double mStep = 0.0;
};

} // namespace gannet
