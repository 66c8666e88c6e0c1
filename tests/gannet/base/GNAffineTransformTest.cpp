/*
 * Checks the affine transform functions by applying transforms to points, sizes and rectangles and
 * comparing the results with values worked out by hand. The first test fixes how a point is
 * mapped, and the later ones build on that mapping to settle the order in which joined transforms
 * act, the box around a turned rectangle and the inverse. Results that pass through sine, cosine
 * or division are compared with a tolerance, while equality is tested down to one float step.
 */
#include "gannet/base/GNAffineTransform.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gannet;

namespace {

const float kPi = 3.14159265358979f;

// The translation gets a tolerance ten times wider than the matrix part, because it holds larger
// values and float rounding error grows with them.
void expectTransformNear(const GNAffineTransform& t, const GNAffineTransform& expected) {
    EXPECT_NEAR(t.a, expected.a, 1e-6);
    EXPECT_NEAR(t.b, expected.b, 1e-6);
    EXPECT_NEAR(t.c, expected.c, 1e-6);
    EXPECT_NEAR(t.d, expected.d, 1e-6);
    EXPECT_NEAR(t.tx, expected.tx, 1e-5);
    EXPECT_NEAR(t.ty, expected.ty, 1e-5);
}

} // namespace

TEST(GNAffineTransformTest, ApplyToPointAndSize) {
    // A point maps to x' = a*x + c*y + tx and y' = b*x + d*y + ty, so (10, 100) becomes (315,
    // 426).
    GNAffineTransform t = GNAffineTransformMake(1, 2, 3, 4, 5, 6);
    GNPoint point = GNPointApplyAffineTransform(GNPoint(10, 100), t);
    EXPECT_FLOAT_EQ(point.x, 1 * 10 + 3 * 100 + 5);
    EXPECT_FLOAT_EQ(point.y, 2 * 10 + 4 * 100 + 6);
    // A size has no position, so the translation does not apply.
    GNSize size = GNSizeApplyAffineTransform(GNSize(10, 100), t);
    EXPECT_FLOAT_EQ(size.width, 310);
    EXPECT_FLOAT_EQ(size.height, 420);
    EXPECT_TRUE(
        GNAffineTransformEqualToTransform(GNAffineTransformMakeIdentity(), GNAffineTransformIdentity));
}

TEST(GNAffineTransformTest, ConcatAppliesFirstThenSecond) {
    GNAffineTransform translate = GNAffineTransformTranslate(GNAffineTransformIdentity, 10, 0);
    GNAffineTransform scale = GNAffineTransformScale(GNAffineTransformIdentity, 2, 2);
    // Moving first gives (1 + 10) * 2 = 22; with the arguments swapped the result is 1 * 2 + 10 =
    // 12.
    GNPoint moved = GNPointApplyAffineTransform(GNPoint(1, 0), GNAffineTransformConcat(translate, scale));
    EXPECT_FLOAT_EQ(moved.x, 22);
    EXPECT_FLOAT_EQ(moved.y, 0);
    moved = GNPointApplyAffineTransform(GNPoint(1, 0), GNAffineTransformConcat(scale, translate));
    EXPECT_FLOAT_EQ(moved.x, 12);
}

