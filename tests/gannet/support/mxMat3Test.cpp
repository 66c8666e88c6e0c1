/*
 * Checks the 3x3 matrix functions against results worked out by hand and, for some rotations,
 * against the 4x4 ones. Elements are stored column by column, so a 2D translation sits in elements
 * 6 and 7. Tables hold finished matrices, made from nine listed values or by running a builder
 * over a prefilled matrix, and a loop compares them element by element. Products of small whole
 * numbers are compared with tolerance 0, results against rounded sines and cosines with a small
 * one.
 */
#include "gannet/support/mxMat3.h"
#include "gannet/support/mxMat4.h"
#include "gannet/support/mxQuaternion.h"
#include "gannet/support/mxVec2.h"
#include "gannet/support/mxVec3.h"
#include "support/MathExpect.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace gannet;
using kmtest::expectFloatsNear;

namespace {

using Elements = std::array<float, 9>;

// As a float this is not exactly half of pi, so its cosine is a tiny non-zero number and expected
// zeros need a tolerance.
constexpr float kHalfPi = 1.5707963f;
const Elements kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const Elements kCounting = {1, 2, 3, 4, 5, 6, 7, 8, 9};

// Copies nine floats in memory order, so the first three are the first column, not the first row.
mxMat3 make(const Elements& elements) {
    mxMat3 m;
    return *mxMat3Fill(&m, elements.data());
}

// Runs the builder on a matrix full of non-zero values, so that an element the builder forgets to
// write can show up in the comparison. The pointer handed over is valid just for that call; the
// matrix is returned by value.
template <typename Builder> mxMat3 built(Builder builder) {
    mxMat3 m = make(kCounting);
    builder(&m);
    return m;
}

} // namespace

