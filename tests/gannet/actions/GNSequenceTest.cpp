/*
 * Checks how a sequence plays two actions one after the other and how longer lists are built by
 * nesting such pairs. The sequence turns its own time from 0 to 1 into a local time for the part
 * that is running, with the change at the first part's share of the total duration. Recording
 * actions write each start, update and stop to the fixture's log, and the tests compare the exact
 * order of calls. A sequence starts its parts during update(), not in startWithTarget(), so
 * nothing is logged until the first update or step.
 */
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/ExtraAction.h"
#include "gannet/actions/GNActionManager.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base_nodes/GNNode.h"
#include "support/FrameStepper.h"
#include "support/RecordingAction.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

using namespace gannet;
using kmtest::ActionLog;
using kmtest::RecordingInstant;
using kmtest::RecordingInterval;

namespace {

class GNSequenceTest : public testing::Test {
protected:
    ~GNSequenceTest() override { node->release(); }
    // The purge comes before the fixture's members are destroyed, so pooled actions that hold a
    // pointer to the log go first.
    void TearDown() override { GNPoolManager::purgePoolManager(); }

    RecordingInterval* interval(const std::string& name, float duration) {
        return RecordingInterval::create(&log, name, duration);
    }

    kmtest::FrameStepper stepper;
    GNNode* node = new GNNode();
    ActionLog log;
};

} // namespace

TEST_F(GNSequenceTest, JumpIntoTheSecondPartFinishesTheFirstExactly) {
    GNSequence* sequence = GNSequence::createWithTwoActions(interval("a", 1.0f), interval("b", 2.0f));
    EXPECT_EQ(sequence->getDuration(), 3.0f);
    sequence->startWithTarget(node);
    // The first step counts no time: its 0.016 is dropped and a is updated at 0.
    sequence->step(0.016f);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"a.start", "a.update(0.000)"}));

    log.clear();
    // The split is at 1/3, so b gets (0.9 - 0.333) / 0.667 = 0.85. Before that a is updated at
    // exactly 1, although no step landed there.
    sequence->step(2.7f); // t = 0.9
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"a.update(1.000)", "a.stop", "b.start", "b.update(0.850)"}));
    const float split = 1.0f / 3.0f;
    const float t = 2.7f / 3.0f;
    // The log text is rounded to three decimals. The raw time is compared for equality, so it is
    // computed here with the same float operations.
    EXPECT_EQ(log.times.back(), (t - split) / (1.0f - split));

    log.clear();
    // 2.7 + 0.3 reaches the full 3 s. Only b is updated, because a was already finished and
    // stopped.
    sequence->step(0.3f);
    EXPECT_EQ(log.calls, std::vector<std::string>{"b.update(1.000)"});
    EXPECT_TRUE(sequence->isDone());
    // Reaching the end does not stop b; that happens when the sequence itself is stopped.
    sequence->stop();
    EXPECT_EQ(log.calls.back(), "b.stop");
}

TEST_F(GNSequenceTest, FirstPartSkippedInOneStepStillRunsFromStartToEnd) {
    GNSequence* sequence = GNSequence::createWithTwoActions(interval("a", 1.0f), interval("b", 1.0f));
    sequence->startWithTarget(node);
    sequence->update(0.75f);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"a.start", "a.update(1.000)", "a.stop", "b.start",
                                                   "b.update(0.500)"}));
}

TEST_F(GNSequenceTest, TimeGoingBackAcrossTheSplitUndoesTheSecondPart) {
    GNSequence* sequence = GNSequence::createWithTwoActions(interval("a", 1.0f), interval("b", 1.0f));
    sequence->startWithTarget(node);
    sequence->update(0.25f);
    sequence->update(0.75f);
    log.clear();
    // Going back over the split at 0.5 first puts b back to its beginning and stops it. Then a is
    // started again and updated at 0.25 / 0.5 = 0.5.
    sequence->update(0.25f);
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"b.update(0.000)", "b.stop", "a.start", "a.update(0.500)"}));
}

TEST_F(GNSequenceTest, TwoInstantActionsBothRunOnTheFirstStep) {
    GNSequence* sequence = GNSequence::createWithTwoActions(RecordingInstant::create(&log, "a"),
                                                            RecordingInstant::create(&log, "b"));
    // A zero duration is replaced by FLT_EPSILON, which keeps the division of elapsed time by
    // duration defined.
    EXPECT_EQ(sequence->getDuration(), FLT_EPSILON);
    sequence->startWithTarget(node);
    // The first step gives t = 0, and with a split of 0 that already belongs to the second part,
    // so both actions run. Elapsed time is still 0, below FLT_EPSILON, so the sequence is done
    // only after the next step.
    sequence->step(0.016f);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"a.start", "a.run", "a.stop", "b.start", "b.run"}));
    EXPECT_FALSE(sequence->isDone());
    log.clear();
    sequence->step(0.016f);
    EXPECT_TRUE(log.calls.empty()) << "a done instant action is not updated again";
    EXPECT_TRUE(sequence->isDone());
}