TEST(GNAffineTransformTest, TranslateScaleAndRotateApplyBeforeTheTransform) {
    GNAffineTransform scaled = GNAffineTransformScale(GNAffineTransformIdentity, 2, 3);
    // The added translation acts before the scale: (0, 0) moves to (1, 1) and is then scaled to
    // (2, 3).
    GNPoint point = GNPointApplyAffineTransform(GNPoint(0, 0), GNAffineTransformTranslate(scaled, 1, 1));
    EXPECT_FLOAT_EQ(point.x, 2);
    EXPECT_FLOAT_EQ(point.y, 3);

    GNAffineTransform moved = GNAffineTransformTranslate(GNAffineTransformIdentity, 5, 0);
    // The turn comes first and takes (1, 0) to (0, 1), then the move adds 5 to x.
    point = GNPointApplyAffineTransform(GNPoint(1, 0), GNAffineTransformRotate(moved, kPi / 2));
    EXPECT_NEAR(point.x, 5, 1e-6);
    EXPECT_NEAR(point.y, 1, 1e-6);
    expectTransformNear(GNAffineTransformRotate(GNAffineTransformIdentity, kPi / 2),
                        GNAffineTransformMake(0, 1, -1, 0, 0, 0));
    // Scaling ahead of the move leaves tx at 5 instead of doubling it.
    expectTransformNear(GNAffineTransformScale(moved, 2, 4), GNAffineTransformMake(2, 0, 0, 4, 5, 0));
}

TEST(GNAffineTransformTest, RectBecomesBoundingBoxOfTransformedCorners) {
    struct Case {
        const char* name;
        GNAffineTransform t;
        GNRect expected;
    };
    // The quarter turn maps (x, y) to (-y, x), so the 2 by 1 rectangle covers x from -1 to 0 and y
    // from 0 to 2. In the eighth turn, corner (0, 1) sets the left edge at -0.707 and (2, 0) the
    // right edge at 1.414, which makes the width 2.121.
    const Case cases[] = {
        {"quarter turn", GNAffineTransformMake(0, 1, -1, 0, 0, 0), GNRect(-1, 0, 1, 2)},
        {"mirror and move", GNAffineTransformMake(-1, 0, 0, 1, 10, 0), GNRect(8, 0, 2, 1)},
        {"eighth turn", GNAffineTransformRotate(GNAffineTransformIdentity, kPi / 4),
         GNRect(-0.70710677f, 0, 2.1213203f, 2.1213203f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GNRect box = GNRectApplyAffineTransform(GNRect(0, 0, 2, 1), c.t);
        EXPECT_NEAR(box.origin.x, c.expected.origin.x, 1e-5);
        EXPECT_NEAR(box.origin.y, c.expected.origin.y, 1e-5);
        EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-5);
        EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-5);
    }
}

TEST(GNAffineTransformTest, InvertUndoesTheTransform) {
    GNAffineTransform t = GNAffineTransformRotate(
        GNAffineTransformScale(GNAffineTransformMake(1, 0, 0, 1, 7, -3), 2, 0.5f), 0.3f);
    expectTransformNear(GNAffineTransformConcat(t, GNAffineTransformInvert(t)), GNAffineTransformIdentity);
    GNPoint back = GNPointApplyAffineTransform(GNPointApplyAffineTransform(GNPoint(4, 9), t),
                                               GNAffineTransformInvert(t));
    EXPECT_NEAR(back.x, 4, 1e-4);
    EXPECT_NEAR(back.y, 9, 1e-4);
}

TEST(GNAffineTransformTest, InvertOfSingularTransformGivesNonFiniteValuesQuietly) {
    kmtest::LogCapture log;
    // The determinant is 1 * 4 - 2 * 2 = 0, so the inverse has no finite values; the caller gets
    // no log line and must check the result.
    GNAffineTransform inverse = GNAffineTransformInvert(GNAffineTransformMake(1, 2, 2, 4, 0, 0));
    EXPECT_FALSE(std::isfinite(inverse.a));
    EXPECT_EQ(log.take(), "");
}

TEST(GNAffineTransformTest, EqualityIsExact) {
    GNAffineTransform t = GNAffineTransformMake(1, 2, 3, 4, 5, 6);
    EXPECT_TRUE(GNAffineTransformEqualToTransform(t, __GNAffineTransformMake(1, 2, 3, 4, 5, 6)));
    GNAffineTransform nudged = t;
    // One representable step above 6 is enough to make the transforms differ.
    nudged.ty = std::nextafter(6.0f, 7.0f);
    EXPECT_FALSE(GNAffineTransformEqualToTransform(t, nudged));
}
