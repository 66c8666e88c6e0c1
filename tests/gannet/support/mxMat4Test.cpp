/*
 * Checks the 4x4 matrix functions: products, inverses, comparisons, the rotation, projection and
 * view builders, and the readers that take axes, angles and clipping planes back out. Elements are
 * stored column by column, so elements 12 to 14 hold the translation, and a product a x b applies
 * b to a vertex first. Many tests walk a table of hand-computed matrices. Outputs are often
 * prefilled with 1 to 16, so that elements left unwritten, or written although the call reports
 * failure, stand out.
 */
#include "gannet/support/mxMat4.h"
#include "gannet/support/mxMat3.h"
#include "gannet/support/mxPlane.h"
#include "gannet/support/mxQuaternion.h"
#include "gannet/support/mxVec3.h"
#include "support/MathExpect.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

using namespace gannet;
using kmtest::expectFloatsNear;

namespace {

using Elements = std::array<float, 16>;

// A float close to half of pi; its cosine is a tiny non-zero value, so expected zeros are compared
// with a tolerance.
constexpr float kHalfPi = 1.5707963f;
const Elements kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// 1 to 16 in memory order, so that row i, column j holds 1 + i + 4j.
const Elements kCounting = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// Takes the sixteen values in memory order. Read in groups of four, a list in the tables below
// gives the columns of the matrix, not its rows.
mxMat4 make(const Elements& elements) {
    mxMat4 m;
    return *mxMat4Fill(&m, elements.data());
}

// Runs a builder on a fresh matrix and returns the matrix, so that tables can hold built values.
template <typename Builder> mxMat4 built(Builder builder) {
    mxMat4 m = make(kCounting);
    builder(&m);
    return m;
}

// The arguments are captured by reference, which works because the builder runs before this
// function returns.
mxMat4 translation(float x, float y, float z) {
    return built([&](mxMat4* m) { mxMat4Translation(m, x, y, z); });
}

mxMat4 scaling(float x, float y, float z) {
    return built([&](mxMat4* m) { mxMat4Scaling(m, x, y, z); });
}

} // namespace

// Small whole numbers multiply and add exactly in float, hence tolerance 0. Element 0 of the
// counting square is row (1, 5, 9, 13) times column (1, 2, 3, 4): 1 + 10 + 27 + 52 = 90. The two
// mixed rows fix the order: scaling on the left turns the offset (1, 2, 3) into (2, 6, 12), on the
// right it leaves it alone.
TEST(mxMat4Test, MultiplyMatchesHandComputedProducts) {
    struct Case {
        const char* name;
        mxMat4 a;
        mxMat4 b;
        Elements expected;
    } cases[] = {
        {"identity x counting", make(kIdentity), make(kCounting), kCounting},
        {"counting x identity", make(kCounting), make(kIdentity), kCounting},
        {"translate then scale",
         translation(1, 2, 3),
         scaling(2, 3, 4),
         {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1}},
        {"scale then translate",
         scaling(2, 3, 4),
         translation(1, 2, 3),
         {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 2, 6, 12, 1}},
        {"counting squared",
         make(kCounting),
         make(kCounting),
         {90, 100, 110, 120, 202, 228, 254, 280, 314, 356, 398, 440, 426, 484, 542, 600}},
    };
    for (const Case& c : cases) {
        mxMat4 out;
        EXPECT_EQ(mxMat4Multiply(&out, &c.a, &c.b), &out);
        expectFloatsNear(out.mat, c.expected.data(), 16, 0.0f, c.name);
    }
}

// Output and input may share storage, so the function must not lose values it still needs. Writing
// sums straight into a would change elements that later sums read.
TEST(mxMat4Test, MultiplyMayWriteIntoEitherInput) {
    const Elements expected = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1};
    mxMat4 a = translation(1, 2, 3);
    mxMat4 b = scaling(2, 3, 4);
    mxMat4Multiply(&a, &a, &b);
    expectFloatsNear(a.mat, expected.data(), 16, 0.0f, "into a");

    // The first product overwrote a, so it is built again before b serves as the output.
    a = translation(1, 2, 3);
    mxMat4Multiply(&b, &a, &b);
    expectFloatsNear(b.mat, expected.data(), 16, 0.0f, "into b");

    mxMat4 c = make(kCounting);
    // Here all three arguments are one matrix, yet the result must equal the square computed into
    // a separate output above.
    mxMat4Multiply(&c, &c, &c);
    expectFloatsNear(c.mat, {90, 100, 110, 120, 202, 228, 254, 280, 314, 356, 398, 440, 426, 484, 542, 600},
                     0.0f, "square in place");
}

