#include "src/util/ProcessorStopwatch.h"

#include "src/util/ProcessorClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace kestrelmoor;

namespace {

// The cheap bound must never fall below the processor time, or a budget check would let a spent budget
// pass: not while the thread works, not while it sleeps or waits for another.
TEST(ProcessorStopwatchTest, TheBoundIsNeverBelowTheProcessorTime) {
    const ProcessorStopwatch watch;
    for (int round = 0; round < 20; ++round) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(3);
        volatile uint64_t counter = 0;
        while (std::chrono::steady_clock::now() < end) {
            counter = counter + 1;
        }
        if (round % 5 == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            std::thread([] {}).join();
        }
        const int64_t elapsed = watch.elapsedMicroseconds();
        EXPECT_GE(watch.mostMicroseconds(), elapsed) << "round " << round;
    }
    EXPECT_GT(watch.elapsedMicroseconds(), 0);
}

TEST(ProcessorStopwatchTest, AReplacedClockDrivesBothReadings) {
    int64_t ticks = 5000;
    setProcessorClock([&ticks] { return ticks; });
    const ProcessorStopwatch watch;
    ticks += 2500000;
    EXPECT_EQ(watch.elapsedMicroseconds(), 2500000);
    EXPECT_GE(watch.mostMicroseconds(), 2500000);
    setProcessorClock(nullptr);
}

} // namespace
