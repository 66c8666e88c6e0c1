/*
 * Checks the clocks that can drive the director: a fixed-step clock that moves when advance is
 * called, and the default one the director returns to when none is installed.
 */
#include "gannet/base/GNFixedStepClock.h"
#include "gannet/base/GNDirector.h"

#include <gtest/gtest.h>

using namespace gannet;

namespace {

int64_t microseconds(const gn_timeval& time) {
    return time.tv_sec * 1000000 + time.tv_usec;
}

} // namespace

// Three steps of 1/3 second must make 1000000 microseconds; adding a rounded 333333 each time
// would give 999999.
TEST(GNClockTest, AFixedStepClockMovesOnlyByWholeStepsWithoutGatheringRounding) {
    struct Case {
        double step;
        int frames;
        int64_t expected;
    } cases[] = {{0.25, 4, 1000000}, {1.0 / 3.0, 3, 1000000}, {1.0 / 60.0, 600, 10000000}, {0.01, 0, 0}};
    for (const Case& c : cases) {
        GNFixedStepClock clock;
        clock.start(c.step);
        gn_timeval start;
        ASSERT_TRUE(clock.now(&start));
        for (int i = 0; i < c.frames; ++i) {
            clock.advance();
        }
        gn_timeval later;
        ASSERT_TRUE(clock.now(&later));
        // A second read without an advance must give the same time.
        gn_timeval again;
        clock.now(&again);
        EXPECT_EQ(microseconds(later) - microseconds(start), c.expected) << c.step;
        EXPECT_EQ(microseconds(again), microseconds(later)) << "it stands still between frames";
    }
}

TEST(GNClockTest, TheDirectorReadsTheInstalledClockAndFallsBackToTheSteadyOne) {
    GNFixedStepClock clock;
    GNDirector::setClock(&clock);
    EXPECT_EQ(GNDirector::getClock(), &clock);
    // Clearing the clock also keeps the director from pointing at this local after the test.
    GNDirector::setClock(nullptr);
    ASSERT_NE(GNDirector::getClock(), nullptr);
    EXPECT_NE(GNDirector::getClock(), &clock);
    gn_timeval first;
    gn_timeval second;
    ASSERT_TRUE(GNDirector::getClock()->now(&first));
    ASSERT_TRUE(GNDirector::getClock()->now(&second));
    EXPECT_LE(microseconds(first), microseconds(second));
}