// The swap row maps (x, y, z) to (2y + 1, x + 2, 4z + 3). Undoing that gives x = y' - 2, y = (x' -
// 1) / 2 and z = (z' - 3) / 4, which is where the expected offsets -2, -0.5 and -0.75 come from.
TEST(mxMat4Test, InverseMatchesHandComputedInverses) {
    struct Case {
        const char* name;
        mxMat4 in;
        Elements expected;
    } cases[] = {
        {"identity", make(kIdentity), kIdentity},
        {"translation (3, 4, 5)", translation(3, 4, 5), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -3, -4, -5, 1}},
        {"scaling", scaling(2, 4, 8), {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, 0, 0, 0, 1}},
        // A zero diagonal: the pivots are found off the diagonal and the column swaps must be undone.
        {"swap x and y plus translation",
         make({0, 1, 0, 0, 2, 0, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1}),
         {0, 0.5f, 0, 0, 1, 0, 0, 0, 0, 0, 0.25f, 0, -2, -0.5f, -0.75f, 1}},
        {"tridiagonal",
         make({2, 1, 0, 0, 1, 2, 1, 0, 0, 1, 2, 1, 0, 0, 1, 2}),
         {0.8f, -0.6f, 0.4f, -0.2f, -0.6f, 1.2f, -0.8f, 0.4f, 0.4f, -0.8f, 1.2f, -0.6f, -0.2f, 0.4f, -0.6f,
          0.8f}},
    };
    for (const Case& c : cases) {
        mxMat4 out;
        // Stops here on null, since out would still be uninitialised and the comparisons below
        // would read it.
        ASSERT_EQ(mxMat4Inverse(&out, &c.in), &out) << c.name;
        expectFloatsNear(out.mat, c.expected.data(), 16, 1e-6f, c.name);
        mxMat4 product;
        // Multiplying back checks the inverse without relying on the hand-written values.
        mxMat4Multiply(&product, &c.in, &out);
        expectFloatsNear(product.mat, kIdentity.data(), 16, 1e-6f, std::string(c.name) + " x inverse");
    }
}

TEST(mxMat4Test, InverseMayWriteIntoItsInput) {
    mxMat4 m = translation(3, 4, 5);
    // Inverting in place must give the same values as the translation row above, which uses a
    // separate output.
    mxMat4Inverse(&m, &m);
    expectFloatsNear(m.mat, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -3, -4, -5, 1}, 0.0f);
}

// Null is how a caller learns that there is no inverse. The zero column fills elements 4 to 7 and
// the zero row elements 0, 4, 8 and 12, so a lack of pivots is tried in both directions.
TEST(mxMat4Test, InverseOfSingularMatrixIsNullAndLeavesOutUntouched) {
    struct Case {
        const char* name;
        Elements in;
    } cases[] = {
        {"zero column", {1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 9, 1, 2, 3}},
        {"zero row", {0, 1, 2, 3, 0, 5, 6, 7, 0, 9, 1, 2, 0, 4, 5, 6}},
        {"all zero", {}},
    };
    for (const Case& c : cases) {
        mxMat4 in = make(c.in);
        // Holds known values, because the lack of a pivot may be found midway and a write made
        // before that point would show.
        mxMat4 out = make(kCounting);
        EXPECT_EQ(mxMat4Inverse(&out, &in), nullptr) << c.name;
        expectFloatsNear(out.mat, kCounting.data(), 16, 0.0f, c.name);
    }
}

TEST(mxMat4Test, InverseOfNotANumberMatrixStaysInsideTheMatrix) {
    mxMat4 in;
    for (float& value : in.mat) {
        // Ordered comparisons with NaN are false, so a search that keeps whatever is larger than
        // the best so far may never pick a candidate.
        value = std::numeric_limits<float>::quiet_NaN();
    }
    mxMat4 out = make(kCounting);
    // No pivot compares as largest; the search must still choose a slot of the matrix (ASan watches).
    mxMat4* result = mxMat4Inverse(&out, &in);
    // Both a null result and a NaN one are accepted; the point of the test is that the call stays
    // within bounds.
    if (result) {
        EXPECT_TRUE(std::isnan(out.mat[0]));
    }
}

