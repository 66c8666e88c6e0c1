/*
 * Pins down four-component vector arithmetic, comparison and transforms, both for one vector and
 * for strided arrays. The w component takes part in everything, including lengths and dot
 * products. In the transforms it decides whether a translation applies.
 */
#include "gannet/support/mxVec4.h"
#include "gannet/support/mxMat4.h"
#include "support/MathExpect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gannet;
using kmtest::expectFloatsNear;

TEST(mxVec4Test, ArithmeticMatchesHandComputedResults) {
    const mxVec4 a = {1, 2, 3, 4};
    const mxVec4 b = {4, 3, -2, 1};
    mxVec4 out;
    expectFloatsNear(&mxVec4Add(&out, &a, &b)->x, {5, 5, 1, 5}, 0.0f, "add");
    expectFloatsNear(&mxVec4Subtract(&out, &a, &b)->x, {-3, -1, 5, 3}, 0.0f, "subtract");
    expectFloatsNear(&mxVec4Fill(&out, 7, 8, 9, 10)->x, {7, 8, 9, 10}, 0.0f, "fill");
    expectFloatsNear(&mxVec4Assign(&out, &a)->x, {1, 2, 3, 4}, 0.0f, "assign");
    EXPECT_EQ(mxVec4Dot(&a, &b), 8.0f);
    EXPECT_EQ(mxVec4LengthSq(&a), 30.0f);
    const mxVec4 c = {3, 0, 0, 4};
    EXPECT_EQ(mxVec4Length(&c), 5.0f);
    expectFloatsNear(&mxVec4Normalize(&out, &c)->x, {0.6f, 0, 0, 0.8f}, 1e-7f, "normalize");
}

// The vector is brought to length s, not multiplied by s: (3, 0, 0, 4) has length 5, so a scale of
// 10 gives (6, 0, 0, 8). A negative s also reverses the direction, as (1, 1, 1, 1) with length 2
// and s = -4 shows.
TEST(mxVec4Test, ScaleGivesAVectorOfTheScaleLength) {
    struct Case {
        mxVec4 in;
        float s;
        mxVec4 expected;
    } cases[] = {
        {{3, 0, 0, 4}, 10, {6, 0, 0, 8}},
        {{0, 0, 2, 0}, 3, {0, 0, 3, 0}},
        {{1, 1, 1, 1}, -4, {-2, -2, -2, -2}},
    };
    for (const Case& c : cases) {
        mxVec4 out;
        mxVec4Scale(&out, &c.in, c.s);
        expectFloatsNear(&out.x, &c.expected.x, 4, 1e-6f, "scale by " + std::to_string(c.s));
    }
}

TEST(mxVec4Test, NormalizingTheZeroVectorGivesNonFiniteComponents) {
    const mxVec4 zero = {0, 0, 0, 0};
    mxVec4 out;
    mxVec4Normalize(&out, &zero);
    EXPECT_FALSE(std::isfinite(out.x));
    EXPECT_FALSE(std::isfinite(out.w));
}

TEST(mxVec4Test, TransformAppliesTheMatrixOnTheLeft) {
    mxMat4 m;
    mxMat4Translation(&m, 1, 2, 3);
    m.mat[3] = 2; // row 3, column 0: w' picks up 2 x.
    const mxVec4 point = {1, 1, 1, 1};
    const mxVec4 direction = {1, 1, 1, 0};
    mxVec4 out;
    // w' is 2*1 + 1 = 3, and x, y and z are not divided by it.
    expectFloatsNear(&mxVec4Transform(&out, &point, &m)->x, {2, 3, 4, 3}, 0.0f, "point");
    // With w = 0 the translation drops out, while w' still picks up 2*1.
    expectFloatsNear(&mxVec4Transform(&out, &direction, &m)->x, {1, 1, 1, 2}, 0.0f, "direction");
    mxVec4 inPlace = point;
    // Input and output are the same vector, so no component may be overwritten while a later one
    // still needs it.
    expectFloatsNear(&mxVec4Transform(&inPlace, &inPlace, &m)->x, {2, 3, 4, 3}, 0.0f, "in place");
}

TEST(mxVec4Test, TransformArrayHonoursBothStrides) {
    mxMat4 m;
    mxMat4Translation(&m, 10, 0, 0);
    const mxVec4 in[4] = {{1, 0, 0, 1}, {99, 99, 99, 99}, {2, 0, 0, 1}, {99, 99, 99, 99}};
    mxVec4 out[4] = {{-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}};
    // Strides count whole vectors, not bytes or floats. With 2 on both sides, in[0] and in[2] go
    // to out[0] and out[2], and the 99s are never read.
    EXPECT_EQ(mxVec4TransformArray(out, 2, in, 2, &m, 2), out);
    expectFloatsNear(&out[0].x, {11, 0, 0, 1}, 0.0f, "first");
    expectFloatsNear(&out[1].x, {-1, -1, -1, -1}, 0.0f, "skipped");
    expectFloatsNear(&out[2].x, {12, 0, 0, 1}, 0.0f, "second");

    mxVec4 packed[2];
    mxVec4TransformArray(packed, 1, in, 2, &m, 2);
    // The output stride is independent of the input stride: in[2] lands in packed[1].
    expectFloatsNear(&packed[1].x, {12, 0, 0, 1}, 0.0f, "packed");
}

TEST(mxVec4Test, AreEqualAllowsLessThanOneSixtyFourthPerComponent) {
    const mxVec4 a = {1, 2, 3, 4};
    // The two changed components are each off by about 0.01, under 1/64; far is off by 0.02 in w
    // alone.
    const mxVec4 near = {1.01f, 2, 3, 3.99f};
    const mxVec4 far = {1, 2, 3, 4.02f};
    EXPECT_TRUE(mxVec4AreEqual(&a, &near));
    EXPECT_FALSE(mxVec4AreEqual(&a, &far));
}
