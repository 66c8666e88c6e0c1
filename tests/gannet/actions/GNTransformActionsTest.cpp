/*
 * Applies the actions that move, turn, skew, scale, jump and bend the path of a node, and checks
 * the node's properties at chosen times. The "By" kinds change a property by a given amount, while
 * the "To" kinds work out at each start the way from the current value to a fixed goal. That is
 * why nearly every check goes through applyAt(), which starts the action before it updates it. The
 * node keeps its state between steps of a test, so later expected values build on earlier ones.
 * Copies are released by the test, and other actions are left to the pool.
 */
#include "gannet/actions/GNBezierBy.h"
#include "gannet/actions/GNBezierTo.h"
#include "gannet/actions/GNJumpBy.h"
#include "gannet/actions/GNJumpTo.h"
#include "gannet/actions/GNMoveBy.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNRotateBy.h"
#include "gannet/actions/GNRotateTo.h"
#include "gannet/actions/GNScaleBy.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSkewBy.h"
#include "gannet/actions/GNSkewTo.h"
#include "gannet/actions/GNSpawn.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base_nodes/GNNode.h"
#include "support/FrameStepper.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace gannet;

namespace {

class GNTransformActionsTest : public testing::Test {
protected:
    ~GNTransformActionsTest() override { node->release(); }
    // Purging here comes before the destructor releases the node that the actions were started on.
    void TearDown() override { GNPoolManager::purgePoolManager(); }

    // Starts the action on the node and applies it at time t.
    void applyAt(GNActionInterval* action, float t) {
        action->startWithTarget(node);
        action->update(t);
    }

    void expectPosition(float x, float y, const std::string& label) {
        EXPECT_NEAR(node->getPosition().x, x, 1e-4f) << label;
        EXPECT_NEAR(node->getPosition().y, y, 1e-4f) << label;
    }

    kmtest::FrameStepper stepper;
    GNNode* node = new GNNode();
};

} // namespace

TEST_F(GNTransformActionsTest, RotateToTurnsTheShorterWay) {
    struct Case {
        const char* name;
        float start;
        float destination;
        float atStart;
        float atEnd;
    };
    // The start is first reduced modulo 360, and a difference beyond 180 either way is then moved
    // by 360. From 350 to 10 it is -340, which becomes +20 and ends at 370. From 10 to 350 it is
    // 340, which becomes -20 and ends at -10. From -350 to 10 it is 360, which becomes 0. Exactly
    // 180 or -180 is left alone, so its sign decides the direction.
    const Case cases[] = {
        {"350 to 10 turns +20", 350.0f, 10.0f, 350.0f, 370.0f},
        {"-350 to 10 does not turn", -350.0f, 10.0f, -350.0f, -350.0f},
        {"0 to 180 turns +180", 0.0f, 180.0f, 0.0f, 180.0f},
        {"0 to -180 turns -180", 0.0f, -180.0f, 0.0f, -180.0f},
        {"720 is 0 before the difference is taken", 720.0f, 90.0f, 0.0f, 90.0f},
        {"10 to 350 turns -20", 10.0f, 350.0f, 10.0f, -10.0f},
    };
    for (const Case& c : cases) {
        node->setRotation(c.start);
        GNRotateTo* rotate = GNRotateTo::create(1.0f, c.destination);
        // At t = 0 the node shows the reduced start angle: 720 has already become 0, while -350
        // stays because the remainder keeps its sign.
        applyAt(rotate, 0.0f);
        EXPECT_FLOAT_EQ(node->getRotationX(), c.atStart) << c.name;
        rotate->update(1.0f);
        EXPECT_FLOAT_EQ(node->getRotationX(), c.atEnd) << c.name;
        EXPECT_FLOAT_EQ(node->getRotationY(), c.atEnd) << c.name;
    }
}

