#pragma once

#include <cstdint>
#include <functional>

namespace kestrelmoor {

// The processor time the calling thread has used, in microseconds: the computer player's time budget
// counts its own work only, not that of the engine's other threads. Main thread only.
int64_t processorClockMicroseconds();
// Tests put a clock of their own in its place; an empty function brings the thread's clock back.
void setProcessorClock(std::function<int64_t()> clock);

} // namespace kestrelmoor
