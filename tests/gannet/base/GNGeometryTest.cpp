/*
 * Pins down the arithmetic, comparison and text parsing of the point, size and rectangle value
 * types. The table-driven tests name the failing row through SCOPED_TRACE. Angles are in radians.
 * Containment and intersection count shared edges, while equality demands a difference strictly
 * below its tolerance. Division by zero is reported through the log, so those tests open a
 * LogCapture before dividing and read it afterwards.
 */
#include "gannet/base/GNGeometry.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

using namespace gannet;

namespace {

const float kPi = 3.14159265358979f;

void expectPoint(const GNPoint& point, float x, float y) {
    EXPECT_FLOAT_EQ(point.x, x);
    EXPECT_FLOAT_EQ(point.y, y);
}

void expectRect(const GNRect& rect, float x, float y, float width, float height) {
    EXPECT_FLOAT_EQ(rect.origin.x, x);
    EXPECT_FLOAT_EQ(rect.origin.y, y);
    EXPECT_FLOAT_EQ(rect.size.width, width);
    EXPECT_FLOAT_EQ(rect.size.height, height);
}

} // namespace

TEST(GNGeometryTest, PointAndSizeConvertIntoEachOther) {
    GNPoint point(GNSize(3, 4));
    expectPoint(point, 3, 4);
    point = GNSize(5, 6);
    expectPoint(point, 5, 6);

    GNSize size(GNPoint(7, 8));
    EXPECT_FLOAT_EQ(size.width, 7);
    EXPECT_FLOAT_EQ(size.height, 8);
    size = GNPoint(9, 10);
    EXPECT_FLOAT_EQ(size.width, 9);
    EXPECT_FLOAT_EQ(size.height, 10);
}

TEST(GNGeometryTest, DefaultsAndConstantsAreZero) {
    expectPoint(GNPoint(), 0, 0);
    expectRect(GNRect(), 0, 0, 0, 0);
    expectRect(GNRectZero, 0, 0, 0, 0);
    EXPECT_TRUE(GNSize().equals(GNSizeZero));
    // The product (6, 8) comes first, the sum is then (7, 10), and subtracting the negated (1, 1)
    // adds it back, giving (8, 11).
    expectPoint(gnp(1, 2) + GNPointMake(3, 4) * 2 - -GNPoint(1, 1), 8, 11);
}

TEST(GNGeometryTest, DivisionByZeroAssertsAndStillDivides) {
    kmtest::LogCapture log;
    GNPoint point = GNPoint(1, -1) / 0.0f;
    GNSize size = GNSize(2, 0) / 0.0f;
    EXPECT_EQ(log.take(), "Gannet: Error: Assert failed: GNPoint division by 0.\n"
                          "Gannet: Error: Assert failed: GNSize division by 0.\n");
    EXPECT_EQ(point.x, INFINITY);
    EXPECT_EQ(point.y, -INFINITY);
    EXPECT_EQ(size.width, INFINITY);
    // 0 / 0 is NaN, which compares unequal even to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(size.height));
}

TEST(GNGeometryTest, DivisionByNonZeroIsQuiet) {
    kmtest::LogCapture log;
    expectPoint(GNPoint(4, 6) / 2, 2, 3);
    GNSize half = GNSize(4, 6) / 2;
    EXPECT_FLOAT_EQ(half.height, 3);
    EXPECT_EQ(log.take(), "");
}

