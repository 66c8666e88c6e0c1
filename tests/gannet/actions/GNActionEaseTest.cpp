/*
 * Checks the easing actions, which wrap an inner interval action and pass it a reshaped time. Most
 * curves are tested through a recording inner action: the ease is started and updated with t, and
 * the time the inner action logs is the value of the curve. Other tests cover what surrounds the
 * curves, namely reversing, copying, stepping and creation without an inner action. An ease has to
 * be started on a target before it is updated, and the bounce function is the one piece called
 * directly.
 */
#include "gannet/actions/GNEaseBackIn.h"
#include "gannet/actions/GNEaseBackInOut.h"
#include "gannet/actions/GNEaseBackOut.h"
#include "gannet/actions/GNEaseBounceIn.h"
#include "gannet/actions/GNEaseBounceInOut.h"
#include "gannet/actions/GNEaseBounceOut.h"
#include "gannet/actions/GNEaseElasticIn.h"
#include "gannet/actions/GNEaseElasticInOut.h"
#include "gannet/actions/GNEaseElasticOut.h"
#include "gannet/actions/GNEaseExponentialIn.h"
#include "gannet/actions/GNEaseExponentialInOut.h"
#include "gannet/actions/GNEaseExponentialOut.h"
#include "gannet/actions/GNEaseIn.h"
#include "gannet/actions/GNEaseInOut.h"
#include "gannet/actions/GNEaseOut.h"
#include "gannet/actions/GNEaseSineIn.h"
#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNEaseSineOut.h"
#include "gannet/actions/GNMoveBy.h"
#include "gannet/actions/GNRotateTo.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base_nodes/GNNode.h"
#include "support/FrameStepper.h"
#include "support/LogCapture.h"
#include "support/RecordingAction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

using namespace gannet;
using kmtest::ActionLog;
using kmtest::RecordingInterval;

namespace {

using EaseFactory = std::function<GNActionEase*(GNActionInterval*)>;

class GNActionEaseTest : public testing::Test {
protected:
    // The node was made with new, so the fixture owns a reference and gives it back here, after
    // TearDown has emptied the pool.
    ~GNActionEaseTest() override { node->release(); }
    // Actions from the create functions are left to the pool. Purging it here frees them while the
    // log and the node they may point to still exist.
    void TearDown() override { GNPoolManager::purgePoolManager(); }

    // The time the easing action hands its inner action when it is updated with t.
    float eased(GNActionEase* ease, float t) {
        // Starting writes to the log as well, so the log is cleared before the update. If the
        // inner action receives no time the result is NAN, which equals no expected value and
        // makes the check fail.
        ease->startWithTarget(node);
        log.clear();
        ease->update(t);
        return log.times.empty() ? NAN : log.times.back();
    }

    // The action lasts one second and logs under the name "a", while its reverse logs under "a'".
    RecordingInterval* inner() { return RecordingInterval::create(&log, "a", 1.0f); }

    kmtest::FrameStepper stepper;
    GNNode* node = new GNNode();
    ActionLog log;
};

} // namespace

