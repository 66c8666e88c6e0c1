/*
 * Runs a finite repeat and an endless repeat and checks how often, and in what order, the repeated
 * action is started, updated and stopped. Recording actions write their calls to a log shared by
 * the fixture, while move actions show the summed effect on a node. Some tests call update() with
 * a fraction of the whole duration, others feed frame times through step(), and one leaves the
 * stepping to the action manager. An action must be started with its target before it is stepped
 * or updated.
 */
#include "gannet/actions/GNRepeat.h"
#include "gannet/actions/GNActionManager.h"
#include "gannet/actions/GNMoveBy.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base_nodes/GNNode.h"
#include "support/FrameStepper.h"
#include "support/RecordingAction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace gannet;
using kmtest::ActionLog;
using kmtest::RecordingInstant;
using kmtest::RecordingInterval;

namespace {

class GNRepeatTest : public testing::Test {
protected:
    ~GNRepeatTest() override { node->release(); }
    // Runs before the fixture's destructor, so actions are taken off the node and the pool is
    // purged while the node and the log that recording actions point to still exist.
    void TearDown() override {
        stepper.director()->getActionManager()->removeAllActionsFromTarget(node);
        GNPoolManager::purgePoolManager();
    }

    long count(const std::string& call) const { return std::count(log.calls.begin(), log.calls.end(), call); }

    // Steps the action as the manager would, at 60 frames per second, until it is done (at most a minute).
    int runUntilDone(GNAction* action) {
        action->startWithTarget(node);
        int frames = 0;
        // 3600 frames at 60 per second are the minute's limit, so a repeat that never ends fails
        // its test instead of hanging it.
        while (frames < 3600) {
            action->step(1.0f / 60.0f);
            ++frames;
            if (action->isDone()) {
                break;
            }
        }
        return frames;
    }

    kmtest::FrameStepper stepper;
    GNNode* node = new GNNode();
    ActionLog log;
};

} // namespace

TEST_F(GNRepeatTest, RepeatsASequenceRestartingItForEachRepetition) {
    GNSequence* inner = GNSequence::createWithTwoActions(RecordingInterval::create(&log, "a", 0.5f),
                                                         RecordingInterval::create(&log, "b", 0.5f));
    GNRepeat* repeat = GNRepeat::create(inner, 3);
    EXPECT_EQ(repeat->getDuration(), 3.0f);
    repeat->startWithTarget(node);
    // 0.25 of 3 s is 0.75 s. The sequence changes from a to b at 0.5 s, so a is finished and b is
    // at 0.25 / 0.5 = 0.5.
    repeat->update(0.25f); // three quarters into the first repetition
    EXPECT_EQ(log.calls, (std::vector<std::string>{"a.start", "a.update(1.000)", "a.stop", "b.start",
                                                   "b.update(0.500)"}));
    log.clear();
    // One call jumps from the first repetition to the end. The repetitions in between must not be
    // skipped: b had not finished before the log was cleared, so all three of its endings appear
    // here.
    repeat->update(1.0f);
    EXPECT_TRUE(repeat->isDone());
    // Each part of every repetition ends with update(1).
    EXPECT_EQ(count("b.update(1.000)"), 3);
    EXPECT_EQ(count("b.stop"), 3);
}

TEST_F(GNRepeatTest, EveryRepetitionOfAnIntervalActionRunsAndTheRepeatEnds) {
    // The summed fractions of these counts land just above 1 (10, 20) or just below it (3, 12) in single
    // precision: the repeat still ends, and a move is applied exactly count times.
    struct Case {
        uint32_t times;
    };
    const Case cases[] = {{1}, {2}, {3}, {10}, {12}, {20}};
    for (const Case& c : cases) {
        // The cases share one node, and a move adds to the position it finds, so each starts from
        // 0.
        node->setPosition(GNPoint(0.0f, 0.0f));
        GNRepeat* repeat = GNRepeat::create(GNMoveBy::create(0.1f, GNPoint(10.0f, 0.0f)), c.times);
        runUntilDone(repeat);
        EXPECT_TRUE(repeat->isDone()) << c.times << " times";
        EXPECT_NEAR(node->getPosition().x, 10.0f * static_cast<float>(c.times), 1e-3f) << c.times << " times";
    }
}

