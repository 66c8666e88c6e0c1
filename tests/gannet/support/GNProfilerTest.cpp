/*
 * Checks the named timers behind the begin, end and reset calls. The calls find timers by name in
 * the shared profiler's dictionary, and the tests read the timer's fields directly. Durations are
 * in microseconds and come from the real clock, so expected values are worked out from the
 * measured total instead of being fixed.
 */
#include "gannet/support/GNProfiler.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/support/GNProfilingTimer.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace gannet;

namespace {

class GNProfilerTest : public testing::Test {
protected:
    // The profiler is shared by the whole process, so timers are dropped before a test as well as
    // after it.
    void SetUp() override { GNProfiler::sharedProfiler()->releaseAllTimers(); }
    void TearDown() override { GNProfiler::sharedProfiler()->releaseAllTimers(); }

    // Gives a borrowed pointer that stays usable only while the profiler keeps the timer, or null
    // for an unknown name.
    static GNProfilingTimer* timer(const char* name) {
        return static_cast<GNProfilingTimer*>(
            GNProfiler::sharedProfiler()->mActiveTimers->objectForKey(name));
    }
};

} // namespace

TEST_F(GNProfilerTest, NewTimerStartsAsAfterReset) {
    GNProfilingTimer* created = GNProfiler::sharedProfiler()->createAndAddTimerWithName("fresh");
    ASSERT_EQ(created, timer("fresh"));
    // The single reference belongs to the profiler's dictionary, so the caller must not release
    // the timer.
    EXPECT_EQ(created->retainCount(), 1u);
    EXPECT_EQ(created->mNameStr, "fresh");
    EXPECT_EQ(created->mNumberOfCalls, 0);
    EXPECT_EQ(created->mTotalTime, 0);
    // Starts high, at 100 seconds, so that the first ordinary duration becomes the minimum.
    EXPECT_EQ(created->mMinTime, 100000000);
    EXPECT_EQ(created->mMaxTime, 0);
}

TEST_F(GNProfilerTest, OneBlockSetsAveragesMinAndMaxFromItsDuration) {
    GNProfilingBeginTimingBlock("block");
    GNProfilingEndTimingBlock("block");
    GNProfilingTimer* t = timer("block");
    ASSERT_NE(t, nullptr);
    const auto duration = static_cast<int32_t>(t->mTotalTime);
    EXPECT_GE(duration, 0);
    EXPECT_EQ(t->mNumberOfCalls, 1);
    // The first average halves the sum of its old value and the new duration. From 0, a duration
    // of 7 gives 3.5, cut to 3, while the mean in the next check is 7.
    EXPECT_EQ(t->mAverageTime1, static_cast<int32_t>(static_cast<float>(duration) * 0.5f));
    EXPECT_EQ(t->mAverageTime2, duration);
    EXPECT_EQ(t->mMinTime, duration);
    EXPECT_EQ(t->mMaxTime, duration);
}

TEST_F(GNProfilerTest, SecondBlockRunsHalfAndHalfAverageAndMean) {
    GNProfilingBeginTimingBlock("twice");
    GNProfilingEndTimingBlock("twice");
    GNProfilingTimer* t = timer("twice");
    // Move the start back so the second block is clearly longer than the first.
    const int64_t first = t->mTotalTime;
    // Kept now, because ending the second block overwrites it.
    const int32_t firstAverage1 = t->mAverageTime1;
    GNProfilingBeginTimingBlock("twice");
    // Must come after begin, which sets the start, and before end, which reads it. One second back
    // makes the duration at least 1,000,000.
    t->mStartTime.tv_sec -= 1;
    GNProfilingEndTimingBlock("twice");
    const auto second = static_cast<int32_t>(t->mTotalTime - first);

    EXPECT_GE(second, 1000000);
    EXPECT_EQ(t->mNumberOfCalls, 2);
    // With durations 4 and 1,000,010 the running average goes from 2 to 500,006, while the plain
    // mean is 1,000,014 / 2 = 500,007.
    EXPECT_EQ(t->mAverageTime1, static_cast<int32_t>(static_cast<float>(firstAverage1 + second) * 0.5f));
    EXPECT_EQ(t->mAverageTime2, static_cast<int32_t>(t->mTotalTime / 2));
    EXPECT_EQ(t->mMinTime, static_cast<int32_t>(first));
    EXPECT_EQ(t->mMaxTime, second);
}

TEST_F(GNProfilerTest, EndRightAfterResetGivesZeroMean) {
    GNProfilingBeginTimingBlock("reset");
    GNProfilingEndTimingBlock("reset");
    GNProfilingResetTimingBlock("reset");
    GNProfilingTimer* t = timer("reset");
    EXPECT_EQ(t->mNumberOfCalls, 0);
    EXPECT_EQ(t->mMinTime, 100000000);
    // Calls are counted by begin, so the count is still 0 here and the mean must not divide by it.
    GNProfilingEndTimingBlock("reset");
    EXPECT_EQ(t->mAverageTime2, 0);
    EXPECT_EQ(t->mNumberOfCalls, 0);
}

TEST_F(GNProfilerTest, UnknownOrEmptyTimerNamesAssertAndChangeNothing) {
    struct Case {
        const char* name;
        std::function<void()> action;
        const char* message;
    };
    // The messages are compared whole. The two spaces in one of them tell a failed end from a
    // failed reset.
    const Case cases[] = {
        {"end of unknown timer", [] { GNProfilingEndTimingBlock("nobody"); }, "GNProfilingTimer  not found"},
        {"reset of unknown timer", [] { GNProfilingResetTimingBlock("nobody"); },
         "GNProfilingTimer not found"},
        {"begin with empty name", [] { GNProfilingBeginTimingBlock(""); }, "Invalid Argument!"},
        {"released timer",
         [] {
             GNProfilingBeginTimingBlock("gone");
             GNProfiler::sharedProfiler()->releaseTimer("gone");
             GNProfilingEndTimingBlock("gone");
         },
         "GNProfilingTimer  not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kmtest::LogCapture log;
        c.action();
        EXPECT_EQ(log.take(), std::string("Gannet: Error: Assert failed: ") + c.message + "\n");
        // No case may leave a timer behind, neither by creating one for a bad name nor by keeping
        // the released one.
        EXPECT_EQ(GNProfiler::sharedProfiler()->mActiveTimers->count(), 0u);
    }
}

TEST_F(GNProfilerTest, DescriptionFormatsEveryFieldAndFitsLongNames) {
    GNProfilingTimer* t = GNProfiler::sharedProfiler()->createAndAddTimerWithName("draw");
    // Fields are set by hand so that the text does not depend on the clock. The total is shown in
    // seconds: 1500000 becomes 1.50s.
    t->mAverageTime1 = 20;
    t->mAverageTime2 = 40;
    t->mMinTime = 40;
    t->mMaxTime = 40;
    t->mTotalTime = 1500000;
    t->mNumberOfCalls = 1;
    EXPECT_STREQ(t->description(), "draw ::\tavg1: 20\u00b5,\tavg2: 40\u00b5,\tmin: 40\u00b5,\tmax: "
                                   "40\u00b5,\ttotal: 1.50s,\tnr calls: 1");

    const std::string longName(5000, 'n');
    GNProfilingTimer* named = GNProfiler::sharedProfiler()->createAndAddTimerWithName(longName.c_str());
    // Three more characters cover " ::", which shows that the long name was not cut short.
    EXPECT_EQ(std::string(named->description()).substr(0, longName.size() + 3), longName + " ::");
}
