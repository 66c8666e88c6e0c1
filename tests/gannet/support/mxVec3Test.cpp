/*
 * Pins down three-component vector arithmetic, comparison and the products with a 4 x 4 matrix.
 * The operations write to their first argument and return it, which lets a check read the result
 * through ->x as a run of floats. The matrix tests fill a mxMat4 from 16 values listed column by
 * column, then compare transformed points and directions with hand-worked numbers.
 */
#include "gannet/support/mxVec3.h"
#include "gannet/support/mxMat4.h"
#include "support/MathExpect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gannet;
using kmtest::expectFloatsNear;

TEST(mxVec3Test, ArithmeticMatchesHandComputedResults) {
    const mxVec3 a = {1, 2, 3};
    const mxVec3 b = {4, -5, 6};
    mxVec3 out;
    expectFloatsNear(&mxVec3Add(&out, &a, &b)->x, {5, -3, 9}, 0.0f, "add");
    expectFloatsNear(&mxVec3Subtract(&out, &a, &b)->x, {-3, 7, -3}, 0.0f, "subtract");
    expectFloatsNear(&mxVec3Scale(&out, &a, -2)->x, {-2, -4, -6}, 0.0f, "scale");
    // x is 2*6 - 3*(-5) = 27, y is 3*4 - 1*6 = 6 and z is 1*(-5) - 2*4 = -13. Swapping the inputs
    // would flip all three signs.
    expectFloatsNear(&mxVec3Cross(&out, &a, &b)->x, {27, 6, -13}, 0.0f, "cross");
    EXPECT_EQ(mxVec3Dot(&a, &b), 12.0f);
    EXPECT_EQ(mxVec3LengthSq(&a), 14.0f);
    const mxVec3 threeFour = {3, 0, 4};
    EXPECT_EQ(mxVec3Length(&threeFour), 5.0f);
    expectFloatsNear(&mxVec3Normalize(&out, &threeFour)->x, {0.6f, 0, 0.8f}, 1e-7f, "normalize");
    expectFloatsNear(&mxVec3Zero(&out)->x, {0, 0, 0}, 0.0f, "zero");
    expectFloatsNear(&mxVec3Fill(&out, 7, 8, 9)->x, {7, 8, 9}, 0.0f, "fill");
}

TEST(mxVec3Test, CrossMayWriteIntoEitherInput) {
    mxVec3 x = {1, 0, 0};
    mxVec3 y = {0, 1, 0};
    // Each component of a cross product needs two components of both inputs, so storing x before y
    // and z are worked out would spoil them when the output is also an input.
    mxVec3Cross(&x, &x, &y);
    expectFloatsNear(&x.x, {0, 0, 1}, 0.0f, "into a");
    x = {1, 0, 0};
    mxVec3Cross(&y, &x, &y);
    expectFloatsNear(&y.x, {0, 0, 1}, 0.0f, "into b");
}

TEST(mxVec3Test, AssignToItselfKeepsTheValue) {
    mxVec3 v = {1, 2, 3};
    EXPECT_EQ(mxVec3Assign(&v, &v), &v);
    expectFloatsNear(&v.x, {1, 2, 3}, 0.0f);
}

TEST(mxVec3Test, NormalizingTheZeroVectorGivesNonFiniteComponents) {
    const mxVec3 zero = {0, 0, 0};
    mxVec3 out;
    mxVec3Normalize(&out, &zero);
    EXPECT_FALSE(std::isfinite(out.x));
    EXPECT_FALSE(std::isfinite(out.y));
    EXPECT_FALSE(std::isfinite(out.z));
}

TEST(mxVec3Test, TransformsMatchHandComputedResults) {
    // Rotation by 90 degrees about z (x goes to y), scaled by 2, then moved by (10, 20, 30).
    const float values[16] = {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 10, 20, 30, 1};
    mxMat4 m;
    mxMat4Fill(&m, values);
    const mxVec3 v = {1, 2, 3};
    mxVec3 out;
    // The translation sits in elements 12 to 14: x is -2*2 + 10 = 6, y is 2*1 + 20 = 22 and z is
    // 2*3 + 30 = 36.
    expectFloatsNear(&mxVec3Transform(&out, &v, &m)->x, {6, 22, 36}, 0.0f, "transform");
    // A normal is a direction, so the translation is left out and only rotation and scale remain.
    expectFloatsNear(&mxVec3TransformNormal(&out, &v, &m)->x, {-4, 2, 6}, 0.0f, "transform normal");
    expectFloatsNear(&mxVec3TransformCoord(&out, &v, &m)->x, {6, 22, 36}, 0.0f, "transform coord, w 1");

    // A projective row: w' = z, so the result is divided by 3.
    mxMat4 projective;
    // Element 11 is 1 and element 15 is 0, which makes w' equal to z.
    const float projectiveValues[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
    mxMat4Fill(&projective, projectiveValues);
    expectFloatsNear(&mxVec3TransformCoord(&out, &v, &projective)->x, {1.0f / 3, 2.0f / 3, 1}, 1e-7f,
                     "transform coord, w 3");
}

TEST(mxVec3Test, InverseTransformsUndoARotationPlusTranslation) {
    // Rotation by 90 degrees about z, then moved by (10, 20, 30).
    const float values[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
    mxMat4 m;
    mxMat4Fill(&m, values);
    const mxVec3 v = {1, 2, 3};
    mxVec3 moved;
    mxVec3 back;
    mxVec3Transform(&moved, &v, &m);
    expectFloatsNear(&moved.x, {8, 21, 33}, 0.0f, "moved");
    // Taking off the translation leaves (-2, 1, 3), and turning that back by 90 degrees gives (1,
    // 2, 3). The matrix carries no scale, so its rotation part is undone by its transpose.
    expectFloatsNear(&mxVec3InverseTransform(&back, &moved, &m)->x, {1, 2, 3}, 0.0f, "inverse transform");
    mxVec3TransformNormal(&moved, &v, &m);
    expectFloatsNear(&mxVec3InverseTransformNormal(&back, &moved, &m)->x, {1, 2, 3}, 0.0f, "inverse normal");
}

TEST(mxVec3Test, AreEqualAllowsLessThanOneSixtyFourthPerComponent) {
    // The last row differs by exactly 1/64, which a float holds without rounding, and must count
    // as unequal: the bound itself is excluded.
    struct Case {
        mxVec3 a;
        mxVec3 b;
        bool equal;
    } cases[] = {
        {{1, 2, 3}, {1, 2, 3}, true},
        {{1, 2, 3}, {1.01f, 1.99f, 3.01f}, true},
        {{1, 2, 3}, {1, 2, 3.02f}, false},
        {{1, 2, 3}, {1.015625f, 2, 3}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mxVec3AreEqual(&c.a, &c.b), c.equal) << c.b.x << ", " << c.b.y << ", " << c.b.z;
    }
}
