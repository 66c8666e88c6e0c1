#include "src/util/ProcessorClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace kestrelmoor;

namespace {

// Keeps the calling thread's processor busy for the wall-clock time.
void spin(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    volatile uint64_t counter = 0;
    while (std::chrono::steady_clock::now() < end) {
        counter = counter + 1;
    }
}

TEST(ProcessorClockTest, CountsTheCallingThreadsWorkOnlyNotThatOfOtherThreads) {
    const int64_t start = processorClockMicroseconds();
    std::thread other([] { spin(std::chrono::milliseconds(200)); });
    other.join();
    const int64_t afterOther = processorClockMicroseconds();
    EXPECT_LT(afterOther - start, 100000) << "another thread's work is not this thread's";

    // Its own work counts: spin until 50 ms of it show, with a wall-clock bound generous enough for a
    // machine busy with other test shards.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (processorClockMicroseconds() - afterOther < 50000 && std::chrono::steady_clock::now() < giveUp) {
        spin(std::chrono::milliseconds(10));
    }
    EXPECT_GE(processorClockMicroseconds() - afterOther, 50000);
}

TEST(ProcessorClockTest, AReplacedClockAnswersUntilTheThreadsClockIsPutBack) {
    setProcessorClock([] { return int64_t{42}; });
    EXPECT_EQ(processorClockMicroseconds(), 42);
    setProcessorClock(nullptr);
    EXPECT_NE(processorClockMicroseconds(), 42);
}

} // namespace
