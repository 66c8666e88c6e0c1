#pragma once

#include "gannet/support/GNTime.h"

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

} // namespace gannet
