#pragma once

// The platform's main dispatch queue and its one-shot timers. Blocks run on the main thread in the order
// they were posted, at the start of the next frame's task step; a timer fires at the first step at which
// the director's clock has reached its time.

#include <cstdint>
#include <functional>

namespace mvinternal {

class PlatformMainQueue {
public:
    // Any thread.
    static void dispatchAsync(std::function<void()> block);
    // Main thread. Returns the timer's id, never 0.
    static uint64_t scheduleTimer(double seconds, std::function<void()> block);
    // Main thread; nothing for a timer that has fired or was never made.
    static void cancelTimer(uint64_t timerId);
    // Main thread, once a frame: the blocks posted before it began (those they post wait for the next
    // drain), then the timers that are due, earliest first.
    static void drain();
};

} // namespace mvinternal
