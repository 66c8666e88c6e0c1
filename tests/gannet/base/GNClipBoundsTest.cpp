/*
 * Checks which boxes a GNClipBounds drops as out of sight. Each test installs a projection and a
 * model-view through ScopedMatrices before it builds the bounds, which take no arguments and so
 * depend on the matrices in force. The first two tests use a flat window projection, the last one
 * a perspective, first facing the plane z = 0 and then tilted.
 */
#include "gannet/base/GNClipBounds.h"

#include "gannet/support/mxMat4.h"
#include "gannet/support/mxVec3.h"
#include "support/ScopedMatrices.h"

#include <gtest/gtest.h>

using gannet::GNClipBounds;
using gannet::mxMat4;
using kmtest::ScopedMatrices;

namespace {

struct Box {
    float minX, minY, maxX, maxY;
    bool shows;
    const char* what;
};

// Boxes of a 480 x 320 window's own space, drawn untransformed.
const Box kWindowBoxes[] = {
    {10, 10, 20, 20, true, "inside"},
    {-1000, -1000, 1000, 1000, true, "all round the window"},
    {470, 300, 500, 400, true, "over the top right corner"},
    {-50, 100, -0.1f, 120, false, "left of it"},
    {480.1f, 0, 500, 320, false, "right of it"},
    {0, -40, 480, -0.1f, false, "below it"},
    {0, 320.1f, 480, 400, false, "above it"},
    {-50, 330, -10, 400, false, "beyond a corner"},
};

// Passes each box less the move, so that the model-view carries it back to its window place: with
// (100, -60), the box at (10, 10) goes in as (-90, 70) and still shows at (10, 10).
void expectBoxes(const GNClipBounds& bounds, float moveX, float moveY) {
    EXPECT_TRUE(bounds.culls());
    for (const Box& box : kWindowBoxes) {
        EXPECT_EQ(bounds.mayShow(box.minX - moveX, box.minY - moveY, box.maxX - moveX, box.maxY - moveY), box.shows)
            << box.what;
    }
}

TEST(GNClipBoundsTest, BoxesOutsideTheViewportAreDroppedUnderTheTwoDimensionalProjection) {
    const ScopedMatrices matrices(ScopedMatrices::window(480, 320), ScopedMatrices::moved(0, 0));
    expectBoxes(GNClipBounds(), 0, 0);
}

TEST(GNClipBoundsTest, TheModelViewMovesAndTurnsTheBoxes) {
    {
        const ScopedMatrices matrices(ScopedMatrices::window(480, 320), ScopedMatrices::moved(100, -60));
        expectBoxes(GNClipBounds(), 100, -60);
    }
    // A quarter turn: (x, y) shows at (-y, x).
    mxMat4 turned;
    gannet::mxMat4RotationZ(&turned, 3.14159265f / 2);
    const ScopedMatrices matrices(ScopedMatrices::window(480, 320), turned);
    const GNClipBounds bounds;
    // The turn puts this box at x -20 to -10, left of the window, though its own numbers lie
    // inside.
    EXPECT_FALSE(bounds.mayShow(10, 10, 20, 20));
    EXPECT_TRUE(bounds.mayShow(10, -20, 20, -10));
}

TEST(GNClipBoundsTest, TheDirectorsPerspectiveCullsInItsPlaneButATurnedCameraKeepsEverything) {
    // As the director's 3-D projection looks at a 480 x 320 window: straight down at the plane z = 0.
    mxMat4 perspective;
    gannet::mxMat4PerspectiveProjection(&perspective, 60, 480.0f / 320.0f, 0.1f, 554.0f);
    // 277.128 is 160 / tan 30 degrees, so a 60 degree view shows just the 320 units of height at z
    // = 0.
    const gannet::mxVec3 eye = {240, 160, 277.128f};
    const gannet::mxVec3 centre = {240, 160, 0};
    const gannet::mxVec3 up = {0, 1, 0};
    mxMat4 lookAt;
    gannet::mxMat4LookAt(&lookAt, &eye, &centre, &up);
    {
        const ScopedMatrices matrices(perspective, lookAt);
        const GNClipBounds bounds;
        EXPECT_TRUE(bounds.culls());
        EXPECT_TRUE(bounds.mayShow(10, 10, 20, 20));
        EXPECT_FALSE(bounds.mayShow(-50, 100, -1, 120));
        EXPECT_FALSE(bounds.mayShow(0, 321, 480, 400));
    }
    mxMat4 tilted;
    gannet::mxMat4RotationX(&tilted, 0.5f);
    mxMat4 camera;
    gannet::mxMat4Multiply(&camera, &lookAt, &tilted);
    const ScopedMatrices matrices(perspective, camera);
    const GNClipBounds bounds;
    // With the camera tilted, culling is off and even a far-off box counts as showing.
    EXPECT_FALSE(bounds.culls());
    EXPECT_TRUE(bounds.mayShow(-5000, -5000, -4000, -4000));
}

} // namespace
