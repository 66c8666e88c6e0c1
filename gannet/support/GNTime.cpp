/*
 * Reads the wall clock and gives the difference of two readings in milliseconds.
 */
#include "gannet/support/GNTime.h"

#include <sys/time.h>

namespace gannet {

int GNTime::gettimeofdayGannet(gn_timeval* tp, void* /*timeZone*/) {
    if (tp) {
        timeval now{};
        gettimeofday(&now, nullptr);
        tp->tv_sec = now.tv_sec;
        tp->tv_usec = static_cast<int32_t>(now.tv_usec);
    }
    return 0;
}

// From 1 s 900000 us to 2 s 100000 us is 2100 - 1900 = 200. The result is negative when end is
// earlier than start.
double GNTime::timersubGannet(const gn_timeval* start, const gn_timeval* end) {
    if (!start || !end) {
        return 0;
    }
    return (static_cast<double>(end->tv_sec) * 1000.0 + static_cast<double>(end->tv_usec) / 1000.0) -
           (static_cast<double>(start->tv_sec) * 1000.0 + static_cast<double>(start->tv_usec) / 1000.0);
}

} // namespace gannet
