/*
 * Checks two-component vector arithmetic against numbers worked out by hand, with zero tolerance
 * except for normalizing, where 0.6 and 0.8 have no exact float form.
 */
#include "gannet/support/mxVec2.h"
#include "support/MathExpect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gannet;
using kmtest::expectFloatsNear;

TEST(mxVec2Test, ArithmeticMatchesHandComputedResults) {
    const mxVec2 a = {3, 4};
    const mxVec2 b = {-1, 2};
    mxVec2 out;
    expectFloatsNear(&mxVec2Add(&out, &a, &b)->x, {2, 6}, 0.0f, "add");
    expectFloatsNear(&mxVec2Subtract(&out, &a, &b)->x, {4, 2}, 0.0f, "subtract");
    expectFloatsNear(&mxVec2Scale(&out, &a, 0.5f)->x, {1.5f, 2}, 0.0f, "scale");
    expectFloatsNear(&mxVec2Normalize(&out, &a)->x, {0.6f, 0.8f}, 1e-7f, "normalize");
    expectFloatsNear(&mxVec2Fill(&out, 7, 8)->x, {7, 8}, 0.0f, "fill");
    EXPECT_EQ(mxVec2Dot(&a, &b), 5.0f);
    EXPECT_EQ(mxVec2Length(&a), 5.0f);
    EXPECT_EQ(mxVec2LengthSq(&a), 25.0f);
}

// The length is 0, so there is no direction to return; a caller that may pass a zero vector has to
// test for it first.
TEST(mxVec2Test, NormalizingTheZeroVectorGivesNonFiniteComponents) {
    const mxVec2 zero = {0, 0};
    mxVec2 out;
    mxVec2Normalize(&out, &zero);
    EXPECT_FALSE(std::isfinite(out.x));
    EXPECT_FALSE(std::isfinite(out.y));
}

TEST(mxVec2Test, AreEqualAllowsLessThanOneSixtyFourthPerComponent) {
    const mxVec2 a = {1, 2};
    // Both components are off by about 0.01, below 1/64 = 0.015625. In far a single component off
    // by 0.02 is enough to fail.
    const mxVec2 near = {1.01f, 1.99f};
    const mxVec2 far = {1, 2.02f};
    EXPECT_TRUE(mxVec2AreEqual(&a, &near));
    EXPECT_FALSE(mxVec2AreEqual(&a, &far));
}
