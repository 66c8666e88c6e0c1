#pragma once

#include "gannet/base/GNClock.h"

#include <cstdint>

namespace gannet {

// A clock that stands still between frames: its start plus frames x step, computed afresh each time so
// that rounding to microseconds never accumulates. Main thread only.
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
