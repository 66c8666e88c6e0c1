#pragma once

#include "gannet/base/GNClock.h"

namespace gannet {

// The monotonic clock: setting the system time cannot move it. Main thread only.
class GNSteadyClock : public GNClock {
public:
    bool now(gn_timeval* time) override;
};

} // namespace gannet