TEST_F(GNActionEaseTest, EveryCurveMapsTimeAsItsFormulaSays) {
    struct Case {
        const char* name;
        EaseFactory make;
        float values[5]; // at t = 0, 0.25, 0.5, 0.75, 1
    };
    // With rate 2 the ease in gives 0.25 * 0.25 = 0.0625 and the ease out the square root, 0.5.
    // The in-out curve with rate 3 works on doubled time: at 0.25 it is half of 0.5 cubed, 0.0625,
    // and at 0.75 it is 1 - 0.0625. Exponential in at 0.5 is 2^-5 - 0.001 = 0.03025. Elastic and
    // back curves leave the range 0 to 1 on the way, so negative values and values above 1 are
    // expected.
    const Case cases[] = {
        {"in, rate 2",
         [](GNActionInterval* a) { return GNEaseIn::create(a, 2.0f); },
         {0.0f, 0.0625f, 0.25f, 0.5625f, 1.0f}},
        {"out, rate 2",
         [](GNActionInterval* a) { return GNEaseOut::create(a, 2.0f); },
         {0.0f, 0.5f, 0.7071068f, 0.8660254f, 1.0f}},
        {"in-out, rate 3",
         [](GNActionInterval* a) { return GNEaseInOut::create(a, 3.0f); },
         {0.0f, 0.0625f, 0.5f, 0.9375f, 1.0f}},
        {"exponential in",
         [](GNActionInterval* a) { return GNEaseExponentialIn::create(a); },
         {0.0f, 0.004524272f, 0.03025f, 0.1757767f, 0.999f}},
        {"exponential out",
         [](GNActionInterval* a) { return GNEaseExponentialOut::create(a); },
         {0.0f, 0.8232233f, 0.96875f, 0.9944757f, 1.0f}},
        {"exponential in-out",
         [](GNActionInterval* a) { return GNEaseExponentialInOut::create(a); },
         {0.00048828125f, 0.015625f, 0.5f, 0.984375f, 0.99951171875f}},
        {"sine in",
         [](GNActionInterval* a) { return GNEaseSineIn::create(a); },
         {0.0f, 0.07612047f, 0.2928932f, 0.6173166f, 1.0f}},
        {"sine out",
         [](GNActionInterval* a) { return GNEaseSineOut::create(a); },
         {0.0f, 0.3826834f, 0.7071068f, 0.9238795f, 1.0f}},
        {"sine in-out",
         [](GNActionInterval* a) { return GNEaseSineInOut::create(a); },
         {0.0f, 0.1464466f, 0.5f, 0.8535534f, 1.0f}},
        {"elastic in",
         [](GNActionInterval* a) { return GNEaseElasticIn::create(a); },
         {0.0f, -0.005524272f, -0.015625f, 0.08838836f, 1.0f}},
        {"elastic out",
         [](GNActionInterval* a) { return GNEaseElasticOut::create(a); },
         {0.0f, 0.9116116f, 1.015625f, 1.005524f, 1.0f}},
        {"elastic in-out",
         [](GNActionInterval* a) { return GNEaseElasticInOut::create(a); },
         {0.0f, -0.007812498f, 0.5f, 1.007812f, 1.0f}},
        {"bounce in",
         [](GNActionInterval* a) { return GNEaseBounceIn::create(a); },
         {0.0f, 0.02734375f, 0.234375f, 0.5273438f, 1.0f}},
        {"bounce out",
         [](GNActionInterval* a) { return GNEaseBounceOut::create(a); },
         {0.0f, 0.4726562f, 0.765625f, 0.9726562f, 1.0f}},
        {"bounce in-out",
         [](GNActionInterval* a) { return GNEaseBounceInOut::create(a); },
         {0.0f, 0.1171875f, 0.5f, 0.8828125f, 1.0f}},
        {"back in",
         [](GNActionInterval* a) { return GNEaseBackIn::create(a); },
         {0.0f, -0.06413656f, -0.0876975f, 0.1825903f, 1.0f}},
        {"back out",
         [](GNActionInterval* a) { return GNEaseBackOut::create(a); },
         {0.0f, 0.8174097f, 1.087697f, 1.064137f, 1.0f}},
        {"back in-out",
         [](GNActionInterval* a) { return GNEaseBackInOut::create(a); },
         {0.0f, -0.09968184f, 0.5f, 1.099682f, 1.0f}},
        {"plain ease passes time through",
         [](GNActionInterval* a) { return GNActionEase::create(a); },
         {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
    };
    const float times[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (const Case& c : cases) {
        // One ease serves all five times, because the helper starts it afresh before each update.
        GNActionEase* ease = c.make(inner());
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(eased(ease, times[i]), c.values[i], 2e-6f) << c.name << " at t = " << times[i];
        }
    }
}

// These comparisons are exact, unlike the ones above, because a small error at an end would leave
// the inner action slightly off its final state.
TEST_F(GNActionEaseTest, EndPointsThatMatterAreExact) {
    struct Case {
        const char* name;
        EaseFactory make;
        float t;
        float expected;
    };
    // Exponential in has no special case at 1 and gives 2^0 - 0.001. Exponential in-out has none
    // at either end, so it starts at half of 2^-10, which is 2^-11, and stops the same distance
    // short of 1. The in-out curve has a doubled time of exactly 1 in the middle, and 1 to any
    // power is 1, so half of it is 0.5 for every rate.
    const Case cases[] = {
        {"exponential in ends short of 1", [](GNActionInterval* a) { return GNEaseExponentialIn::create(a); },
         1.0f, 1.0f - 0.001f},
        {"exponential out starts at 0", [](GNActionInterval* a) { return GNEaseExponentialOut::create(a); },
         0.0f, 0.0f},
        {"exponential out ends at 1", [](GNActionInterval* a) { return GNEaseExponentialOut::create(a); },
         1.0f, 1.0f},
        {"exponential in-out starts at 2^-11",
         [](GNActionInterval* a) { return GNEaseExponentialInOut::create(a); }, 0.0f, 0.00048828125f},
        {"exponential in-out ends at 1 - 2^-11",
         [](GNActionInterval* a) { return GNEaseExponentialInOut::create(a); }, 1.0f, 0.99951171875f},
        {"elastic in keeps 0", [](GNActionInterval* a) { return GNEaseElasticIn::create(a); }, 0.0f, 0.0f},
        {"elastic in keeps 1", [](GNActionInterval* a) { return GNEaseElasticIn::create(a); }, 1.0f, 1.0f},
        {"elastic out keeps 0", [](GNActionInterval* a) { return GNEaseElasticOut::create(a); }, 0.0f, 0.0f},
        {"elastic out keeps 1", [](GNActionInterval* a) { return GNEaseElasticOut::create(a); }, 1.0f, 1.0f},
        {"elastic in-out keeps 0", [](GNActionInterval* a) { return GNEaseElasticInOut::create(a); }, 0.0f,
         0.0f},
        {"elastic in-out keeps 1", [](GNActionInterval* a) { return GNEaseElasticInOut::create(a); }, 1.0f,
         1.0f},
        {"bounce out ends at 1", [](GNActionInterval* a) { return GNEaseBounceOut::create(a); }, 1.0f, 1.0f},
        {"in-out is 0.5 at 0.5 for rate 2", [](GNActionInterval* a) { return GNEaseInOut::create(a, 2.0f); },
         0.5f, 0.5f},
        {"in-out is 0.5 at 0.5 for rate 7.5",
         [](GNActionInterval* a) { return GNEaseInOut::create(a, 7.5f); }, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eased(c.make(inner()), c.t), c.expected) << c.name;
    }
}

TEST_F(GNActionEaseTest, BounceArcsMeetAtTheirThresholds) {
    GNEaseBounce* bounce = GNEaseBounce::create(inner());
    EXPECT_EQ(bounce->bounceTime(0.0f), 0.0f);
    EXPECT_EQ(bounce->bounceTime(1.0f), 1.0f);
    // The curve is put together from arcs that change at about 0.364, 0.727 and 0.909. The nearest
    // float below a threshold falls on the earlier arc and the threshold on the later one, so a
    // wrong offset in either would show up as a jump.
    for (float threshold : {1.0f / 2.75f, 2.0f / 2.75f, 2.5f / 2.75f}) {
        EXPECT_NEAR(bounce->bounceTime(std::nextafter(threshold, 0.0f)), bounce->bounceTime(threshold), 1e-5f)
            << threshold;
    }
}

// A period of 0 would mean a division by zero in the sine, so it stands for "use the default" and
// is replaced at the first update that needs it.
TEST_F(GNActionEaseTest, ElasticWithPeriodZeroUsesTheDefaultPeriod) {
    struct Case {
        const char* name;
        std::function<GNEaseElastic*(GNActionInterval*, float)> make;
        float periodAfterUpdate;
    };
    // The expected 0.45000002f is the float product of 0.3f and 1.5f. It is not the same float as
    // 0.45f, and the comparison below is exact.
    const Case cases[] = {
        {"in", [](GNActionInterval* a, float p) { return GNEaseElasticIn::create(a, p); }, 0.3f},
        {"out", [](GNActionInterval* a, float p) { return GNEaseElasticOut::create(a, p); }, 0.3f},
        {"in-out takes one and a half times it",
         [](GNActionInterval* a, float p) { return GNEaseElasticInOut::create(a, p); }, 0.45000002f},
    };
    for (const Case& c : cases) {
        GNEaseElastic* zero = c.make(inner(), 0.0f);
        EXPECT_EQ(zero->getPeriod(), 0.0f) << c.name;
        // At 0 and 1 the curve returns the time itself, so the stored period is still 0
        // afterwards.
        EXPECT_EQ(eased(zero, 0.0f), 0.0f) << c.name << ": the ends do not touch the period";
        EXPECT_EQ(zero->getPeriod(), 0.0f) << c.name;
        const float value = eased(zero, 0.3f);
        EXPECT_TRUE(std::isfinite(value)) << c.name;
        // The update has written the period it used into the action, so a getter called later no
        // longer returns 0.
        EXPECT_EQ(zero->getPeriod(), c.periodAfterUpdate) << c.name;
        // A new ease given that period from the start must produce the identical float.
        EXPECT_EQ(value, eased(c.make(inner(), c.periodAfterUpdate), 0.3f)) << c.name;
    }
}

// Exponential, sine, elastic, bounce and back curves swap in for out when reversed, and their
// in-out forms keep their type. The power curves keep their type too, since they reverse by
// inverting the rate.
TEST_F(GNActionEaseTest, EachCurveReversesIntoItsCounterpart) {
    struct Case {
        EaseFactory make;
        // A reference, because type_info objects can't be copied.
        const std::type_info& reversed;
    };
    const Case cases[] = {
        {[](GNActionInterval* a) { return GNActionEase::create(a); }, typeid(GNActionEase)},
        {[](GNActionInterval* a) { return GNEaseRateAction::create(a, 2.0f); }, typeid(GNEaseRateAction)},
        {[](GNActionInterval* a) { return GNEaseIn::create(a, 2.0f); }, typeid(GNEaseIn)},
        {[](GNActionInterval* a) { return GNEaseOut::create(a, 2.0f); }, typeid(GNEaseOut)},
        {[](GNActionInterval* a) { return GNEaseInOut::create(a, 2.0f); }, typeid(GNEaseInOut)},
        {[](GNActionInterval* a) { return GNEaseExponentialIn::create(a); }, typeid(GNEaseExponentialOut)},
        {[](GNActionInterval* a) { return GNEaseExponentialOut::create(a); }, typeid(GNEaseExponentialIn)},
        {[](GNActionInterval* a) { return GNEaseExponentialInOut::create(a); },
         typeid(GNEaseExponentialInOut)},
        {[](GNActionInterval* a) { return GNEaseSineIn::create(a); }, typeid(GNEaseSineOut)},
        {[](GNActionInterval* a) { return GNEaseSineOut::create(a); }, typeid(GNEaseSineIn)},
        {[](GNActionInterval* a) { return GNEaseSineInOut::create(a); }, typeid(GNEaseSineInOut)},
        {[](GNActionInterval* a) { return GNEaseElasticIn::create(a, 0.4f); }, typeid(GNEaseElasticOut)},
        {[](GNActionInterval* a) { return GNEaseElasticOut::create(a, 0.4f); }, typeid(GNEaseElasticIn)},
        {[](GNActionInterval* a) { return GNEaseElasticInOut::create(a, 0.4f); }, typeid(GNEaseElasticInOut)},
        {[](GNActionInterval* a) { return GNEaseBounce::create(a); }, typeid(GNEaseBounce)},
        {[](GNActionInterval* a) { return GNEaseBounceIn::create(a); }, typeid(GNEaseBounceOut)},
        {[](GNActionInterval* a) { return GNEaseBounceOut::create(a); }, typeid(GNEaseBounceIn)},
        {[](GNActionInterval* a) { return GNEaseBounceInOut::create(a); }, typeid(GNEaseBounceInOut)},
        {[](GNActionInterval* a) { return GNEaseBackIn::create(a); }, typeid(GNEaseBackOut)},
        {[](GNActionInterval* a) { return GNEaseBackOut::create(a); }, typeid(GNEaseBackIn)},
        {[](GNActionInterval* a) { return GNEaseBackInOut::create(a); }, typeid(GNEaseBackInOut)},
    };
    for (const Case& c : cases) {
        GNActionEase* reversed = c.make(inner())->reverse();
        // The null check has to come first: typeid on a dereferenced null pointer to a polymorphic
        // type throws.
        ASSERT_NE(reversed, nullptr) << c.reversed.name();
        // typeid compares the exact dynamic type, so an ease that fell back to a base class
        // version of reverse would be caught.
        EXPECT_EQ(typeid(*reversed), c.reversed);
        log.clear();
        reversed->startWithTarget(node);
        // The name with the prime proves that the inner action was reversed as well, not just the
        // curve around it.
        EXPECT_EQ(log.calls, std::vector<std::string>{"a'.start"}) << "around the reversed inner action";
        // Only the elastic curves carry a setting to check here. Their period of 0.4 must survive
        // the reversal.
        if (auto* elastic = dynamic_cast<GNEaseElastic*>(reversed)) {
            EXPECT_EQ(elastic->getPeriod(), 0.4f);
        }
    }
}

// Rate 2 turns into 1/2, and 0.25 to the power 0.5 is 0.5. The second reversal brings back rate 2
// and with it 0.25 squared, 0.0625.
TEST_F(GNActionEaseTest, ReversingARateInvertsItAndBack) {
    GNEaseIn* reversed = GNEaseIn::create(inner(), 2.0f)->reverse();
    EXPECT_FLOAT_EQ(eased(reversed, 0.25f), 0.5f) << "rate 0.5";
    GNEaseIn* twice = reversed->reverse();
    EXPECT_FLOAT_EQ(eased(twice, 0.25f), 0.0625f) << "rate 2 again";
    EXPECT_FLOAT_EQ(eased(GNEaseRateAction::create(inner(), 4.0f)->reverse(), 0.25f), 0.25f)
        << "the rate action itself passes time through";
}

TEST_F(GNActionEaseTest, ElasticBaseHasNoReverse) {
    kmtest::LogCapture capture;
    // The elastic base class has no curve of its own to turn round, so its reverse logs an
    // assertion and returns null. A new elastic curve therefore has to override it.
    EXPECT_EQ(GNEaseElastic::create(inner())->reverse(), nullptr);
    EXPECT_EQ(capture.take(), "Gannet: Error: Assert failed: Override me\n");
}

TEST_F(GNActionEaseTest, InnerActionWithoutReverseLeavesTheEaseWithoutOne) {
    kmtest::LogCapture capture;
    // GNRotateTo has no reverse, so there is nothing to wrap, and the caller gets null instead of
    // an ease without an inner action.
    EXPECT_EQ(GNEaseSineIn::create(GNRotateTo::create(1.0f, 90.0f))->reverse(), nullptr);
}

TEST_F(GNActionEaseTest, RunsOnItsOwnTimeAndDrivesTheInnerActionOnlyThroughUpdate) {
    RecordingInterval* recorded = inner();
    GNActionEase* ease = GNActionEase::create(recorded);
    EXPECT_EQ(ease->getInnerAction(), recorded);
    // The ease takes its duration from the inner action.
    EXPECT_EQ(ease->getDuration(), 1.0f);
    ease->startWithTarget(node);
    // The steps of 0, 0.5 and 0.5 add up to the duration of 1.0 and appear in the log as the
    // updates 0, 0.5 and 1.
    ease->step(0.0f);
    ease->step(0.5f);
    ease->step(0.5f);
    EXPECT_TRUE(ease->isDone());
    // The elapsed time of the inner action stays at 0 because the ease keeps the clock itself and
    // passes on only the resulting time.
    EXPECT_EQ(recorded->getElapsed(), 0.0f) << "the inner action is never stepped";
    ease->stop();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"a.start", "a.update(0.000)", "a.update(0.500)",
                                                   "a.update(1.000)", "a.stop"}));
    // Stopping reaches the inner action first, as the log shows, and also clears the target of the
    // ease.
    EXPECT_EQ(ease->getTarget(), nullptr);
}

