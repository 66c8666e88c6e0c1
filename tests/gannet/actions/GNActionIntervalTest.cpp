/*
 * Checks how interval actions turn frame times into a normalised time from 0 to 1 and when they
 * report being done. The tests drive actions by hand on the fixture's node, calling
 * startWithTarget before step, and read the times that a recording action writes to a log. They
 * also cover the edges: restarting, zero or not-a-number durations, a filler action of zero
 * length, and operations the base class does not support.
 */
#include "gannet/actions/GNActionInterval.h"
#include "gannet/actions/ExtraAction.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base_nodes/GNNode.h"
#include "support/FrameStepper.h"
#include "support/LogCapture.h"
#include "support/RecordingAction.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

using namespace gannet;
using kmtest::ActionLog;
using kmtest::RecordingInterval;

namespace {

class GNActionIntervalTest : public testing::Test {
protected:
    ~GNActionIntervalTest() override { node->release(); }
    void TearDown() override { GNPoolManager::purgePoolManager(); }

    kmtest::FrameStepper stepper;
    GNNode* node = new GNNode();
};

} // namespace

TEST_F(GNActionIntervalTest, StepTurnsFrameTimesIntoClampedNormalisedTime) {
    struct Case {
        const char* name;
        float duration;
        std::vector<float> frames;
        std::vector<float> times;
        bool doneAfter;
    };
    // With duration 2 and frames 0.1, 0.5, 0.5, the 0.1 is dropped, then 0.5 / 2 gives 0.25 and
    // 1.0 / 2 gives 0.5. The not-a-number rows end at time 1 without being done, so a time of 1
    // alone does not imply isDone.
    const Case cases[] = {
        {"the first step only sets time 0, whatever its frame time", 1.0f, {5.0f}, {0.0f}, false},
        {"later frames add up", 2.0f, {0.1f, 0.5f, 0.5f}, {0.0f, 0.25f, 0.5f}, false},
        {"done on the step that reaches the duration, with update(1)",
         1.0f,
         {0.1f, 0.5f, 0.5f},
         {0.0f, 0.5f, 1.0f},
         true},
        {"time past the end is held at 1", 1.0f, {0.0f, 3.0f}, {0.0f, 1.0f}, true},
        {"a negative frame time is held at 0", 1.0f, {0.0f, -0.5f}, {0.0f, 0.0f}, false},
        {"a not-a-number frame time still gives a time in [0, 1]", 1.0f, {0.0f, NAN}, {0.0f, 1.0f}, false},
        {"a not-a-number duration divides as the smallest one", NAN, {0.0f, 0.5f}, {0.0f, 1.0f}, false},
    };
    for (const Case& c : cases) {
        ActionLog log;
        RecordingInterval* action = RecordingInterval::create(&log, "a", c.duration);
        action->startWithTarget(node);
        for (float dt : c.frames) {
            action->step(dt);
        }
        // The comparison is exact, which works because the halves and quarters used here have
        // exact float values.
        EXPECT_EQ(log.times, c.times) << c.name;
        EXPECT_EQ(action->isDone(), c.doneAfter) << c.name;
    }
}

TEST_F(GNActionIntervalTest, StartingAgainResetsTheRunState) {
    ActionLog log;
    RecordingInterval* action = RecordingInterval::create(&log, "a", 1.0f);
    action->startWithTarget(node);
    action->step(0.0f);
    action->step(2.0f);
    ASSERT_TRUE(action->isDone());
    action->startWithTarget(node);
    EXPECT_EQ(action->getElapsed(), 0.0f);
    EXPECT_FALSE(action->isDone());
    log.clear();
    // After a restart this is a first step again, so its 0.7 is dropped and time 0 is reported.
    action->step(0.7f);
    EXPECT_EQ(log.times, std::vector<float>{0.0f});
}

TEST_F(GNActionIntervalTest, ZeroDurationBecomesEpsilonAndIsDoneOnTheSecondStep) {
    GNDelayTime* delay = GNDelayTime::create(0.0f);
    // The duration is a divisor in step, so zero is replaced by the smallest usable value. The
    // first step leaves the elapsed time at 0, below epsilon; the second adds 0.016 and passes it.
    EXPECT_EQ(delay->getDuration(), FLT_EPSILON);
    delay->startWithTarget(node);
    delay->step(0.016f);
    EXPECT_FALSE(delay->isDone());
    delay->step(0.016f);
    EXPECT_TRUE(delay->isDone());

    GNDelayTime* reversed = delay->reverse();
    EXPECT_EQ(reversed->getDuration(), FLT_EPSILON);
    auto* copy = static_cast<GNDelayTime*>(delay->copy());
    EXPECT_EQ(copy->getDuration(), FLT_EPSILON);
    // The copy takes the duration but not the progress: its source is already done.
    EXPECT_FALSE(copy->isDone());
    copy->release();
}

TEST_F(GNActionIntervalTest, ExtraActionIsAZeroLengthFillerDoneAtOnce) {
    ExtraAction* extra = ExtraAction::create();
    EXPECT_EQ(extra->getDuration(), 0.0f);
    // Done even before it is started, unlike a zero-length delay, which needs two steps.
    EXPECT_TRUE(extra->isDone());
    extra->startWithTarget(node);
    extra->step(1.0f);
    EXPECT_NE(extra->reverse(), nullptr);
    GNObject* copy = extra->copy();
    EXPECT_NE(dynamic_cast<ExtraAction*>(copy), nullptr);
    copy->release();
}

TEST_F(GNActionIntervalTest, UnsupportedOperationsReportAndChangeNothing) {
    GNActionInterval* action = GNActionInterval::create(1.0f);
    kmtest::LogCapture capture;
    EXPECT_EQ(action->reverse(), nullptr);
    action->setAmplitudeRate(2.0f);
    EXPECT_EQ(action->getAmplitudeRate(), 0.0f);
    // The capture spans all three calls, so this one line also proves that the amplitude calls
    // logged nothing.
    EXPECT_EQ(capture.take(), "Gannet: Error: Assert failed: GNIntervalAction: reverse not implemented.\n")
        << "the amplitude assertions carry no message";
}
