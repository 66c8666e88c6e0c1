/*
 * Checks quaternion arithmetic, the conversions to and from axes, angles and matrices, and
 * interpolation against values derived by hand. Components are stored as x, y, z, w with the
 * scalar last, and a rotation by an angle holds the sine and cosine of half that angle. Most
 * checks go through one helper that compares the four floats with a tolerance chosen per test.
 * Several tests also fix what degenerate input yields, such as opposite directions or a nearly
 * zero quaternion.
 */
#include "gannet/support/mxQuaternion.h"
#include "gannet/support/mxMat3.h"
#include "gannet/support/mxMat4.h"
#include "gannet/support/mxVec3.h"
#include "support/MathExpect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gannet;
using kmtest::expectFloatsNear;

namespace {

constexpr float kHalfPi = 1.5707963f;
// Sine and cosine of 45 degrees, the half angle of a quarter turn. A turn of 90 degrees about z is
// therefore {0, 0, h, h}.
const float h = std::sqrt(0.5f);

// Reads four floats starting at x, so it depends on x, y, z and w lying next to each other in that
// order.
void expectQuaternionNear(const mxQuaternion& actual, const mxQuaternion& expected, float tolerance,
                          const std::string& label) {
    expectFloatsNear(&actual.x, &expected.x, 4, tolerance, label);
}

// Returns the 3x3 rotation by value, so the caller may overwrite the 4x4 matrix afterwards.
mxMat3 upperLeft(const mxMat4& m) {
    mxMat3 out;
    return *mxMat4ExtractRotation(&out, &m);
}

} // namespace

TEST(mxQuaternionTest, BasicOperationsMatchHandComputedResults) {
    const mxQuaternion a = {1, 2, 3, 4};
    const mxQuaternion b = {-1, 0, 2, 1};
    mxQuaternion out;
    expectQuaternionNear(*mxQuaternionIdentity(&out), {0, 0, 0, 1}, 0.0f, "identity");
    EXPECT_TRUE(mxQuaternionIsIdentity(&out));
    expectQuaternionNear(*mxQuaternionAdd(&out, &a, &b), {0, 2, 5, 5}, 0.0f, "add");
    expectQuaternionNear(*mxQuaternionScale(&out, &a, 2), {2, 4, 6, 8}, 0.0f, "scale");
    expectQuaternionNear(*mxQuaternionConjugate(&out, &a), {-1, -2, -3, 4}, 0.0f, "conjugate");
    expectQuaternionNear(*mxQuaternionAssign(&out, &b), {-1, 0, 2, 1}, 0.0f, "assign");
    // -1 + 0 + 6 + 4 = 9. The squared length below is 1 + 4 + 9 + 16 = 30.
    EXPECT_EQ(mxQuaternionDot(&a, &b), 9.0f);
    EXPECT_EQ(mxQuaternionLengthSq(&a), 30.0f);
    // A 3-4-5 triple keeps the length exact, and dividing by 5 gives 0.6 and 0.8.
    const mxQuaternion c = {0, 3, 0, 4};
    EXPECT_EQ(mxQuaternionLength(&c), 5.0f);
    expectQuaternionNear(*mxQuaternionNormalize(&out, &c), {0, 0.6f, 0, 0.8f}, 1e-7f, "normalize");
}

// No tolerance applies, unlike in mxAlmostEqual. Even {0, 0, 0, -1}, which describes the same
// rotation as the identity, is rejected.
TEST(mxQuaternionTest, IsIdentityIsExact) {
    struct Case {
        mxQuaternion q;
        bool identity;
    } cases[] = {
        {{0, 0, 0, 1}, true},
        {{0, 0, 0, -1}, false},
        {{1e-7f, 0, 0, 1}, false},
        {{0, 0, 0, 0.9999999f}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mxQuaternionIsIdentity(&c.q), c.identity) << c.q.x << " " << c.q.w;
    }
}