TEST_F(GNTransformActionsTest, RotationsWorkOnEachAxis) {
    node->setRotationX(10.0f);
    node->setRotationY(20.0f);
    GNRotateTo* rotateTo = GNRotateTo::create(1.0f, 40.0f, 80.0f);
    // Each axis has its own start and goal: half way from 10 to 40 is 25, and from 20 to 80 is 50.
    applyAt(rotateTo, 0.5f);
    EXPECT_FLOAT_EQ(node->getRotationX(), 25.0f);
    EXPECT_FLOAT_EQ(node->getRotationY(), 50.0f);

    GNRotateBy* rotateBy = GNRotateBy::create(1.0f, 90.0f, -30.0f);
    // The turn adds to the angles left by the previous action: 25 + 90 = 115 and 50 - 30 = 20.
    applyAt(rotateBy, 1.0f);
    EXPECT_FLOAT_EQ(node->getRotationX(), 115.0f);
    EXPECT_FLOAT_EQ(node->getRotationY(), 20.0f);
    applyAt(rotateBy->reverse(), 1.0f);
    EXPECT_FLOAT_EQ(node->getRotationX(), 25.0f);
    EXPECT_FLOAT_EQ(node->getRotationY(), 50.0f);
}

TEST_F(GNTransformActionsTest, MovesOnOneNodeAddUp) {
    node->setPosition(GNPoint(5.0f, 5.0f));
    // Each move adds only its own progress to the node's position. If it set the position from its
    // own start, the second move would wipe out the first.
    GNSpawn* both = GNSpawn::createWithTwoActions(GNMoveBy::create(1.0f, GNPoint(100.0f, 0.0f)),
                                                  GNMoveBy::create(1.0f, GNPoint(0.0f, 50.0f)));
    // Half of (100, 0) and half of (0, 50) are added to (5, 5), which gives (55, 30).
    applyAt(both, 0.5f);
    expectPosition(55.0f, 30.0f, "half way");
    both->update(1.0f);
    expectPosition(105.0f, 55.0f, "end");
}

TEST_F(GNTransformActionsTest, MoveContinuesFromWhereCodePutTheNode) {
    GNMoveBy* move = GNMoveBy::create(1.0f, GNPoint(10.0f, 0.0f));
    applyAt(move, 0.5f);
    // Half of the move is done here. The action must notice the new position and go on from it:
    // 100 plus the remaining 5 is 105, with y untouched.
    node->setPosition(GNPoint(100.0f, 100.0f));
    move->update(1.0f);
    expectPosition(105.0f, 100.0f, "the remaining half of the delta is added");
    applyAt(static_cast<GNActionInterval*>(move->reverse()), 1.0f);
    expectPosition(95.0f, 100.0f, "reverse");
}

TEST_F(GNTransformActionsTest, MoveToTakesItsDistanceAtEveryStart) {
    GNMoveTo* move = GNMoveTo::create(1.0f, GNPoint(20.0f, 30.0f));
    // A move-to knows its distance only after a start. Reversed before that, it has a distance of
    // zero, and starting the original later does not change this.
    auto* reversedBeforeStart = static_cast<GNActionInterval*>(move->reverse());
    node->setPosition(GNPoint(4.0f, 6.0f));
    applyAt(reversedBeforeStart, 1.0f);
    expectPosition(4.0f, 6.0f, "the reverse of an unstarted move-to moves by nothing");

    // The distance from (4, 6) to (20, 30) is (16, 24), and half of it leads to (12, 18).
    applyAt(move, 0.5f);
    expectPosition(12.0f, 18.0f, "half way");
    move->update(1.0f);
    expectPosition(20.0f, 30.0f, "arrived");
    // This reverse is taken after the start, so it goes back by the measured (16, 24).
    applyAt(static_cast<GNActionInterval*>(move->reverse()), 1.0f);
    expectPosition(4.0f, 6.0f, "the reverse after start moves back by the distance");

    auto* copy = static_cast<GNMoveTo*>(move->copy());
    node->setPosition(GNPoint(0.0f, 0.0f));
    // The copy keeps the goal and measures again from (0, 0). With the old distance it would end
    // at (16, 24).
    applyAt(copy, 1.0f);
    expectPosition(20.0f, 30.0f, "copy");
    copy->release();
}

