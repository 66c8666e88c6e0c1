/*
 * Drives the base action, the speed wrapper and the follow action directly through startWithTarget
 * and step, with no action manager in between. Actions from create() belong to the autorelease
 * pool, so the tests keep plain pointers to them until TearDown purges it, while an action from
 * copy() is owned by the test and released by hand. The follow tests build on the same fixture and
 * add a window view, because where the target is placed depends on the window's size.
 */
#include "gannet/actions/GNAction.h"
#include "gannet/actions/GNFollow.h"
#include "gannet/actions/GNMoveBy.h"
#include "gannet/actions/GNSpeed.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base_nodes/GNNode.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/RecordingAction.h"
#include "support/TestGLView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gannet;
using kmtest::ActionLog;
using kmtest::RecordingInterval;

namespace {

// Owns the nodes a test makes. Each comes from new with a count of one, which the destructor gives
// back, so a test must not release a node from makeNode itself.
class GNActionTest : public testing::Test {
protected:
    ~GNActionTest() override {
        for (GNNode* node : nodes) {
            node->release();
        }
    }
    // Runs before the destructor, so pooled actions are destroyed while the nodes they may refer
    // to still exist.
    void TearDown() override { GNPoolManager::purgePoolManager(); }

    GNNode* makeNode() {
        nodes.push_back(new GNNode());
        return nodes.back();
    }

    kmtest::FrameStepper stepper;
    std::vector<GNNode*> nodes;
};

} // namespace

TEST_F(GNActionTest, NewActionHasNoTagAndDescribesItsTag) {
    GNAction* action = GNAction::create();
    EXPECT_EQ(action->getTag(), kGNActionTagInvalid);
    EXPECT_STREQ(action->description(), "<GNAction | Tag = -1>");
    action->setTag(42);
    EXPECT_STREQ(action->description(), "<GNAction | Tag = 42>");
    EXPECT_TRUE(action->isDone());
}

TEST_F(GNActionTest, StopForgetsTheTargetButKeepsTheOriginalTarget) {
    GNNode* node = makeNode();
    GNAction* action = GNAction::create();
    action->startWithTarget(node);
    EXPECT_EQ(action->getTarget(), node);
    action->stop();
    EXPECT_EQ(action->getTarget(), nullptr);
    EXPECT_EQ(action->getOriginalTarget(), node);
}

// The original is run up to 1.5 s of its 2 s first, so a copy that took over its elapsed time or
// targets would show values other than 0 and null.
TEST_F(GNActionTest, CopyKeepsClassTagAndDurationButNoRunState) {
    ActionLog log;
    GNNode* node = makeNode();
    RecordingInterval* original = RecordingInterval::create(&log, "a", 2.0f);
    original->setTag(7);
    original->startWithTarget(node);
    original->step(0.0f);
    original->step(1.5f);

    auto* copy = static_cast<GNActionInterval*>(original->copy());
    EXPECT_NE(dynamic_cast<RecordingInterval*>(copy), nullptr)
        << "the subclass made the copy through the zone";
    EXPECT_EQ(copy->getTag(), 7);
    EXPECT_EQ(copy->getDuration(), 2.0f);
    EXPECT_EQ(copy->getElapsed(), 0.0f);
    EXPECT_EQ(copy->getTarget(), nullptr);
    EXPECT_EQ(copy->getOriginalTarget(), nullptr);
    EXPECT_EQ(copy->retainCount(), 1u) << "the caller owns the copy";
    copy->release();
}