TEST_F(GNSequenceTest, CreationFormsChainToTheLeft) {
    RecordingInterval* a = interval("a", 1.0f);
    RecordingInterval* b = interval("b", 2.0f);
    RecordingInterval* c = interval("c", 3.0f);

    // The argument list ends at the null pointer, which every call of this form must pass last.
    GNSequence* single = GNSequence::create(a, nullptr);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->getDuration(), 1.0f) << "paired with a zero-length filler";

    GNSequence* three = GNSequence::create(a, b, c, nullptr);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->getDuration(), 6.0f);
    three->startWithTarget(node);
    // The nesting is ((a, b), c). The outer split is at 3 / 6 = 0.5, so the inner pair is at 0.25
    // / 0.5 = 0.5, or 1.5 s of 3 s. There b has run 0.5 s of its 2 s, hence 0.25.
    three->update(0.25f); // 1.5 s: inside b
    EXPECT_EQ(log.calls, (std::vector<std::string>{"a.start", "a.update(1.000)", "a.stop", "b.start",
                                                   "b.update(0.250)"}));

    GNArray* array = GNArray::create();
    EXPECT_EQ(GNSequence::create(array), nullptr);
    array->addObject(a);
    EXPECT_EQ(GNSequence::create(array)->getDuration(), 1.0f);
    array->addObject(b);
    array->addObject(c);
    EXPECT_EQ(GNSequence::create(array)->getDuration(), 6.0f);

    // The cast picks the overload for a list of actions; a bare null would also fit the array
    // pointer.
    EXPECT_EQ(GNSequence::create(static_cast<GNFiniteTimeAction*>(nullptr), nullptr), nullptr);
    EXPECT_EQ(GNSequence::createWithTwoActions(a, nullptr), nullptr);
}

TEST_F(GNSequenceTest, ReverseRunsTheReversedActionsInTheOtherOrder) {
    GNSequence* reversed =
        GNSequence::createWithTwoActions(interval("a", 1.0f), interval("b", 3.0f))->reverse();
    ASSERT_NE(reversed, nullptr);
    reversed->startWithTarget(node);
    // With b' first the split is at 3 / 4 = 0.75, so b' is at 0.5 / 0.75 = 0.667 and a' has not
    // started.
    reversed->update(0.5f);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"b'.start", "b'.update(0.667)"}));

    // An inner action without a reverse leaves the sequence without one.
    GNSequence* noReverse =
        GNSequence::createWithTwoActions(interval("c", 1.0f), GNActionInterval::create(1.0f));
    EXPECT_EQ(noReverse->reverse(), nullptr);
}

TEST_F(GNSequenceTest, CopyHasItsOwnInnerActions) {
    GNSequence* original = GNSequence::createWithTwoActions(interval("a", 1.0f), interval("b", 1.0f));
    auto* copy = static_cast<GNSequence*>(original->copy());
    EXPECT_EQ(copy->getDuration(), 2.0f);
    copy->startWithTarget(node);
    copy->update(0.75f);
    // The copy is already in its second part. The original still starts with its own a at 0.25 /
    // 0.5 = 0.5, which shows that the two share no progress.
    original->startWithTarget(node);
    original->update(0.25f);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"a.start", "a.update(1.000)", "a.stop", "b.start",
                                                   "b.update(0.500)", "a.start", "a.update(0.500)"}));
    copy->release();
}

TEST_F(GNSequenceTest, RunByTheManagerItEndsOnTheFrameItReachesItsDuration) {
    GNActionManager* manager = stepper.director()->getActionManager();
    GNSequence* sequence = GNSequence::create(interval("a", 0.5f), GNDelayTime::create(0.5f), nullptr);
    manager->addAction(sequence, node, false);
    // The first update only starts the clock, so the next two bring the elapsed time to 0.6 and
    // then to the full 1.0. The delay logs nothing, and a is stopped once, at the change of parts.
    manager->update(0.1f);
    manager->update(0.6f);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 1u);
    manager->update(0.4f);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"a.start", "a.update(0.000)", "a.update(1.000)", "a.stop"}));
}
