/*
 * Pins the math constants and scalar helpers that other expectations build on, including the
 * shortened values of pi and the degree factors.
 */
#include "gannet/support/mxUtility.h"

#include <gtest/gtest.h>

using namespace gannet;

TEST(mxUtilityTest, ConstantsKeepTheirShortValues) {
    // This is 1 / 64, which a float holds exactly, so the comparison needs no tolerance.
    EXPECT_EQ(mxEpsilon, 0.015625);
    EXPECT_EQ(mxPI, 3.141592f);
    EXPECT_EQ(mxPIOver180, 0.017453f);
    EXPECT_EQ(mxPIUnder180, 57.29578f);
}

TEST(mxUtilityTest, ScalarHelpersMatchHandComputedResults) {
    EXPECT_EQ(mxSQR(-3.0f), 9.0f);
    // 180 degrees is 180 x 0.017453, a little short of pi.
    EXPECT_FLOAT_EQ(mxDegreesToRadians(180.0f), 3.14154f);
    EXPECT_FLOAT_EQ(mxRadiansToDegrees(1.0f), 57.29578f);
    EXPECT_EQ(mxMin(2.0f, -1.0f), -1.0f);
    EXPECT_EQ(mxMax(2.0f, -1.0f), 2.0f);
}

TEST(mxUtilityTest, AlmostEqualIsStrictlyWithinEpsilon) {
    struct Case {
        float a;
        float b;
        bool equal;
    } cases[] = {
        {1.0f, 1.01f, true},   {1.0f, 1.02f, false},  {1.0f, 1.015625f, false}, {1.0f, 0.984375f, false},
        {1.0f, 0.9844f, true}, {-2.0f, -2.01f, true}, {0.0f, 0.0f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mxAlmostEqual(c.a, c.b), c.equal) << c.a << " vs " << c.b;
        // Swapping the arguments must not change the answer.
        EXPECT_EQ(mxAlmostEqual(c.b, c.a), c.equal) << c.b << " vs " << c.a;
    }
}