TEST_F(GNTransformActionsTest, SkewToNormalisesXModulo180AndYModulo360) {
    // The same 190 is reduced differently on each axis: modulo 180 it is 10 for x, modulo 360 it
    // stays 190 for y. The node shows these values at t = 0, and the skew then runs from 10 to 20
    // and from 190 to 200.
    node->setSkewX(190.0f);
    node->setSkewY(190.0f);
    GNSkewTo* skew = GNSkewTo::create(1.0f, 20.0f, 200.0f);
    applyAt(skew, 0.0f);
    EXPECT_FLOAT_EQ(node->getSkewX(), 10.0f);
    EXPECT_FLOAT_EQ(node->getSkewY(), 190.0f);
    skew->update(1.0f);
    EXPECT_FLOAT_EQ(node->getSkewX(), 20.0f);
    EXPECT_FLOAT_EQ(node->getSkewY(), 200.0f);
}

TEST_F(GNTransformActionsTest, SkewByAddsItsDeltasAndCopiesThemAfterStart) {
    node->setSkewX(10.0f);
    GNSkewBy* skew = GNSkewBy::create(1.0f, 30.0f, -20.0f);
    applyAt(skew, 1.0f);
    EXPECT_FLOAT_EQ(node->getSkewX(), 40.0f);
    EXPECT_FLOAT_EQ(node->getSkewY(), -20.0f);

    // The copy is taken from an action that has already run. It must carry the deltas (30, -20),
    // so it leads from (40, -20) to (70, -40).
    auto* copy = static_cast<GNSkewBy*>(skew->copy());
    applyAt(copy, 1.0f);
    EXPECT_FLOAT_EQ(node->getSkewX(), 70.0f) << "the copy skews by the same delta";
    copy->release();
    // The reverse subtracts the deltas once, from where the copy left the node: 70 - 30 = 40 and
    // -40 + 20 = -20.
    applyAt(skew->reverse(), 1.0f);
    EXPECT_FLOAT_EQ(node->getSkewX(), 40.0f);
    EXPECT_FLOAT_EQ(node->getSkewY(), -20.0f);
}

TEST_F(GNTransformActionsTest, JumpsAreParabolasAboveTheLine) {
    struct Case {
        float t;
        float x;
        float y;
    };
    // Two jumps of height 10 while moving by (40, 20).
    const Case cases[] = {{0.0f, 0.0f, 0.0f},
                          {0.25f, 10.0f, 15.0f},
                          {0.5f, 20.0f, 10.0f},
                          {0.75f, 30.0f, 25.0f},
                          {1.0f, 40.0f, 20.0f}};
    GNJumpBy* jump = GNJumpBy::create(1.0f, GNPoint(40.0f, 20.0f), 10.0f, 2);
    node->setPosition(GNPoint(0.0f, 0.0f));
    // One start serves all cases, because each position is worked out from the start and not from
    // the previous case.
    jump->startWithTarget(node);
    for (const Case& c : cases) {
        jump->update(c.t);
        expectPosition(c.x, c.y, "t = " + std::to_string(c.t));
    }
    applyAt(static_cast<GNActionInterval*>(jump->reverse()), 1.0f);
    expectPosition(0.0f, 0.0f, "reverse");
}

TEST_F(GNTransformActionsTest, JumpToArrivesAndItsUnstartedReverseStaysPut) {
    GNJumpTo* jump = GNJumpTo::create(1.0f, GNPoint(50.0f, 0.0f), 5.0f, 3);
    node->setPosition(GNPoint(10.0f, 0.0f));
    // Before a start the distance is zero, and at t = 1 the last jump has landed, so no height is
    // left to see either.
    applyAt(static_cast<GNActionInterval*>(jump->reverse()), 1.0f);
    expectPosition(10.0f, 0.0f, "unstarted reverse");
    applyAt(jump, 1.0f);
    expectPosition(50.0f, 0.0f, "arrived");
    auto* copy = static_cast<GNJumpTo*>(jump->copy());
    node->setPosition(GNPoint(0.0f, 0.0f));
    // Starting from 0 instead of 10, the copy still arrives at 50, so it measured its distance
    // anew. Reusing the 40 would have ended at 40.
    applyAt(copy, 1.0f);
    expectPosition(50.0f, 0.0f, "copy");
    copy->release();
}

