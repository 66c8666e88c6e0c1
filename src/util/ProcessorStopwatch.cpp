/*
 * Measures from one start reading that pairs the processor clock with the coarse clock. The exact
 * time uses the first; the upper bound uses the second plus its lag.
 */
#include "src/util/ProcessorStopwatch.h"

#include "src/util/ProcessorClock.h"

namespace kestrelmoor {

ProcessorStopwatch::ProcessorStopwatch() {
    const ProcessorReading start = recentProcessorReading();
    mStartTicks = start.processorMicroseconds;
    mStartPassed = start.passedMicroseconds;
}

int64_t ProcessorStopwatch::elapsedMicroseconds() const {
    return processorClockMicroseconds() - mStartTicks;
}

int64_t ProcessorStopwatch::mostMicroseconds() const {
    return passedClockMicroseconds() - mStartPassed + passedClockLagMicroseconds();
}

} // namespace kestrelmoor
