/*
 * Checks the free functions that treat points as vectors: products, rotation, angles, clamping and
 * line intersection. Angles are in radians, with counter-clockwise positive. The line tests rest
 * on one relation, A + s(B - A) = C + t(D - C), where s and t tell how far along each line the
 * crossing lies. Zero vectors, parallel lines and lines without length have defined results that
 * callers can rely on.
 */
#include "gannet/base/GNPointExtension.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gannet;

namespace {

const float kPi = 3.14159265358979f;

void expectPointNear(const GNPoint& point, float x, float y) {
    EXPECT_NEAR(point.x, x, 1e-5);
    EXPECT_NEAR(point.y, y, 1e-5);
}

} // namespace

TEST(GNPointExtensionTest, VectorProducts) {
    GNPoint p(3, 4);
    GNPoint q(-2, 1);
    EXPECT_FLOAT_EQ(gnpDot(p, q), -2);
    EXPECT_FLOAT_EQ(gnpCross(p, q), 11);
    EXPECT_FLOAT_EQ(gnpLength(p), 5);
    EXPECT_FLOAT_EQ(gnpDistanceSQ(p, q), 34);
    EXPECT_FLOAT_EQ(gnpDistance(GNPoint(1, 1), GNPoint(4, 5)), 5);
    expectPointNear(gnpPerp(GNPoint(1, 0)), 0, 1);
    expectPointNear(gnpRPerp(GNPoint(1, 0)), 0, -1);
    expectPointNear(gnpMidpoint(p, q), 0.5f, 2.5f);
    // The dot product 8 over the squared length 16 gives 0.5, so the projection is half of (4, 0).
    expectPointNear(gnpProject(GNPoint(2, 5), GNPoint(4, 0)), 2, 0);
    expectPointNear(gnpCompMult(p, q), -6, 4);
    expectPointNear(gnpLerp(p, q, 0), 3, 4);
    expectPointNear(gnpLerp(p, q, 1), -2, 1);
    expectPointNear(gnpLerp(p, q, 0.5f), 0.5f, 2.5f);
    expectPointNear(gnpCompOp(GNPoint(-1.5f, 2.5f), std::floor), -2, 2);
}

TEST(GNPointExtensionTest, RotateByVectorAndUnrotateUndoesIt) {
    GNPoint unitAt90(0, 1);
    // The points multiply like complex numbers: (2 * 0 - 1 * 1, 2 * 1 + 1 * 0) = (-1, 2).
    expectPointNear(gnpRotate(GNPoint(2, 1), unitAt90), -1, 2);
    expectPointNear(gnpUnrotate(gnpRotate(GNPoint(2, 1), gnpForAngle(0.7f)), gnpForAngle(0.7f)), 2, 1);
    // Rotating by a longer vector also scales.
    expectPointNear(gnpRotate(GNPoint(1, 0), GNPoint(0, 3)), 0, 3);
    expectPointNear(gnpRotateByAngle(GNPoint(2, 0), GNPoint(1, 0), kPi), 0, 0);
}

TEST(GNPointExtensionTest, NormalizeGivesUnitVectorAndXAxisForZero) {
    expectPointNear(gnpNormalize(GNPoint(3, 4)), 0.6f, 0.8f);
    // Dividing by a length of zero would give NaN, so the zero vector maps to the x axis instead,
    // and the result is compared exactly.
    EXPECT_EQ(gnpNormalize(GNPoint(0, 0)).x, 1.0f);
    EXPECT_EQ(gnpNormalize(GNPoint(0, 0)).y, 0.0f);
}

TEST(GNPointExtensionTest, AnglesOfSingleVectors) {
    expectPointNear(gnpForAngle(kPi / 2), 0, 1);
    EXPECT_NEAR(gnpToAngle(GNPoint(-1, 0)), kPi, 1e-6);
    EXPECT_NEAR(gnpToAngle(GNPoint(0, -2)), -kPi / 2, 1e-6);
    EXPECT_NEAR(gnpAngleSigned(GNPoint(0, 1), GNPoint(1, 0)), -kPi / 2, 1e-6);
}