TEST(GNGeometryTest, EqualsRequiresDifferenceStrictlyBelowEpsilon) {
    struct Case {
        float dx, dy;
        bool equal;
    };
    // FLT_EPSILON is about 1.19e-7, so 1e-7 counts as equal and 2e-7 does not. A difference of
    // exactly FLT_EPSILON is already too much, in either direction.
    const Case cases[] = {
        {0, 0, true},      {1e-7f, 0, true},        {0, -1e-7f, true},        {2e-7f, 0, false},
        {0, 2e-7f, false}, {FLT_EPSILON, 0, false}, {-FLT_EPSILON, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
        EXPECT_EQ(GNPoint(0, 0).equals(GNPoint(c.dx, c.dy)), c.equal);
        EXPECT_EQ(GNSize(0, 0).equals(GNSize(c.dx, c.dy)), c.equal);
        // Between them the two rectangle checks put a difference into all four fields: x and
        // height here, y and width in the next.
        EXPECT_EQ(GNRect(0, 0, 0, 0).equals(GNRect(c.dx, 0, 0, c.dy)), c.equal);
        EXPECT_EQ(GNRect(0, 0, 0, 0).equals(GNRect(0, c.dy, c.dx, 0)), c.equal);
    }
}

TEST(GNGeometryTest, FuzzyEqualsIncludesTheBounds) {
    struct Case {
        GNPoint other;
        bool equal;
    };
    const Case cases[] = {
        {{10, 10}, true}, {{11, 10}, true}, {{9, 11}, true}, {{11.01f, 10}, false}, {{10, 8.99f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.other.x << "," << c.other.y);
        EXPECT_EQ(GNPoint(10, 10).fuzzyEquals(c.other, 1), c.equal);
    }
}

TEST(GNGeometryTest, GetAngleIsSignedFromThisToOther) {
    struct Case {
        GNPoint from, to;
        float angle;
    };
    // Counter-clockwise is positive, so swapping (1, 0) and (0, 1) flips the sign. A zero vector
    // counts as the positive x axis, which gives kPi / 2 towards (0, 3) and 0 towards (5, 0). For
    // (3, 3) and (-1, 1) the dot product is -3 + 3 = 0 and the cross product 3 + 3 = 6, a quarter
    // turn.
    const Case cases[] = {
        {{1, 0}, {0, 1}, kPi / 2}, {{0, 1}, {1, 0}, -kPi / 2}, {{1, 0}, {2, 0}, 0}, {{1, 0}, {-1, 0}, kPi},
        {{0, 0}, {0, 3}, kPi / 2}, {{3, 3}, {-1, 1}, kPi / 2}, {{0, 0}, {5, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y);
        EXPECT_NEAR(c.from.getAngle(c.to), c.angle, 1e-6);
    }
    EXPECT_EQ(GNPoint(1, 0).getAngle(GNPoint(2, 0)), 0.0f);
}

TEST(GNGeometryTest, RotateByAngleTurnsCounterClockwiseAboutPivot) {
    // The offset from the pivot, (1, 0), turns into (0, 1) and is added back to give (1, 2); the
    // opposite angle gives (0, -1) and so (1, 0). kPi is rounded, hence the tolerance.
    GNPoint turned = GNPoint(2, 1).rotateByAngle(GNPoint(1, 1), kPi / 2);
    EXPECT_NEAR(turned.x, 1, 1e-6);
    EXPECT_NEAR(turned.y, 2, 1e-6);
    turned = GNPoint(2, 1).rotateByAngle(GNPoint(1, 1), -kPi / 2);
    EXPECT_NEAR(turned.x, 1, 1e-6);
    EXPECT_NEAR(turned.y, 0, 1e-6);
}

TEST(GNGeometryTest, RectExtentsFollowOriginAndSignedSize) {
    GNRect rect(10, 20, 30, 40);
    EXPECT_FLOAT_EQ(rect.getMinX(), 10);
    EXPECT_FLOAT_EQ(rect.getMidX(), 25);
    EXPECT_FLOAT_EQ(rect.getMaxX(), 40);
    EXPECT_FLOAT_EQ(rect.getMinY(), 20);
    EXPECT_FLOAT_EQ(rect.getMidY(), 40);
    EXPECT_FLOAT_EQ(rect.getMaxY(), 60);

    // Nothing normalises a negative size.
    GNRect flipped(10, 20, -4, -6);
    EXPECT_FLOAT_EQ(flipped.getMinX(), 10);
    EXPECT_FLOAT_EQ(flipped.getMaxX(), 6);
    EXPECT_FLOAT_EQ(flipped.getMidY(), 17);
    // (8, 18) lies in the area between x 6 and 10 and y 14 and 20, yet to count as inside it would
    // need an x of at least 10 and at most 6.
    EXPECT_FALSE(flipped.containsPoint(GNPoint(8, 18)));

    flipped.setRect(1, 2, 3, 4);
    expectRect(flipped, 1, 2, 3, 4);
}

TEST(GNGeometryTest, RectContainsEveryEdgeAndCorner) {
    struct Case {
        GNPoint point;
        bool inside;
    };
    const Case cases[] = {
        {{10, 10}, true}, {{0, 0}, true},        {{0, 10}, true},       {{10, 0}, true},   {{5, 5}, true},
        {{10, 5}, true},  {{10.001f, 5}, false}, {{5, -0.001f}, false}, {{-1, -1}, false}, {{5, 11}, false},
    };
    GNRect rect(0, 0, 10, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(rect.containsPoint(c.point), c.inside);
    }
}

TEST(GNGeometryTest, RectsTouchingAtEdgeOrCornerIntersect) {
    struct Case {
        GNRect other;
        bool intersects;
    };
    // The hits include full containment either way, where no edges cross. Each miss leaves a gap
    // on one axis: {0, -6, 5, 5} ends at y -1, one short of the rectangle.
    const Case cases[] = {
        {{10, 0, 5, 5}, true},    {{-5, 0, 5, 5}, true},     {{10, 10, 5, 5}, true}, {{2, 2, 2, 2}, true},
        {{-5, -5, 20, 20}, true}, {{10.5f, 0, 5, 5}, false}, {{0, -6, 5, 5}, false}, {{0, 11, 5, 5}, false},
    };
    GNRect rect(0, 0, 10, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.other.origin.x << "," << c.other.origin.y);
        EXPECT_EQ(rect.intersectsRect(c.other), c.intersects);
        EXPECT_EQ(c.other.intersectsRect(rect), c.intersects);
    }
}

TEST(GNGeometryTest, ParsersReadWellFormedBraceTexts) {
    struct PairCase {
        const char* text;
        float first, second;
    };
    // Text outside the braces is ignored, and a number ends at the first character that cannot
    // belong to it, so 1px reads as 1. 1e-60 is too small for a float and becomes 0, whereas a
    // number that is too large is rejected.
    const PairCase pairs[] = {
        {"{1,2}", 1, 2},
        {"{ 1.5 ,2}", 1.5f, 2},
        {"{-3e2,0.25}", -300, 0.25f},
        {"{1,2} and the rest", 1, 2},
        {"prefix{7,8}", 7, 8},
        {"{1px,2}", 1, 2},
        {"{3.4e38,1}", 3.4e38f, 1},
        // FLT_MAX as a float printer writes it, a little above the exact value.
        {"{3.4028235e38,-3.4028235e38}", FLT_MAX, -FLT_MAX},
        {"{1e-60,0}", 0, 0},
    };
    for (const PairCase& c : pairs) {
        SCOPED_TRACE(c.text);
        expectPoint(GNPointFromString(c.text), c.first, c.second);
        GNSize size = GNSizeFromString(c.text);
        EXPECT_FLOAT_EQ(size.width, c.first);
        EXPECT_FLOAT_EQ(size.height, c.second);
    }

    struct RectCase {
        const char* text;
        float x, y, width, height;
    };
    const RectCase rects[] = {
        {"{{1,2},{3,4}}", 1, 2, 3, 4},
        {"{ {1.5, 2} , { 3 ,4} }", 1.5f, 2, 3, 4},
        {"{{-1,-2},{-3,-4}}", -1, -2, -3, -4},
        {"{{0,0},{1024,512}} trailing", 0, 0, 1024, 512},
    };
    for (const RectCase& c : rects) {
        SCOPED_TRACE(c.text);
        expectRect(GNRectFromString(c.text), c.x, c.y, c.width, c.height);
    }
}

TEST(GNGeometryTest, MalformedBraceTextsGiveZeroValues) {
    const std::string manyOpenBraces(10000, '{');
    const std::string hugeDigits = "{" + std::string(400, '9') + ",1}";
    // One bad part spoils the whole pair: {1e39,2} gives (0, 0), not (0, 2). 3.40282357e38 lies
    // just past the point where rounding to float overflows, while 3.4028235e38 still rounds to
    // FLT_MAX. 1e39 fits a double but not a float, and 400 nines fit neither. The last two
    // pointers borrow from the strings above, which must outlive the table.
    const char* pairTexts[] = {
        "",
        "{",
        "}",
        "{}",
        "{1}",
        "{1,}",
        "{,2}",
        "{,}",
        "{1,2,3}",
        "}1,2{",
        "{{1,2}",
        "1,2",
        "{1 2}",
        "{1e39,2}",
        "{3.40282357e38,1}",
        "{-1e39,2}",
        "{2,1e999}",
        "\x01\xff{",
        "{abc,def}",
        manyOpenBraces.c_str(),
        hugeDigits.c_str(),
    };
    for (const char* text : pairTexts) {
        SCOPED_TRACE(std::string(text).substr(0, 40));
        expectPoint(GNPointFromString(text), 0, 0);
        EXPECT_TRUE(GNSizeFromString(text).equals(GNSizeZero));
    }
    // Null is checked outside the table because building a std::string from it for the trace would
    // be undefined.
    EXPECT_TRUE(GNPointFromString(nullptr).equals(GNPointZero));
    EXPECT_TRUE(GNSizeFromString(nullptr).equals(GNSizeZero));

    const std::string hugeRect = "{{1,2},{" + std::string(400, '9') + ",4}}";
    // A missing outer brace, a missing comma between the pairs or a third number fails the whole
    // rectangle. One overflowing number, as in {{1,2},{3,-1e39}}, discards the valid origin (1, 2)
    // too.
    const char* rectTexts[] = {
        "",
        "{1,2,3,4}",
        "{{1,2},{3,4}",
        "{{1,2}{3,4}}",
        "{{1,2},{3,4,5}}",
        "{{1,2},3,4}}",
        "{{1},{3,4}}}",
        "{{1,2},{}}}",
        "{{1,2},{3,}}",
        "}}}{{1,2},{3,4}}",
        "{}}}",
        "{{1e39,2},{3,4}}",
        "{{1,2},{3,-1e39}}",
        "garbage",
        manyOpenBraces.c_str(),
        hugeRect.c_str(),
    };
    for (const char* text : rectTexts) {
        SCOPED_TRACE(std::string(text).substr(0, 40));
        expectRect(GNRectFromString(text), 0, 0, 0, 0);
    }
    EXPECT_TRUE(GNRectFromString(nullptr).equals(GNRectZero));
}