TEST_F(GNRepeatTest, RepeatRunByTheManagerIsRemovedAtItsEnd) {
    GNActionManager* manager = stepper.director()->getActionManager();
    manager->addAction(GNRepeat::create(GNMoveBy::create(0.1f, GNPoint(1.0f, 0.0f)), 10), node, false);
    // The repeat lasts 10 * 0.1 = 1 s, about 60 frames. The limit of 70 leaves room for the first
    // step, which counts no time, and for rounding.
    for (int frame = 0; frame < 70 && manager->numberOfRunningActionsInTarget(node) > 0; ++frame) {
        manager->update(1.0f / 60.0f);
    }
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
    EXPECT_NEAR(node->getPosition().x, 10.0f, 1e-4f);
}

TEST_F(GNRepeatTest, InstantActionRunsOneTimeFewerThanGivenAndCopiesKeepTheCount) {
    struct Case {
        const char* name;
        uint32_t times;
        int runs;
    };
    // An instant action runs times - 1 times: 3 gives 2 and 1 gives 0. Zero must stay 0, since
    // subtracting 1 from an unsigned 0 would give a huge count.
    const Case cases[] = {
        {"three", 3, 2},
        {"one", 1, 0},
        {"zero does not wrap around", 0, 0},
    };
    for (const Case& c : cases) {
        GNRepeat* original = GNRepeat::create(RecordingInstant::create(&log, "i"), c.times);
        auto* copy = static_cast<GNRepeat*>(original->copy());
        GNRepeat* reversed = original->reverse();
        ASSERT_NE(reversed, nullptr) << c.name;
        for (GNRepeat* repeat : {original, copy, reversed}) {
            // Original, copy and reversed repeat write to the same log under the same name, so it
            // is cleared before each run.
            log.clear();
            EXPECT_LT(runUntilDone(repeat), 3) << c.name;
            EXPECT_TRUE(repeat->isDone()) << c.name;
            EXPECT_EQ(count("i.run"), c.runs) << c.name;
        }
        copy->release();
    }
}

TEST_F(GNRepeatTest, ReverseRepeatsTheReversedInnerActionAsOften) {
    GNRepeat* reversed = GNRepeat::create(RecordingInterval::create(&log, "a", 1.0f), 4)->reverse();
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(reversed->getDuration(), 4.0f);
    runUntilDone(reversed);
    // The recording action marks its reverse with an apostrophe, so this counts only stops of the
    // reversed action.
    EXPECT_EQ(count("a'.stop"), 4);
    EXPECT_EQ(GNRepeat::create(nullptr, 2), nullptr);
}

TEST_F(GNRepeatTest, RepeatForeverCarriesTheOvershootIntoTheRestart) {
    GNRepeatForever* forever = GNRepeatForever::create(RecordingInterval::create(&log, "a", 1.0f));
    forever->startWithTarget(node);
    // The first step after a start only sets the elapsed time to 0, so the 0.5 that follows counts
    // in full.
    forever->step(0.0f);
    forever->step(0.5f);
    log.clear();
    // 0.5 + 0.75 passes the 1 s duration by 0.25. The inner action is finished with update(1),
    // started again, given a zero step as its first one, and then stepped by the 0.25 left over.
    forever->step(0.75f); // elapsed 1.25
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"a.update(1.000)", "a.start", "a.update(0.000)", "a.update(0.250)"}));
    EXPECT_FALSE(forever->isDone());
    EXPECT_EQ(forever->getElapsed(), 0.0f) << "only the inner action's time advances";

    log.clear();
    forever->stop();
    EXPECT_TRUE(log.calls.empty()) << "stopping does not stop the inner action";
}

TEST_F(GNRepeatTest, RepeatForeverReversesAndCopiesItsInnerAction) {
    GNRepeatForever* forever = GNRepeatForever::create(RecordingInterval::create(&log, "a", 1.0f));
    GNRepeatForever* reversed = forever->reverse();
    ASSERT_NE(reversed, nullptr);
    reversed->startWithTarget(node);
    EXPECT_EQ(log.calls, std::vector<std::string>{"a'.start"});

    auto* copy = static_cast<GNRepeatForever*>(forever->copy());
    // The copy needs an inner action of its own, because two repeats driving one would disturb
    // each other's elapsed time.
    EXPECT_NE(copy->getInnerAction(), forever->getInnerAction());
    copy->release();
    EXPECT_EQ(GNRepeatForever::create(nullptr), nullptr);
}