TEST(GNPointExtensionTest, UnsignedAngleBetweenVectors) {
    struct Case {
        GNPoint a, b;
        float angle;
    };
    // The direction of turn is dropped: (0, 1) to (1, 0) gives kPi / 2 here but -kPi / 2 from
    // gnpAngleSigned. A zero vector stands for the x axis, hence 0 against (1, 0).
    const Case cases[] = {
        {{1, 0}, {2, 0}, 0},    {{1, 0}, {0, 5}, kPi / 2}, {{0, 1}, {1, 0}, kPi / 2},
        {{1, 0}, {-2, 0}, kPi}, {{0, 0}, {1, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.x << "," << c.a.y << " and " << c.b.x << "," << c.b.y);
        EXPECT_NEAR(gnpAngle(c.a, c.b), c.angle, 1e-6);
    }
    EXPECT_EQ(gnpAngle(GNPoint(1, 0), GNPoint(2, 0)), 0.0f);
}

TEST(GNPointExtensionTest, UnsignedAngleOfParallelVectorsIsNeverNaN) {
    // Rounding puts the dot product of some parallel unit vectors just above 1.
    for (int i = 1; i < 500; ++i) {
        GNPoint a(i * 0.37f, i * 0.11f + 1);
        for (float scale : {3.0f, -3.0f}) {
            float angle = gnpAngle(a, a * scale);
            SCOPED_TRACE(testing::Message() << a.x << "," << a.y << " scale " << scale);
            ASSERT_FALSE(std::isnan(angle));
            // Arc cosine is steep near 1: a dot product one float step below it, about 6e-8,
            // already gives an angle near 3.5e-4, so the tolerance is wider than elsewhere. A
            // negative scale reverses the vector and makes the angle kPi.
            EXPECT_NEAR(angle, scale > 0 ? 0 : kPi, 1e-3);
        }
    }
}

TEST(GNPointExtensionTest, ClampAcceptsBoundsInEitherOrder) {
    struct Case {
        float value, bound1, bound2, result;
    };
    // Swapped bounds act like ordered ones, and equal bounds force their own value, so 0 within
    // 3..3 becomes 3.
    const Case cases[] = {
        {5, 10, 0, 5},  {-1, 10, 0, 0},  {11, 10, 0, 10}, {5, 0, 10, 5},
        {-1, 0, 10, 0}, {11, 0, 10, 10}, {3, 3, 3, 3},    {0, 3, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " in " << c.bound1 << ".." << c.bound2);
        EXPECT_EQ(clampf(c.value, c.bound1, c.bound2), c.result);
    }
    expectPointNear(gnpClamp(GNPoint(-5, 50), GNPoint(0, 0), GNPoint(10, 10)), 0, 10);
    expectPointNear(gnpFromSize(GNSize(2, 3)), 2, 3);
}

TEST(GNPointExtensionTest, LineIntersection) {
    struct Case {
        const char* name;
        GNPoint A, B, C, D;
        bool intersects;
        float s, t;
    };
    // The lines are endless, so the second row succeeds although the segments do not meet: both
    // lines reach (3, 0), at s = 3 along AB and t = -1 along CD. Distinct parallels write the
    // outputs too, but those mark no crossing, so a caller must check the return value first.
    const Case cases[] = {
        {"crossing in the middle", {0, 0}, {2, 0}, {1, -1}, {1, 1}, true, 0.5f, 0.5f},
        {"crossing beyond both segments", {0, 0}, {1, 0}, {3, 1}, {3, 2}, true, 3, -1},
        {"parallel distinct lines", {0, 0}, {1, 0}, {0, 1}, {1, 1}, false, -1, -1},
        // Lines on each other report success with the parameters left unscaled.
        {"same line", {0, 0}, {2, 0}, {4, 0}, {6, 0}, true, 0, 0},
        {"same line, offset", {0, 1}, {2, 3}, {4, 5}, {6, 7}, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float s = -99;
        float t = -99;
        EXPECT_EQ(gnpLineIntersect(c.A, c.B, c.C, c.D, &s, &t), c.intersects);
        EXPECT_FLOAT_EQ(s, c.s);
        EXPECT_FLOAT_EQ(t, c.t);
    }
}

TEST(GNPointExtensionTest, DegenerateLineDoesNotIntersectAndLeavesOutputs) {
    float s = -99;
    float t = -99;
    // A line whose two points coincide has no direction and is rejected with the outputs
    // untouched, unlike parallel lines, which overwrite them.
    EXPECT_FALSE(gnpLineIntersect(GNPoint(1, 1), GNPoint(1, 1), GNPoint(0, 0), GNPoint(0, 5), &s, &t));
    EXPECT_FALSE(gnpLineIntersect(GNPoint(0, 0), GNPoint(0, 5), GNPoint(2, 2), GNPoint(2, 2), &s, &t));
    EXPECT_EQ(s, -99);
    EXPECT_EQ(t, -99);
    EXPECT_TRUE(
        gnpLineIntersect(GNPoint(0, 0), GNPoint(2, 0), GNPoint(1, -1), GNPoint(1, 1), nullptr, nullptr));
}

TEST(GNPointExtensionTest, SegmentIntersectionIncludesEndpoints) {
    struct Case {
        const char* name;
        GNPoint A, B, C, D;
        bool intersects;
    };
    // Touching at (2, 0) means s = 1 and t = 0, both limits that count as inside. In the third row
    // the lines cross at x = 3, so s = 3 lies beyond the segment.
    const Case cases[] = {
        {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
        {"touching at an end", {0, 0}, {2, 0}, {2, 0}, {2, 5}, true},
        {"line crosses, segment stops short", {0, 0}, {1, 0}, {3, -1}, {3, 1}, false},
        {"parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gnpSegmentIntersect(c.A, c.B, c.C, c.D), c.intersects);
    }
}

TEST(GNPointExtensionTest, IntersectPointOrZero) {
    expectPointNear(gnpIntersectPoint(GNPoint(0, 0), GNPoint(4, 4), GNPoint(0, 4), GNPoint(4, 0)), 2, 2);
    // Parallel lines give (0, 0), which a caller cannot tell from a real crossing at the origin.
    expectPointNear(gnpIntersectPoint(GNPoint(0, 0), GNPoint(1, 0), GNPoint(0, 1), GNPoint(1, 1)), 0, 0);
}