TEST_F(GNTransformActionsTest, BezierCurvesAndTheirReverse) {
    gnBezierConfig config;
    // For the "By" curve these points are offsets from the node's start, not positions.
    config.controlPoint_1 = GNPoint(0.0f, 40.0f);
    config.controlPoint_2 = GNPoint(40.0f, 40.0f);
    config.endPosition = GNPoint(40.0f, 0.0f);
    node->setPosition(GNPoint(10.0f, 10.0f));
    GNBezierBy* curve = GNBezierBy::create(1.0f, config);
    // At t = 0.5 start, control points and end weigh 1/8, 3/8, 3/8 and 1/8. For x that is 15 + 5 =
    // 20 and for y 15 + 15 = 30, added to the start (10, 10).
    applyAt(curve, 0.5f);
    expectPosition(30.0f, 40.0f, "the middle of the arc");
    curve->update(1.0f);
    expectPosition(50.0f, 10.0f, "end");

    // The way back starts at (50, 10), so its points must be offsets from there, with the control
    // points in the other order: (0, 40), then (-40, 40), ending at (-40, 0).
    auto* back = static_cast<GNActionInterval*>(curve->reverse());
    applyAt(back, 0.5f);
    expectPosition(30.0f, 40.0f, "the reverse passes the same middle");
    back->update(1.0f);
    expectPosition(10.0f, 10.0f, "and ends at the start");
}

TEST_F(GNTransformActionsTest, BezierToCopyFollowsTheSameCurve) {
    gnBezierConfig config;
    // For the "To" curve the control points are positions too, as is the end.
    config.controlPoint_1 = GNPoint(100.0f, 200.0f);
    config.controlPoint_2 = GNPoint(200.0f, 200.0f);
    config.endPosition = GNPoint(300.0f, 100.0f);
    GNBezierTo* original = GNBezierTo::create(2.0f, config);
    auto* copy = static_cast<GNBezierTo*>(original->copy());
    node->setPosition(GNPoint(100.0f, 100.0f));
    // With the start at (100, 100), x is 12.5 + 37.5 + 75 + 37.5 = 162.5 and y is 12.5 + 75 + 75 +
    // 12.5 = 175.
    applyAt(copy, 0.5f);
    expectPosition(162.5f, 175.0f, "copy, middle");
    copy->update(1.0f);
    expectPosition(300.0f, 100.0f, "copy, end");
    // The original runs after the copy, from the same start. It must give the same middle, so
    // running the copy left its points unchanged.
    node->setPosition(GNPoint(100.0f, 100.0f));
    applyAt(original, 0.5f);
    expectPosition(162.5f, 175.0f, "original, middle");
    copy->release();
}

TEST_F(GNTransformActionsTest, ScaleToAndScaleBy) {
    node->setScale(3.0f);
    GNScaleBy* scaleBy = GNScaleBy::create(1.0f, 2.0f);
    // The factor multiplies the current scale: 3 * 2 = 6. The reverse uses the inverse factor, 6 *
    // 0.5 = 3, and not a subtraction.
    applyAt(scaleBy, 1.0f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 6.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 6.0f);
    applyAt(scaleBy->reverse(), 1.0f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 3.0f);

    GNScaleTo* scaleTo = GNScaleTo::create(1.0f, 1.0f, 5.0f);
    // From 3 on both axes, half way to 1 is 2 and half way to 5 is 4.
    applyAt(scaleTo, 0.5f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 4.0f);
    auto* copy = static_cast<GNScaleTo*>(scaleTo->copy());
    // The copy starts from (2, 4), where the node was left, and still ends at the goal (1, 5).
    applyAt(copy, 1.0f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 5.0f);
    copy->release();
}

TEST_F(GNTransformActionsTest, ToActionsHaveNoReverse) {
    kmtest::LogCapture capture;
    EXPECT_EQ(GNRotateTo::create(1.0f, 10.0f)->reverse(), nullptr);
    EXPECT_EQ(GNSkewTo::create(1.0f, 1.0f, 1.0f)->reverse(), nullptr);
    EXPECT_EQ(GNScaleTo::create(1.0f, 2.0f)->reverse(), nullptr);
    // The whole log is compared, so each of the three calls must write this line once and nothing
    // else may be logged.
    const std::string log = capture.take();
    const std::string line = "Gannet: Error: Assert failed: GNIntervalAction: reverse not implemented.\n";
    EXPECT_EQ(log, line + line + line);
}
