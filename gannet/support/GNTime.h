#pragma once

#include <cstdint>

namespace gannet {

struct gn_timeval {
    int64_t tv_sec = 0;
    int32_t tv_usec = 0;
};

class GNTime {
public:
    // Fills the time value with the wall-clock time; always returns 0. The time zone is ignored.
    static int gettimeofdayGannet(gn_timeval* tp, void* timeZone);
    // Milliseconds from start to end; 0 when either is missing.
    static double timersubGannet(const gn_timeval* start, const gn_timeval* end);
};

} // namespace gannet