// The builders differ in their direction of turn: by 90 degrees, mxMat3Rotation takes the x axis
// to +y, while mxMat3RotationZ and the quaternion builder take it to -y.
TEST(mxMat3Test, BuildersMatchHandComputedMatrices) {
    const mxVec3 zTwice = {0, 0, 2};
    // A quaternion stores half the angle: for 90 degrees about z, both sin 45 and cos 45 are
    // sqrt(0.5), about 0.7071.
    const float h = std::sqrt(0.5f);
    const mxQuaternion zQuarter = {0, 0, h, h};
    struct Case {
        const char* name;
        mxMat3 result;
        Elements expected;
    } cases[] = {
        {"identity", built([](mxMat3* m) { mxMat3Identity(m); }), kIdentity},
        {"scaling", built([](mxMat3* m) { mxMat3Scaling(m, 2, 3); }), {2, 0, 0, 0, 3, 0, 0, 0, 1}},
        {"translation", built([](mxMat3* m) { mxMat3Translation(m, 4, 5); }), {1, 0, 0, 0, 1, 0, 4, 5, 1}},
        {"rotation 90", built([](mxMat3* m) { mxMat3Rotation(m, kHalfPi); }), {0, 1, 0, -1, 0, 0, 0, 0, 1}},
        {"rotation z 90",
         built([](mxMat3* m) { mxMat3RotationZ(m, kHalfPi); }),
         {0, -1, 0, 1, 0, 0, 0, 0, 1}},
        {"rotation x 90",
         built([](mxMat3* m) { mxMat3RotationX(m, kHalfPi); }),
         {1, 0, 0, 0, 0, 1, 0, -1, 0}},
        {"rotation y 90",
         built([](mxMat3* m) { mxMat3RotationY(m, kHalfPi); }),
         {0, 0, -1, 0, 1, 0, 1, 0, 0}},
        // The axis is not normalised: a z axis of length 2 doubles the sine terms and adds 4 (1 - cos).
        {"axis (0, 0, 2) by 90",
         built([&](mxMat3* m) { mxMat3RotationAxisAngle(m, &zTwice, kHalfPi); }),
         {0, 2, 0, -2, 0, 0, 0, 0, 4}},
        // The transpose of the 4x4 quaternion rotation.
        {"quaternion z 90",
         built([&](mxMat3* m) { mxMat3RotationQuaternion(m, &zQuarter); }),
         {0, -1, 0, 1, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        expectFloatsNear(c.result.mat, c.expected.data(), 9, 1e-6f, c.name);
    }
}

// Covers x and y alone, since the 3x3 z rotation turns the opposite way to the 4x4 one. Tolerance
// 0 demands that both sizes arrive at equal sines and cosines.
TEST(mxMat3Test, AxisRotationsEqualTheUpperLeftOfThe4x4Ones) {
    const float angle = 0.7f;
    struct Case {
        const char* name;
        mxMat3 small;
        mxMat4 large;
    } cases[] = {
        {"x", built([&](mxMat3* m) { mxMat3RotationX(m, angle); }),
         [&] {
             mxMat4 m;
             return *mxMat4RotationX(&m, angle);
         }()},
        {"y", built([&](mxMat3* m) { mxMat3RotationY(m, angle); }),
         [&] {
             mxMat4 m;
             return *mxMat4RotationY(&m, angle);
         }()},
    };
    for (const Case& c : cases) {
        mxMat3 extracted;
        mxMat4ExtractRotation(&extracted, &c.large);
        expectFloatsNear(c.small.mat, extracted.mat, 9, 0.0f, c.name);
    }
}

TEST(mxMat3Test, RotationEqualsRotationZTheOtherWay) {
    for (float radians : {0.0f, 0.3f, 1.2f, -2.5f}) {
        mxMat3 a, b;
        mxMat3Rotation(&a, radians);
        mxMat3RotationZ(&b, -radians);
        EXPECT_TRUE(mxMat3AreEqual(&a, &b)) << radians;
        // The equality check above accepts a difference of 0.01, too loose to prove the claim, so
        // the elements are compared again within 1e-7.
        expectFloatsNear(a.mat, b.mat, 9, 1e-7f, "angle " + std::to_string(radians));
    }
}

TEST(mxMat3Test, RotationQuaternionWithMissingArgumentIsNull) {
    mxMat3 m;
    // A valid rotation, so the null output is the sole reason for the second call to fail.
    const mxQuaternion q = {0, 0, 0, 1};
    EXPECT_EQ(mxMat3RotationQuaternion(&m, nullptr), nullptr);
    EXPECT_EQ(mxMat3RotationQuaternion(nullptr, &q), nullptr);
}

// The product is a x b, so b acts on a point first. Scaling on the left also scales the offset:
// (1, 2) becomes (2 x 1, 3 x 2) = (2, 6). In the counting square, element 0 is row (1, 4, 7) times
// column (1, 2, 3): 1 + 8 + 21 = 30.
TEST(mxMat3Test, MultiplyMatchesHandComputedProducts) {
    struct Case {
        const char* name;
        mxMat3 a;
        mxMat3 b;
        Elements expected;
    } cases[] = {
        {"translate then scale",
         built([](mxMat3* m) { mxMat3Translation(m, 1, 2); }),
         built([](mxMat3* m) { mxMat3Scaling(m, 2, 3); }),
         {2, 0, 0, 0, 3, 0, 1, 2, 1}},
        {"scale then translate",
         built([](mxMat3* m) { mxMat3Scaling(m, 2, 3); }),
         built([](mxMat3* m) { mxMat3Translation(m, 1, 2); }),
         {2, 0, 0, 0, 3, 0, 2, 6, 1}},
        {"counting squared", make(kCounting), make(kCounting), {30, 36, 42, 66, 81, 96, 102, 126, 150}},
    };
    for (const Case& c : cases) {
        mxMat3 out;
        mxMat3Multiply(&out, &c.a, &c.b);
        expectFloatsNear(out.mat, c.expected.data(), 9, 0.0f, c.name);
        // Output and left input are the same matrix here, so an element must not be overwritten
        // while later sums still need it.
        mxMat3 inPlace = c.a;
        mxMat3Multiply(&inPlace, &inPlace, &c.b);
        expectFloatsNear(inPlace.mat, c.expected.data(), 9, 0.0f, std::string(c.name) + " in place");
    }
}

// The caller hands the determinant to the inverse. For the general matrix it is 2 x 12 + 1 x 1 =
// 25, and element 0 of the inverse is 12 / 25 = 0.48.
TEST(mxMat3Test, DeterminantAdjugateAndInverseMatchHandComputedResults) {
    struct Case {
        const char* name;
        Elements m;
        float determinant;
        Elements inverse;
    } cases[] = {
        {"identity", kIdentity, 1, kIdentity},
        {"scale and translate", {2, 0, 0, 0, 4, 0, 1, 2, 1}, 8, {0.5f, 0, 0, 0, 0.25f, 0, -0.5f, -0.5f, 1}},
        {"general",
         {2, 0, 1, 1, 3, 0, 0, 1, 4},
         25,
         {0.48f, 0.04f, -0.12f, -0.16f, 0.32f, 0.04f, 0.04f, -0.08f, 0.24f}},
    };
    for (const Case& c : cases) {
        mxMat3 m = make(c.m);
        EXPECT_FLOAT_EQ(mxMat3Determinant(&m), c.determinant) << c.name;
        mxMat3 out;
        ASSERT_EQ(mxMat3Inverse(&out, mxMat3Determinant(&m), &m), &out) << c.name;
        expectFloatsNear(out.mat, c.inverse.data(), 9, 1e-6f, c.name);
    }
}

TEST(mxMat3Test, InverseWithZeroDeterminantIsNullAndLeavesOutUntouched) {
    struct Case {
        const char* name;
        Elements m;
    } cases[] = {
        // The caller's determinant decides, even for an invertible matrix.
        {"identity passed 0", kIdentity},
        {"dependent columns", {1, 2, 3, 2, 4, 6, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        mxMat3 m = make(c.m);
        // Prefilled so that a partial write before the null return would be noticed.
        mxMat3 out = make(kCounting);
        EXPECT_EQ(mxMat3Inverse(&out, 0.0f, &m), nullptr) << c.name;
        expectFloatsNear(out.mat, kCounting.data(), 9, 0.0f, c.name);
    }
    // The second column is twice the first, and the products 1 x 4 and 2 x 2 cancel exactly, so
    // the computed determinant is a true 0 and not a small remainder.
    mxMat3 dependent = make({1, 2, 3, 2, 4, 6, 0, 0, 1});
    EXPECT_EQ(mxMat3Determinant(&dependent), 0.0f);
}

TEST(mxMat3Test, ComparisonsAndTranspose) {
    mxMat3 a = make(kCounting);
    // Differs from a by 0.01 in one element, which still counts as equal; the 0.02 of c does not.
    mxMat3 b = make({1.01f, 2, 3, 4, 5, 6, 7, 8, 9});
    mxMat3 c = make({1.02f, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_TRUE(mxMat3AreEqual(&a, &a));
    EXPECT_TRUE(mxMat3AreEqual(&a, &b));
    EXPECT_FALSE(mxMat3AreEqual(&a, &c));

    mxMat3 identity = make(kIdentity);
    EXPECT_TRUE(mxMat3IsIdentity(&identity));
    // Negative zero equals 0 in an ordinary comparison but has another bit pattern, so the
    // rejection shows that bits are compared, not values.
    identity.mat[3] = -0.0f;
    EXPECT_FALSE(mxMat3IsIdentity(&identity));

    mxMat3 out;
    mxMat3Transpose(&out, &a);
    expectFloatsNear(out.mat, {1, 4, 7, 2, 5, 8, 3, 6, 9}, 0.0f, "transpose");
    mxMat3ScalarMultiply(&out, &a, -2);
    expectFloatsNear(out.mat, {-2, -4, -6, -8, -10, -12, -14, -16, -18}, 0.0f, "scalar multiply");
    mxMat3Assign(&out, &a);
    expectFloatsNear(out.mat, kCounting.data(), 9, 0.0f, "assign");
}

TEST(mxMat3Test, RotationToAxisAngleGoesThroughTheQuaternion) {
    // Built from the 4x4 rotation, whose upper left 3x3 the quaternion conversion reads.
    mxMat4 rotation;
    mxMat4RotationX(&rotation, kHalfPi);
    mxMat3 m;
    mxMat4ExtractRotation(&m, &rotation);
    mxVec3 axis;
    float radians = 0;
    EXPECT_EQ(mxMat3RotationToAxisAngle(&axis, &radians, &m), &axis);
    expectFloatsNear(&axis.x, {1, 0, 0}, 1e-6f);
    EXPECT_NEAR(radians, kHalfPi, 1e-6f);
}

TEST(mxMat3Test, TransformsA2DPoint) {
    mxMat3 rotation;
    mxMat3Rotation(&rotation, kHalfPi);
    mxMat3 translation;
    mxMat3Translation(&translation, 10, 20);
    mxMat3 both;
    // The rotation stands on the right and acts first: (1, 2) turns to (-2, 1) and then moves to
    // (8, 21). Swapped factors would move first and give (-22, 11).
    mxMat3Multiply(&both, &translation, &rotation);
    const mxVec2 v = {1, 2};
    mxVec2 out;
    expectFloatsNear(&mxVec2Transform(&out, &v, &rotation)->x, {-2, 1}, 1e-6f, "rotated");
    expectFloatsNear(&mxVec2Transform(&out, &v, &both)->x, {8, 21}, 1e-6f, "rotated then moved");
}
