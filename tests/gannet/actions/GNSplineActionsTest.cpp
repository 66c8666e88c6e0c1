/*
 * Moves a node along curves through a list of control points and checks where it stands at chosen
 * times. The list is cut into equal shares of time, one for each segment between neighbouring
 * points, and the curve passes through the points themselves. The "To" actions read the points as
 * positions, the "By" actions as offsets from where the node stood at the start. Most tests go
 * through positionAt(), which places the node, starts the action and applies one time, because an
 * action takes its starting position in startWithTarget().
 */
#include "gannet/actions/GNCardinalSplineBy.h"
#include "gannet/actions/GNCardinalSplineTo.h"
#include "gannet/actions/GNCatmullRomBy.h"
#include "gannet/actions/GNCatmullRomTo.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base_nodes/GNNode.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace gannet;
using testing::HasSubstr;

namespace {

class GNSplineActionsTest : public testing::Test {
protected:
    void SetUp() override {
        // The node and the actions come from create() and are not released by the tests; the pool
        // pushed here holds them until TearDown.
        GNPoolManager::sharedPoolManager()->push();
        node = GNNode::create();
    }
    void TearDown() override { GNPoolManager::purgePoolManager(); }

    static GNPointArray* points(std::initializer_list<GNPoint> list) {
        GNPointArray* array = GNPointArray::create(0);
        for (const GNPoint& point : list) {
            array->addControlPoint(point);
        }
        return array;
    }

    // The node's position after the action has been started and updated at t.
    GNPoint positionAt(GNActionInterval* action, float t, const GNPoint& start) {
        node->setPosition(start);
        action->startWithTarget(node);
        action->update(t);
        return node->getPosition();
    }

    static void expectPoint(const GNPoint& actual, float x, float y, const char* where) {
        // The curve is summed from several float products, so an exact comparison would be too
        // strict.
        EXPECT_NEAR(actual.x, x, 1e-3f) << where;
        EXPECT_NEAR(actual.y, y, 1e-3f) << where;
    }

    GNNode* node = nullptr;
};

} // namespace

TEST_F(GNSplineActionsTest, SplineByFollowsItsPointsFromTheStartAndItsReverseComesBack) {
    GNCardinalSplineBy* by = GNCardinalSplineBy::create(1.0f, points({{0, 0}, {100, 0}, {100, 100}}), 0.0f);
    ASSERT_NE(by, nullptr);
    // Three points make two segments, so t = 0.5 falls exactly on the second point: (100, 0) plus
    // the start (10, 10).
    expectPoint(positionAt(by, 0.5f, GNPoint(10, 10)), 110, 10, "middle");
    by->update(1.0f);
    expectPoint(node->getPosition(), 110, 110, "end");

    GNFiniteTimeAction* back = by->reverse();
    ASSERT_NE(dynamic_cast<GNCardinalSplineBy*>(back), nullptr);
    // The way back is relative too and starts from where the node is now, (110, 110). It has to be
    // started before its first update.
    back->startWithTarget(node);
    back->update(0.5f);
    expectPoint(node->getPosition(), 110, 10, "back through the middle");
    back->update(1.0f);
    expectPoint(node->getPosition(), 10, 10, "back at the start");
}