TEST_F(GNActionEaseTest, CopyEasesItsOwnCopyOfTheInnerAction) {
    GNEaseIn* original = GNEaseIn::create(GNMoveBy::create(1.0f, GNPoint(100.0f, 0.0f)), 2.0f);
    auto* copy = static_cast<GNEaseIn*>(original->copy());
    EXPECT_NE(copy->getInnerAction(), original->getInnerAction());
    auto* other = new GNNode();
    // Both are started, the original first. If they shared one inner action, starting the copy
    // would point the original's movement at the other node.
    original->startWithTarget(other);
    copy->startWithTarget(node);
    copy->update(0.5f);
    // Rate 2 turns 0.5 into 0.25, and a quarter of the 100 points is 25.
    EXPECT_FLOAT_EQ(node->getPosition().x, 25.0f);
    EXPECT_FLOAT_EQ(other->getPosition().x, 0.0f) << "the original is not disturbed";
    // The result of copy belongs to the caller, unlike the actions from the create functions, so
    // it is released by hand, as is the node made with new.
    copy->release();
    other->release();
}

TEST_F(GNActionEaseTest, WithoutInnerActionNothingIsCreated) {
    kmtest::LogCapture capture;
    EXPECT_EQ(GNEaseSineOut::create(nullptr), nullptr);
    EXPECT_EQ(GNEaseIn::create(nullptr, 2.0f), nullptr);
    EXPECT_EQ(GNEaseElasticInOut::create(nullptr, 0.3f), nullptr);
    EXPECT_EQ(capture.take(), "") << "the assertion carries no message";
}