// The inner action lasts 1 s and receives each frame time multiplied by the speed. In the first
// case the 0.1 s frame is spent on setting time 0, then (0.25 + 0.25) * 2 = 1.0 ends it.
TEST_F(GNActionTest, SpeedScalesTheFrameTimesOfItsInnerAction) {
    struct Case {
        const char* name;
        float speed;
        std::vector<float> frames;
        bool doneAfter;
        float lastTime;
    };
    // The first step of an interval action only sets time 0.
    const Case cases[] = {
        {"speed 2 is done once the later frames add up to 0.5 s", 2.0f, {0.1f, 0.25f, 0.25f}, true, 1.0f},
        {"speed 2 is not done at 0.4 s", 2.0f, {0.1f, 0.2f, 0.2f}, false, 0.8f},
        {"speed 0.5 has covered a quarter after 0.5 s", 0.5f, {0.1f, 0.5f}, false, 0.25f},
        {"speed 0 never advances", 0.0f, {0.1f, 5.0f, 5.0f}, false, 0.0f},
    };
    for (const Case& c : cases) {
        ActionLog log;
        GNSpeed* speed = GNSpeed::create(RecordingInterval::create(&log, "a", 1.0f), c.speed);
        speed->startWithTarget(makeNode());
        for (float dt : c.frames) {
            speed->step(dt);
        }
        EXPECT_EQ(speed->isDone(), c.doneAfter) << c.name;
        // Stops the test here if nothing was logged, since back() on an empty vector is undefined.
        ASSERT_FALSE(log.times.empty()) << c.name;
        EXPECT_NEAR(log.times.back(), c.lastTime, 1e-6f) << c.name;
    }
}

TEST_F(GNActionTest, SpeedStartsAndStopsItsInnerActionAndReversesIt) {
    ActionLog log;
    GNNode* node = makeNode();
    GNSpeed* speed = GNSpeed::create(RecordingInterval::create(&log, "a", 1.0f), 3.0f);
    speed->startWithTarget(node);
    speed->stop();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"a.start", "a.stop"}));

    GNSpeed* reversed = speed->reverse();
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(reversed->getSpeed(), 3.0f);
    // Drops the calls of the first run, so the list below holds just those of the reversed action,
    // whose label carries a prime.
    log.clear();
    reversed->startWithTarget(node);
    EXPECT_EQ(log.calls, std::vector<std::string>{"a'.start"});

    speed->setSpeed(0.5f);
    EXPECT_EQ(speed->getSpeed(), 0.5f);
}

TEST_F(GNActionTest, SpeedWithoutInnerActionIsNotCreated) {
    EXPECT_EQ(GNSpeed::create(nullptr, 1.0f), nullptr);
}

// One step of 0.5 s at speed 2 completes the 1 s move, which puts the node at x = 10. The original
// staying unfinished shows that the two do not share an inner action.
TEST_F(GNActionTest, SpeedCopyRunsItsOwnInnerAction) {
    GNNode* node = makeNode();
    GNSpeed* original = GNSpeed::create(GNMoveBy::create(1.0f, GNPoint(10.0f, 0.0f)), 2.0f);
    auto* copy = static_cast<GNSpeed*>(original->copy());
    EXPECT_NE(copy->getInnerAction(), original->getInnerAction());
    EXPECT_EQ(copy->getSpeed(), 2.0f);
    copy->startWithTarget(node);
    copy->step(0.0f);
    copy->step(0.5f);
    EXPECT_TRUE(copy->isDone());
    EXPECT_FLOAT_EQ(node->getPosition().x, 10.0f);
    EXPECT_FALSE(original->isDone());
    copy->release();
}

namespace {

// A follow test needs a window: a 480 x 320 view over the shared test context.
class GNFollowTest : public GNActionTest {
protected:
    void SetUp() override {
        kmtest::GLTestContext::current();
        view = new kmtest::TestGLView(480, 320);
        GNDirector::sharedDirector()->setOpenGLView(view);
    }
    // The director was given the view in SetUp, so it is shut down before the view is deleted. The
    // pool is purged last, through the base fixture.
    void TearDown() override {
        kmtest::FrameStepper::shutDownDirector();
        delete view;
        GNActionTest::TearDown();
    }

    kmtest::TestGLView* view = nullptr;
};

} // namespace