TEST(mxQuaternionTest, MultiplyFollowsTheHamiltonProduct) {
    struct Case {
        const char* name;
        mxQuaternion a;
        mxQuaternion b;
        // In the general row, x is 4 x -1 + 1 x 1 + 2 x 2 - 3 x 0 = 1 and w is 4 x 1 - (1 x -1 + 2
        // x 0 + 3 x 2) = -1. The i j and j i rows catch swapped operands, since the product does
        // not commute.
        mxQuaternion expected;
    } cases[] = {
        {"i j = k", {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}},
        {"j i = -k", {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, -1, 0}},
        {"k k = -1", {0, 0, 1, 0}, {0, 0, 1, 0}, {0, 0, 0, -1}},
        {"identity", {0, 0, 0, 1}, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"general", {1, 2, 3, 4}, {-1, 0, 2, 1}, {1, -3, 13, -1}},
    };
    for (const Case& c : cases) {
        mxQuaternion out;
        mxQuaternionMultiply(&out, &c.a, &c.b);
        expectQuaternionNear(out, c.expected, 0.0f, c.name);
        mxQuaternion inPlace = c.a;
        // The output is also the first operand here, so its old components must be read before
        // they are overwritten.
        mxQuaternionMultiply(&inPlace, &inPlace, &c.b);
        expectQuaternionNear(inPlace, c.expected, 0.0f, std::string(c.name) + " in place");
    }
}

TEST(mxQuaternionTest, InverseTimesQuaternionIsTheIdentity) {
    struct Case {
        const char* name;
        mxQuaternion q;
        // The inverse is the conjugate divided by the squared length. For {0, 3, 0, 4} that is {0,
        // -3, 0, 4} / 25 = {0, -0.12, 0, 0.16}; for a unit quaternion it is just the conjugate.
        mxQuaternion expected;
    } cases[] = {
        {"unit", {0, 0, h, h}, {0, 0, -h, h}},
        {"length 2", {0, 0, 0, 2}, {0, 0, 0, 0.5f}},
        {"length 5", {0, 3, 0, 4}, {0, -0.12f, 0, 0.16f}},
    };
    for (const Case& c : cases) {
        mxQuaternion inverse;
        mxQuaternionInverse(&inverse, &c.q);
        expectQuaternionNear(inverse, c.expected, 1e-6f, c.name);
        mxQuaternion product;
        mxQuaternionMultiply(&product, &c.q, &inverse);
        expectQuaternionNear(product, {0, 0, 0, 1}, 1e-6f, std::string(c.name) + " q x inverse");
    }
}

TEST(mxQuaternionTest, InverseOfANearlyZeroQuaternionIsZero) {
    // The length is about 0.014 and its square 0.0002. Such input gives zeros instead of a huge
    // inverse, and the nines in out prove that the zeros were written.
    const mxQuaternion tiny = {0.01f, 0, 0, 0.01f};
    mxQuaternion out = {9, 9, 9, 9};
    mxQuaternionInverse(&out, &tiny);
    expectQuaternionNear(out, {0, 0, 0, 0}, 0.0f, "tiny");
}

TEST(mxQuaternionTest, AxisAndEulerConstructionsMatchHandComputedQuaternions) {
    const mxVec3 z = {0, 0, 1};
    const mxVec3 zTwice = {0, 0, 2};
    struct Case {
        const char* name;
        mxQuaternion actual;
        mxQuaternion expected;
    } cases[] = {
        {"axis z by 90",
         [&] {
             mxQuaternion q;
             return *mxQuaternionRotationAxis(&q, &z, kHalfPi);
         }(),
         {0, 0, h, h}},
        // The axis is used as given.
        {"axis (0, 0, 2) by 90",
         [&] {
             mxQuaternion q;
             // The sine of the half angle multiplies the axis unchanged, so an axis of length 2
             // doubles z to 2 x h while w stays h. Callers who need a unit quaternion must pass a
             // unit axis.
             return *mxQuaternionRotationAxis(&q, &zTwice, kHalfPi);
         }(),
         {0, 0, 2 * h, h}},
        {"yaw pitch roll 0",
         [] {
             mxQuaternion q;
             return *mxQuaternionRotationYawPitchRoll(&q, 0, 0, 0);
         }(),
         {0, 0, 0, 1}},
        {"yaw 90 turns about y",
         [] {
             mxQuaternion q;
             // These angles are in degrees, while the axis construction above takes radians.
             return *mxQuaternionRotationYawPitchRoll(&q, 90, 0, 0);
         }(),
         {0, h, 0, h}},
        {"pitch 90 turns about x",
         [] {
             mxQuaternion q;
             return *mxQuaternionRotationYawPitchRoll(&q, 0, 90, 0);
         }(),
         {h, 0, 0, h}},
        {"roll 90 turns about z",
         [] {
             mxQuaternion q;
             return *mxQuaternionRotationYawPitchRoll(&q, 0, 0, 90);
         }(),
         {0, 0, h, h}},
    };
    for (const Case& c : cases) {
        // A short degree factor of 0.017453 turns 90 degrees into 1.57077, about 2.6e-5 below
        // kHalfPi. Halving the angle leaves an error near 1e-5 in each component, which the
        // tolerance of 2e-5 allows.
        expectQuaternionNear(c.actual, c.expected, 2e-5f, c.name);
    }
}