// The limit itself is excluded: 1.015625 is exactly 1 + 1/64 in float and counts as different,
// while the gap of 0.015 between -5 and -5.015 passes. Rows on either side of 1 show that the sign
// of the gap does not matter.
TEST(mxMat4Test, AreEqualAllowsLessThanOneSixtyFourthPerElement) {
    struct Case {
        float a;
        float b;
        bool equal;
    } cases[] = {
        {1.0f, 1.0f, true},   {1.0f, 1.01f, true},      {1.0f, 1.02f, false},   {1.0f, 0.99f, true},
        {1.0f, 0.98f, false}, {1.0f, 1.015625f, false}, {-5.0f, -5.015f, true}, {0.0f, -0.0f, true},
    };
    for (const Case& c : cases) {
        mxMat4 a = make(kIdentity);
        mxMat4 b = make(kIdentity);
        // Just one element differs, so the outcome hangs on that pair alone. Element 13 lies in
        // the last column, which a check that stopped early would miss.
        a.mat[13] = c.a;
        b.mat[13] = c.b;
        EXPECT_EQ(mxMat4AreEqual(&a, &b), c.equal) << c.a << " vs " << c.b;
    }
}

TEST(mxMat4Test, IsIdentityComparesBytesExactly) {
    mxMat4 m;
    EXPECT_TRUE(mxMat4IsIdentity(mxMat4Identity(&m)));
    // Negative zero differs from 0 in its sign bit, so a byte comparison rejects it, while
    // mxMat4AreEqual accepts the pair.
    m.mat[4] = -0.0f;
    EXPECT_FALSE(mxMat4IsIdentity(&m));
    mxMat4Identity(&m);
    // The next float above 1, so even the smallest step upwards is enough to be rejected.
    m.mat[0] = 1.0000001f;
    EXPECT_FALSE(mxMat4IsIdentity(&m));
    // Starts from other values, so that the identity can come from the assignment alone.
    mxMat4 copy = make(kCounting);
    mxMat4Assign(&copy, mxMat4Identity(&m));
    EXPECT_TRUE(mxMat4IsIdentity(&copy));
}

TEST(mxMat4Test, TransposeSwapsRowsAndColumns) {
    mxMat4 in = make(kCounting);
    mxMat4 out;
    // Element 1 (row 1, column 0) trades places with element 4 (row 0, column 1), so the 5 comes
    // second in the result.
    mxMat4Transpose(&out, &in);
    expectFloatsNear(out.mat, {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}, 0.0f);
}

// Both helpers start from the 1 to 16 matrix, so an element left unwritten would keep its old
// number.
TEST(mxMat4Test, TranslationAndScalingOverwriteEveryElement) {
    expectFloatsNear(translation(3, 4, 5).mat, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1}, 0.0f,
                     "translation");
    expectFloatsNear(scaling(2, 3, 4).mat, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}, 0.0f, "scaling");
}