// The target is placed so that the followed node lands at the window's centre (240, 160): for
// (100, 50) that is 240 - 100 = 140 and 160 - 50 = 110. A 1000 x 1000 rectangle limits x to
// -520..0 and y to -680..0, so 140 and 110 both become 0, while a node at 990 would give -750 and
// -830 and stops at -520 and -680.
TEST_F(GNFollowTest, KeepsTheFollowedNodeInTheWindowWithinItsBoundary) {
    struct Case {
        const char* name;
        GNRect rect;
        GNPoint followedAt;
        GNPoint targetExpected;
    };
    // Differs from every computed position in the table, so a target that was not moved can be
    // told from one that was moved to 0.
    const GNPoint targetStart(-7.0f, -9.0f);
    const Case cases[] = {
        {"no rectangle centres the followed node", GNRectZero, GNPoint(100.0f, 50.0f),
         GNPoint(140.0f, 110.0f)},
        {"a rectangle of the window's size never moves the target", GNRect(0, 0, 480, 320),
         GNPoint(100.0f, 50.0f), targetStart},
        {"a wide rectangle clamps x at its left edge", GNRect(0, 0, 1000, 1000), GNPoint(100.0f, 50.0f),
         GNPoint(0.0f, 0.0f)},
        {"a wide rectangle follows inside it", GNRect(0, 0, 1000, 1000), GNPoint(500.0f, 600.0f),
         GNPoint(-260.0f, -440.0f)},
        {"a wide rectangle clamps at its far edges", GNRect(0, 0, 1000, 1000), GNPoint(990.0f, 990.0f),
         GNPoint(-520.0f, -680.0f)},
        // Narrower than the window: left -(200 - 480) = 280 and right 0 meet at 140.
        {"a narrow, tall rectangle pins x and follows y", GNRect(0, 0, 200, 1000), GNPoint(500.0f, 600.0f),
         GNPoint(140.0f, -440.0f)},
    };
    for (const Case& c : cases) {
        GNNode* target = makeNode();
        GNNode* followed = makeNode();
        target->setPosition(targetStart);
        followed->setPosition(c.followedAt);
        GNFollow* follow = GNFollow::create(followed, c.rect);
        follow->startWithTarget(target);
        follow->step(0.016f);
        EXPECT_FLOAT_EQ(target->getPosition().x, c.targetExpected.x) << c.name;
        EXPECT_FLOAT_EQ(target->getPosition().y, c.targetExpected.y) << c.name;
    }
}

// The action has no duration of its own; its end follows the running state, which onEnter and
// onExit switch here without a scene.
TEST_F(GNFollowTest, IsDoneOnceTheFollowedNodeStopsRunning) {
    GNNode* followed = makeNode();
    GNFollow* follow = GNFollow::create(followed);
    follow->startWithTarget(makeNode());
    EXPECT_TRUE(follow->isDone()) << "not running yet";
    followed->onEnter();
    EXPECT_FALSE(follow->isDone());
    followed->onExit();
    EXPECT_TRUE(follow->isDone());
    EXPECT_FALSE(follow->isBoundarySet());
}

// The counts are one for the fixture plus one for each follow action alive. For the node at (40,
// 60) the centred position would be (200, 100), so a result of (0, 0) shows that the copy also
// took over the limits of the rectangle.
TEST_F(GNFollowTest, CopyFollowsTheSameNodeAndRetainsIt) {
    GNNode* followed = makeNode();
    GNNode* target = makeNode();
    followed->setPosition(GNPoint(40.0f, 60.0f));
    GNFollow* original = GNFollow::create(followed, GNRect(0, 0, 1000, 1000));
    EXPECT_EQ(followed->retainCount(), 2u);
    auto* copy = static_cast<GNFollow*>(original->copy());
    EXPECT_EQ(followed->retainCount(), 3u);
    EXPECT_TRUE(copy->isBoundarySet());
    copy->startWithTarget(target);
    copy->step(0.0f);
    EXPECT_FLOAT_EQ(target->getPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(target->getPosition().y, 0.0f);
    copy->release();
    EXPECT_EQ(followed->retainCount(), 2u);
}

TEST_F(GNFollowTest, WithoutFollowedNodeIsNotCreated) {
    EXPECT_EQ(GNFollow::create(nullptr), nullptr);
}
