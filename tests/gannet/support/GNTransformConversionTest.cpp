/*
 * Checks that the six values of an affine transform land at indices 0, 1, 4, 5, 12 and 13 of a
 * 16-float matrix, and are read back from there.
 */
#include "gannet/support/GNTransformConversion.h"
#include "support/MathExpect.h"

#include <gtest/gtest.h>

using namespace gannet;
using kmtest::expectFloatsNear;

TEST(GNTransformConversionTest, AffineToGLFillsEveryElement) {
    const GNAffineTransform t = {1.5f, 2, -3, 4, 10, 20};
    float m[16];
    // Prefilling with 99 exposes an element that the conversion leaves unwritten.
    for (float& value : m) {
        value = 99;
    }
    CGAffineToGL(&t, m);
    expectFloatsNear(m, {1.5f, 2, 0, 0, -3, 4, 0, 0, 0, 0, 1, 0, 10, 20, 0, 1}, 0.0f);
}

TEST(GNTransformConversionTest, GLToAffineIgnoresTheOtherElements) {
    float m[16];
    for (int k = 0; k < 16; ++k) {
        // Each element holds its index plus one, so the 13 expected below must come from index 12.
        m[k] = float(k + 1);
    }
    GNAffineTransform t;
    GLToCGAffine(m, &t);
    expectFloatsNear(&t.a, {1, 2, 5, 6, 13, 14}, 0.0f);
}

TEST(GNTransformConversionTest, RoundTripReturnsTheSameTransform) {
    const GNAffineTransform cases[] = {
        GNAffineTransformIdentity,
        {0.5f, -0.25f, 0.25f, 0.5f, -100, 3.75f},
        {-1, 0, 0, -1, 1e6f, -1e-6f},
    };
    for (const GNAffineTransform& t : cases) {
        float m[16];
        CGAffineToGL(&t, m);
        GNAffineTransform back = {};
        GLToCGAffine(m, &back);
        EXPECT_TRUE(GNAffineTransformEqualToTransform(back, t)) << t.a << " " << t.tx;
    }
}