// The x, y and z builders turn counter-clockwise: z by 90 takes the x axis to +y, as its first
// column (0, 1, 0) shows. The diagonal axis normalises to (0.7071, 0.7071, 0); a half turn about
// it gives 2 x 0.5 - 1 = 0 on the diagonal and 2 x 0.5 = 1 beside it, so x and y swap and z
// changes sign.
TEST(mxMat4Test, RotationsMatchHandComputedMatrices) {
    const mxVec3 zTwice = {0, 0, 2};
    const mxVec3 diagonal = {2, 2, 0};
    struct Case {
        const char* name;
        mxMat4 result;
        Elements expected;
    } cases[] = {
        {"x by 90",
         built([](mxMat4* m) { mxMat4RotationX(m, kHalfPi); }),
         {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}},
        {"y by 90",
         built([](mxMat4* m) { mxMat4RotationY(m, kHalfPi); }),
         {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
        {"z by 90",
         built([](mxMat4* m) { mxMat4RotationZ(m, kHalfPi); }),
         {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        // The axis is normalised, so a long z axis gives the plain z rotation.
        {"axis (0, 0, 2) by 90",
         built([&](mxMat4* m) { mxMat4RotationAxisAngle(m, &zTwice, kHalfPi); }),
         {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"axis (2, 2, 0) by 180",
         built([&](mxMat4* m) { mxMat4RotationAxisAngle(m, &diagonal, 2 * kHalfPi); }),
         {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}},
        // Pitch, yaw and roll alone give the x, y and z rotations by the negated angle.
        {"pitch 90",
         built([](mxMat4* m) { mxMat4RotationPitchYawRoll(m, kHalfPi, 0, 0); }),
         {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1}},
        {"yaw 90",
         built([](mxMat4* m) { mxMat4RotationPitchYawRoll(m, 0, kHalfPi, 0); }),
         {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1}},
        {"roll 90",
         built([](mxMat4* m) { mxMat4RotationPitchYawRoll(m, 0, 0, kHalfPi); }),
         {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"pitch yaw roll 0", built([](mxMat4* m) { mxMat4RotationPitchYawRoll(m, 0, 0, 0); }), kIdentity},
    };
    for (const Case& c : cases) {
        expectFloatsNear(c.result.mat, c.expected.data(), 16, 1e-6f, c.name);
    }
}

// Single angles cannot show the order in which the three turns combine. The product is x times y
// times z, so a vertex gets roll first, then yaw, then pitch; three different angles make a
// swapped order visible.
TEST(mxMat4Test, PitchYawRollComposesTheNegatedAxisRotations) {
    const float pitch = 0.3f, yaw = 0.5f, roll = 0.7f;
    mxMat4 x, y, z, expected;
    mxMat4RotationX(&x, -pitch);
    mxMat4RotationY(&y, -yaw);
    mxMat4RotationZ(&z, -roll);
    mxMat4Multiply(&expected, &x, &y);
    // The running product is both input and output, which the multiply allows.
    mxMat4Multiply(&expected, &expected, &z);
    mxMat4 actual;
    mxMat4RotationPitchYawRoll(&actual, pitch, yaw, roll);
    expectFloatsNear(actual.mat, expected.mat, 16, 1e-6f);
}

// Quaternions hold (x, y, z, w) with the sine and cosine of half the angle. By 90 degrees about z
// that is h = 0.7071 twice, so 1 - 2 x h x h = 0 and 2 x h x h = 1. By 180 degrees the cosine part
// is 0 and the axis part 1.
TEST(mxMat4Test, QuaternionRotationMatchesHandComputedMatrices) {
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* name;
        mxQuaternion q;
        Elements expected;
    } cases[] = {
        {"identity", {0, 0, 0, 1}, kIdentity},
        {"z by 90", {0, 0, h, h}, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"x by 90", {h, 0, 0, h}, {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}},
        {"x by 180", {1, 0, 0, 0}, {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        // The prefilled values check that the fourth row and column are written as well.
        mxMat4 out = make(kCounting);
        mxMat4RotationQuaternion(&out, &c.q);
        expectFloatsNear(out.mat, c.expected.data(), 16, 1e-6f, c.name);
    }
}

// For near 1 and far 3, element 10 is -(3 + 1) / (3 - 1) = -2 and element 14 is -2 x 3 x 1 / (3 -
// 1) = -3; the aspect of 2 halves element 0. Off centre, x from 10 to 20 gives a scale of 2 / 10 =
// 0.2 and an offset of -(20 + 10) / 10 = -3. An ASSERT inside a lambda leaves just that lambda, so
// after a null result the row would keep its filler and fail again below.
TEST(mxMat4Test, PerspectiveAndOrthographicMatchHandComputedMatrices) {
    struct Case {
        const char* name;
        mxMat4 result;
        Elements expected;
    } cases[] = {
        // The degree factor 0.017453 makes cot(45 degrees) 1.0000263, not 1.
        {"perspective 90, aspect 2, 1 to 3",
         built([](mxMat4* m) { ASSERT_NE(mxMat4PerspectiveProjection(m, 90, 2, 1, 3), nullptr); }),
         {0.5000132f, 0, 0, 0, 0, 1.0000263f, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0}},
        {"perspective 60, aspect 1, 0.1 to 100",
         built([](mxMat4* m) { ASSERT_NE(mxMat4PerspectiveProjection(m, 60, 1, 0.1f, 100), nullptr); }),
         {1.7320861f, 0, 0, 0, 0, 1.7320861f, 0, 0, 0, 0, -1.002002f, -1, 0, 0, -0.2002002f, 0}},
        {"orthographic 480 x 320, depth 1024",
         built([](mxMat4* m) { mxMat4OrthographicProjection(m, 0, 480, 0, 320, -1024, 1024); }),
         {2.0f / 480, 0, 0, 0, 0, 2.0f / 320, 0, 0, 0, 0, -1.0f / 1024, 0, -1, -1, 0, 1}},
        {"orthographic off centre",
         built([](mxMat4* m) { mxMat4OrthographicProjection(m, 10, 20, -4, 0, 1, 5); }),
         {0.2f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, -0.5f, 0, -3, 1, -1.5f, 1}},
    };
    for (const Case& c : cases) {
        // The tolerance is well below the 2.6e-5 that the rounded degree factor adds, so a more
        // exact factor would fail here.
        expectFloatsNear(c.result.mat, c.expected.data(), 16, 2e-6f, c.name);
    }
}

// The rows bring one divisor of the projection to zero in turn: the depth range, the sine of half
// the angle, the aspect. The function must refuse before it writes.
TEST(mxMat4Test, PerspectiveWithDegenerateInputIsNullAndLeavesOutUntouched) {
    struct Case {
        const char* name;
        float fovY, aspect, zNear, zFar;
    } cases[] = {
        {"zNear equals zFar", 60, 1.5f, 10, 10},
        {"zero field of view", 0, 1.5f, 1, 10},
        {"zero aspect", 60, 0, 1, 10},
    };
    for (const Case& c : cases) {
        mxMat4 out = make(kCounting);
        EXPECT_EQ(mxMat4PerspectiveProjection(&out, c.fovY, c.aspect, c.zNear, c.zFar), nullptr) << c.name;
        expectFloatsNear(out.mat, kCounting.data(), 16, 0.0f, c.name);
    }
}

// From +x, world x becomes view z with an offset of -5: the eye at 5 maps to 0 and the centre at 0
// to -5. The long up vector must give the same matrix as the unit one, since its length carries no
// meaning.
TEST(mxMat4Test, LookAtMatchesHandComputedViews) {
    struct Case {
        const char* name;
        mxVec3 eye, center, up;
        Elements expected;
    } cases[] = {
        {"from +z", {0, 0, 5}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1}},
        {"long up vector",
         {0, 0, 5},
         {0, 0, 0},
         {0, 2, 0},
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1}},
        {"from +x", {5, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, -5, 1}},
        {"off-origin centre",
         {1, 2, 8},
         {1, 2, 3},
         {0, 1, 0},
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -8, 1}},
    };
    for (const Case& c : cases) {
        mxMat4 out = make(kCounting);
        EXPECT_EQ(mxMat4LookAt(&out, &c.eye, &c.center, &c.up), &out);
        expectFloatsNear(out.mat, c.expected.data(), 16, 1e-6f, c.name);
        // The eye lands on the origin and the centre straight ahead on -z.
        mxVec3 eyeSeen, centerSeen;
        mxVec3Transform(&eyeSeen, &c.eye, &out);
        mxVec3Transform(&centerSeen, &c.center, &out);
        // A length near 0 means that all three coordinates of the eye have to vanish.
        EXPECT_NEAR(mxVec3Length(&eyeSeen), 0.0f, 1e-5f) << c.name;
        EXPECT_NEAR(centerSeen.x, 0.0f, 1e-5f) << c.name;
        EXPECT_NEAR(centerSeen.y, 0.0f, 1e-5f) << c.name;
        EXPECT_LT(centerSeen.z, 0.0f) << c.name;
    }
}

// The first three columns have lengths 2, 3 and 4, so a missing division would show. Forward is
// the third column without a change of sign, (0, -4, 0) / 4 = (0, -1, 0), and the translation (7,
// 8, 9) must not enter.
TEST(mxMat4Test, DirectionVectorsAreNormalisedColumns) {
    mxMat4 m = make({2, 0, 0, 0, 0, 0, 3, 0, 0, -4, 0, 0, 7, 8, 9, 1});
    mxVec3 v;
    mxMat4GetRightVec3(&v, &m);
    expectFloatsNear(&v.x, {1, 0, 0}, 0.0f, "right");
    mxMat4GetUpVec3(&v, &m);
    expectFloatsNear(&v.x, {0, 0, 1}, 0.0f, "up");
    mxMat4GetForwardVec3(&v, &m);
    expectFloatsNear(&v.x, {0, -1, 0}, 0.0f, "forward");
}

TEST(mxMat4Test, RotationTranslationAndExtractRotationUseTheUpperLeft3x3) {
    // Nine different numbers and not a real rotation, so that a transposed or shifted copy cannot
    // pass.
    const float rotationValues[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    mxMat3 rotation;
    mxMat3Fill(&rotation, rotationValues);
    const mxVec3 offset = {10, 11, 12};
    // The filler makes the test notice if elements 3, 7, 11 and 15 are not set to 0, 0, 0 and 1.
    mxMat4 m = make(kCounting);
    mxMat4RotationTranslation(&m, &rotation, &offset);
    expectFloatsNear(m.mat, {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1}, 0.0f, "combined");

    mxMat3 extracted;
    mxMat4ExtractRotation(&extracted, &m);
    expectFloatsNear(extracted.mat, rotationValues, 9, 0.0f, "extracted");
}

// The identity turns about no particular axis, so its row fixes the answer for that case: the z
// axis with angle 0.
TEST(mxMat4Test, RotationToAxisAngleRecoversAxisAndAngle) {
    const float third = 1.0471976f;
    struct Case {
        const char* name;
        mxMat4 m;
        mxVec3 axis;
        float radians;
    } cases[] = {
        {"z by 90", built([](mxMat4* m) { mxMat4RotationZ(m, kHalfPi); }), {0, 0, 1}, kHalfPi},
        {"x by 60", built([&](mxMat4* m) { mxMat4RotationX(m, third); }), {1, 0, 0}, third},
        {"y by 60", built([&](mxMat4* m) { mxMat4RotationY(m, third); }), {0, 1, 0}, third},
        {"identity", make(kIdentity), {0, 0, 1}, 0},
    };
    for (const Case& c : cases) {
        mxVec3 axis;
        // No expected angle is negative, so -1 would reveal an angle that was never written.
        float radians = -1;
        EXPECT_EQ(mxMat4RotationToAxisAngle(&axis, &radians, &c.m), &axis);
        // Passes the address of x and a count of 3, which relies on x, y and z lying next to one
        // another in the struct.
        expectFloatsNear(&axis.x, &c.axis.x, 3, 1e-5f, c.name);
        EXPECT_NEAR(radians, c.radians, 1e-5f) << c.name;
    }
}

// Inside the box, a x + b y + c z + d is at least 0; for the left plane that is x + 2 >= 0. The x
// scale is 2 / 4 = 0.5, so the last matrix row plus the first is (0.5, 0, 0, 1), and dividing by
// 0.5 gives (1, 0, 0, 2). The view looks along -z, so a near distance of -1 lies at z = 1 and its
// plane is -z + 1 >= 0.
TEST(mxMat4Test, ExtractPlaneGivesNormalisedFrustumPlanes) {
    // Orthographic x from -2 to 2, y and z from -1 to 1: each plane faces into the box.
    mxMat4 projection;
    mxMat4OrthographicProjection(&projection, -2, 2, -1, 1, -1, 1);
    struct Case {
        int index;
        mxPlane expected;
    } cases[] = {
        {KM_PLANE_LEFT, {1, 0, 0, 2}}, {KM_PLANE_RIGHT, {-1, 0, 0, 2}}, {KM_PLANE_BOTTOM, {0, 1, 0, 1}},
        {KM_PLANE_TOP, {0, -1, 0, 1}}, {KM_PLANE_NEAR, {0, 0, -1, 1}},  {KM_PLANE_FAR, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        // Nines match none of the expected planes, so a plane left unwritten fails the comparison.
        mxPlane plane = {9, 9, 9, 9};
        EXPECT_EQ(mxMat4ExtractPlane(&plane, &projection, c.index), &plane);
        expectFloatsNear(&plane.a, &c.expected.a, 4, 1e-6f, "plane " + std::to_string(c.index));
    }
}

TEST(mxMat4Test, ExtractPlaneWithUnknownIndexOnlyNormalisesThePlane) {
    mxMat4 m = make(kCounting);
    // Normalising divides all four numbers by the length of the normal: (0, 0, 2) has length 2, so
    // the 4 becomes 2 as well. The matrix values leave no trace in the result.
    mxPlane plane = {0, 0, 2, 4};
    mxMat4ExtractPlane(&plane, &m, 6);
    expectFloatsNear(&plane.a, {0, 0, 1, 2}, 0.0f);
}