TEST(mxQuaternionTest, RotationMatrixCoversEveryBranch) {
    // The rows reuse this matrix. That works because list elements are initialized in order and
    // upperLeft copies the result before the next row overwrites it.
    mxMat4 rotation;
    struct Case {
        const char* name;
        mxMat3 m;
        // Half turns reach the branches for a trace that is not positive. Turning x by 180 gives
        // the diagonal 1, -1, -1, so the trace is -1 and x is the largest entry; a quarter turn
        // about z still has trace 1.
        mxQuaternion expected;
    } cases[] = {
        {"identity (positive trace)", upperLeft(*mxMat4Identity(&rotation)), {0, 0, 0, 1}},
        {"z by 90 (positive trace)", upperLeft(*mxMat4RotationZ(&rotation, kHalfPi)), {0, 0, h, h}},
        {"x by 180 (x largest)", upperLeft(*mxMat4RotationX(&rotation, 2 * kHalfPi)), {1, 0, 0, 0}},
        {"y by 180 (y largest)", upperLeft(*mxMat4RotationY(&rotation, 2 * kHalfPi)), {0, 1, 0, 0}},
        {"z by 180 (z largest)", upperLeft(*mxMat4RotationZ(&rotation, 2 * kHalfPi)), {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        mxQuaternion q;
        EXPECT_EQ(mxQuaternionRotationMatrix(&q, &c.m), &q) << c.name;
        expectQuaternionNear(q, c.expected, 1e-6f, c.name);
    }
}

TEST(mxQuaternionTest, RotationMatrixRoundTripsThroughThe4x4Rotation) {
    mxQuaternion q = {0.1f, -0.5f, 0.3f, 0.8f};
    // Only a unit quaternion can come back unchanged. As q and -q give the same matrix, the sign
    // matters too: w is positive here, and the matrix has a positive trace, so the result can be
    // compared directly.
    mxQuaternionNormalize(&q, &q);
    mxMat4 m;
    mxMat4RotationQuaternion(&m, &q);
    mxMat3 r = upperLeft(m);
    mxQuaternion back;
    mxQuaternionRotationMatrix(&back, &r);
    expectQuaternionNear(back, q, 1e-6f, "round trip");
}

TEST(mxQuaternionTest, RotationMatrixWithMissingMatrixIsNull) {
    mxQuaternion q = {1, 2, 3, 4};
    EXPECT_EQ(mxQuaternionRotationMatrix(&q, nullptr), nullptr);
    expectQuaternionNear(q, {1, 2, 3, 4}, 0.0f, "untouched");
}

TEST(mxQuaternionTest, SlerpFollowsTheGreatArc) {
    const mxQuaternion identity = {0, 0, 0, 1};
    const mxQuaternion zQuarter = {0, 0, h, h};
    struct Case {
        float t;
        mxQuaternion expected;
    } cases[] = {
        {0.0f, identity},
        {0.5f, {0, 0, 0.38268343f, 0.92387953f}},
        {1.0f, zQuarter},
    };
    for (const Case& c : cases) {
        mxQuaternion out;
        mxQuaternionSlerp(&out, &identity, &zQuarter, c.t);
        expectQuaternionNear(out, c.expected, 1e-6f, "t " + std::to_string(c.t));
    }
}

TEST(mxQuaternionTest, SlerpOfEqualOrParallelQuaternionsGivesTheFirst) {
    const mxQuaternion q = {0.1f, 0.2f, 0.3f, 0.9273618f};
    mxQuaternion out;
    mxQuaternionSlerp(&out, &q, &q, 0.3f);
    // Exact comparison is intended: equal inputs must return the first quaternion itself, not a
    // blend with rounding error.
    EXPECT_EQ(out.x, q.x);
    EXPECT_EQ(out.y, q.y);
    EXPECT_EQ(out.z, q.z);
    EXPECT_EQ(out.w, q.w);

    // Distinct, but so close that their dot product rounds to 1: the weights would be 0 / 0.
    const mxQuaternion a = {0, 0, 0, 1};
    const mxQuaternion b = {0, 0, 1e-4f, 1};
    // Guards the premise of this case. If the dot product fell below 1, the call would no longer
    // exercise the early return.
    ASSERT_GE(mxQuaternionDot(&a, &b), 1.0f);
    mxQuaternionSlerp(&out, &a, &b, 0.5f);
    expectQuaternionNear(out, a, 0.0f, "nearly equal");
}

TEST(mxQuaternionTest, SlerpOfOppositeQuaternionsIsNotFinite) {
    // Without a flip to the shorter arc there is no great arc between q and -q.
    const mxQuaternion q = {0, 0, 0, 1};
    const mxQuaternion opposite = {0, 0, 0, -1};
    mxQuaternion out;
    mxQuaternionSlerp(&out, &q, &opposite, 0.5f);
    EXPECT_FALSE(std::isfinite(out.w));
}

TEST(mxQuaternionTest, ToAxisAngleMatchesHandComputedResults) {
    struct Case {
        const char* name;
        mxQuaternion q;
        // The identity has no axis of its own, so z is reported with angle 0. For {0, -1, 0, 0}, w
        // is 0, which gives a half turn, and the axis keeps its minus sign.
        mxVec3 axis;
        float radians;
    } cases[] = {
        {"identity", {0, 0, 0, 1}, {0, 0, 1}, 0},
        {"z by 90", {0, 0, h, h}, {0, 0, 1}, kHalfPi},
        {"x by 90", {h, 0, 0, h}, {1, 0, 0}, kHalfPi},
        {"minus y by 180", {0, -1, 0, 0}, {0, -1, 0}, 2 * kHalfPi},
    };
    for (const Case& c : cases) {
        mxVec3 axis = {9, 9, 9};
        float radians = 9;
        mxQuaternionToAxisAngle(&c.q, &axis, &radians);
        expectFloatsNear(&axis.x, &c.axis.x, 3, 1e-6f, c.name);
        EXPECT_NEAR(radians, c.radians, 1e-6f) << c.name;
    }
}

TEST(mxQuaternionTest, RotationBetweenVectorsMatchesHandComputedQuaternions) {
    // cos(mxPI / 2) with the short pi.
    const float halfTurnW = 3.1391647e-7f;
    struct Case {
        const char* name;
        // Inputs need not be unit length: {0, 3, 0} counts as plain y. The fallback is the turning
        // axis for opposite vectors, and a zero fallback means that an axis must be found. The
        // expected signs agree with x cross y = z for a start along y, and with y cross x = -z for
        // a start along x, where crossing with x would give zero.
        mxVec3 from, to, fallback;
        mxQuaternion expected;
    } cases[] = {
        {"same direction", {1, 0, 0}, {2, 0, 0}, {0, 0, 0}, {0, 0, 0, 1}},
        {"x to y", {1, 0, 0}, {0, 3, 0}, {0, 0, 0}, {0, 0, h, h}},
        {"opposite, fallback axis", {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 1, halfTurnW}},
        {"opposite along x, zero fallback", {1, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {0, 0, -1, halfTurnW}},
        {"opposite along y, zero fallback", {0, 1, 0}, {0, -1, 0}, {0, 0, 0}, {0, 0, 1, halfTurnW}},
    };
    for (const Case& c : cases) {
        mxQuaternion out;
        EXPECT_EQ(mxQuaternionRotationBetweenVec3(&out, &c.from, &c.to, &c.fallback), &out);
        expectQuaternionNear(out, c.expected, 1e-6f, c.name);
        // The 1e-6 tolerance above would accept 0 for a w of 3.1e-7, so half turns get a tighter
        // check that notices a change in the pi used.
        if (c.expected.w < 1e-6f) {
            EXPECT_NEAR(out.w, c.expected.w, 1e-9f) << c.name << ": w of the half turn";
        }
    }
}

TEST(mxQuaternionTest, MultiplyVec3RotatesTheVector) {
    struct Case {
        const char* name;
        mxQuaternion q;
        mxVec3 v;
        mxVec3 expected;
    } cases[] = {
        {"z by 90", {0, 0, h, h}, {1, 0, 0}, {0, 1, 0}},
        {"x by 90", {h, 0, 0, h}, {0, 1, 0}, {0, 0, 1}},
        {"identity", {0, 0, 0, 1}, {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        mxVec3 out;
        EXPECT_EQ(mxQuaternionMultiplyVec3(&out, &c.q, &c.v), &out);
        expectFloatsNear(&out.x, &c.expected.x, 3, 1e-6f, c.name);
    }
}