TEST_F(GNSplineActionsTest, FourPointsAtHalfTimeAreHalfWayThroughTheMiddleSegment) {
    GNPointArray* line = points({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    // Four points make three segments: 0.5 * 3 = 1.5 is segment 1 with u = 0.5, half way between
    // 10 and 20. The 3 s duration plays no part, as update() takes a fraction.
    GNCardinalSplineTo* to = GNCardinalSplineTo::create(3.0f, line, 0.5f);
    // Segment 1 runs from point 1 to point 2 with evenly spaced neighbours: u = .5 is its middle.
    expectPoint(positionAt(to, 0.5f, GNPoint(0, 0)), 15, 0, "segment 1, u = .5");
    to->update(1.0f);
    expectPoint(node->getPosition(), 30, 0, "last point");
}

TEST_F(GNSplineActionsTest, CatmullRomIsTheCardinalSplineOfTensionOneHalf) {
    GNPointArray* curve = points({{0, 0}, {40, 90}, {120, 30}, {200, 160}, {260, 20}});
    // Five points make four segments. The times cover both ends, the inside of the first segment
    // (0.13 * 4 = 0.52), a control point (0.5 * 4 = 2) and the inside of the last segment (0.77 *
    // 4 = 3.08).
    for (float t : {0.0f, 0.13f, 0.5f, 0.77f, 1.0f}) {
        const GNPoint cardinal = positionAt(GNCardinalSplineTo::create(1.0f, curve, 0.5f), t, GNPoint());
        const GNPoint catmull = positionAt(GNCatmullRomTo::create(1.0f, curve), t, GNPoint());
        expectPoint(catmull, cardinal.x, cardinal.y, "to");
        const GNPoint cardinalBy =
            positionAt(GNCardinalSplineBy::create(1.0f, curve, 0.5f), t, GNPoint(5, 5));
        const GNPoint catmullBy = positionAt(GNCatmullRomBy::create(1.0f, curve), t, GNPoint(5, 5));
        expectPoint(catmullBy, cardinalBy.x, cardinalBy.y, "by");
    }
    // copy() hands over a reference, which autorelease() passes on to the pool.
    auto* copy = static_cast<GNCatmullRomBy*>(GNCatmullRomBy::create(1.0f, curve)->copy()->autorelease());
    EXPECT_FLOAT_EQ(copy->getTension(), 0.5f);
    // The last point (260, 20) is added to the start (5, 5). A copy that took the points as
    // positions would end at (260, 20).
    expectPoint(positionAt(copy, 1.0f, GNPoint(5, 5)), 265, 25, "a copy stays relative");
}

TEST_F(GNSplineActionsTest, MovementByOthersIsTakenOver) {
    GNCardinalSplineTo* to = GNCardinalSplineTo::create(1.0f, points({{0, 0}, {100, 0}}), 0.0f);
    positionAt(to, 0.0f, GNPoint());
    // The shift of 7 made between two updates is noticed and added to the path, so the end is
    // (100, 7), not (100, 0).
    node->setPosition(node->getPosition() + GNPoint(0, 7));
    to->update(1.0f);
    expectPoint(node->getPosition(), 100, 7, "end moved along");
}

TEST_F(GNSplineActionsTest, ReverseInlineKeepsTheMiddleOfAnOddCount) {
    GNPointArray* five = points({{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
    // Swapping from both ends exchanges 1 with 5 and 2 with 4; the middle 3 has no partner and
    // stays.
    five->reverseInline();
    EXPECT_FLOAT_EQ(five->getControlPointAtIndex(2).x, 3.0f);
    EXPECT_FLOAT_EQ(five->getControlPointAtIndex(0).x, 5.0f);
    EXPECT_FLOAT_EQ(five->getControlPointAtIndex(4).x, 1.0f);
}

TEST_F(GNSplineActionsTest, NoPointsIsRefusedAndOnePointHoldsTheNode) {
    kmtest::LogCapture capture;
    EXPECT_EQ(GNCardinalSplineTo::create(1.0f, points({}), 0.5f), nullptr);
    EXPECT_EQ(GNCatmullRomBy::create(1.0f, nullptr), nullptr);
    EXPECT_THAT(capture.take(), HasSubstr("Invalid configuration. It must at least have one control point"));

    // One point leaves no segment to divide the time by. The node must still go to that point at
    // every time, even at t = 0.
    GNCardinalSplineTo* single = GNCardinalSplineTo::create(1.0f, points({{42, 24}}), 0.5f);
    ASSERT_NE(single, nullptr);
    for (float t : {0.0f, 0.4f, 1.0f}) {
        expectPoint(positionAt(single, t, GNPoint(1, 1)), 42, 24, "single point");
    }

    // Points taken away while the action runs leave the node where it is.
    GNPointArray* shrinking = points({{0, 0}, {10, 10}});
    GNCardinalSplineTo* running = GNCardinalSplineTo::create(1.0f, shrinking, 0.5f);
    // Half way between the two points is (5, 5), and the node stays there after the list is
    // emptied.
    positionAt(running, 0.5f, GNPoint());
    const GNPoint before = node->getPosition();
    // The action reads the array it was given, so these removals reach it while it runs. The
    // higher index goes first, which keeps the other one valid.
    shrinking->removeControlPointAtIndex(1);
    shrinking->removeControlPointAtIndex(0);
    running->update(0.9f);
    expectPoint(node->getPosition(), before.x, before.y, "emptied");
}
