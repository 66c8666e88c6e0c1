/*
 * Tests the two grid meshes that effects deform: GNGrid3D, whose neighbouring cells share
 * vertices, and GNTiledGrid3D, whose tiles own four corners each. Both keep a current mesh,
 * changed through the setters, beside an original one, which reuse() can replace with the current
 * mesh. The tests cover the initial layout, texture flipping, the accepted sizes and positions,
 * and the projection that an active grid changes while it captures. Sizes follow from the 480 by
 * 320 window and the content scale of the shared director.
 */
#include "gannet/effects/GNGrid3D.h"
#include "gannet/effects/GNTiledGrid3D.h"

#include "gannet/base/GNDirector.h"
#include "gannet/layers_scenes/LayerDrawFixture.h"
#include "gannet/support/mxGLMatrix.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace gannet;
using testing::HasSubstr;

namespace {

class GNGridTest : public kmtest::LayerDrawFixture {
protected:
    static GNDirector* director() { return GNDirector::sharedDirector(); }

    // The label tells apart the many calls that would otherwise report the same line in this
    // helper.
    static void expectVertex(const gnVertex3F& v, float x, float y, float z, const char* where) {
        EXPECT_FLOAT_EQ(v.x, x) << where;
        EXPECT_FLOAT_EQ(v.y, y) << where;
        EXPECT_FLOAT_EQ(v.z, z) << where;
    }
};

} // namespace

// The window is 480 by 320, and each side of the texture is rounded up to 512. The picture fills
// only part of it, so the far corner has u = 480/512 = 0.9375 and v = 320/512 = 0.625. Vertices
// are numbered up a column before moving to the next, and the two triangles 0, 2, 1 and 2, 3, 1
// share the diagonal between vertices 1 and 2.
TEST_F(GNGridTest, OneCellGridCoversTheWindowWithAPowerOfTwoTexture) {
    GNGrid3D* grid = GNGrid3D::create(GNSize(1, 1));
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->isActive());
    EXPECT_EQ(grid->getReuseGrid(), 0);
    EXPECT_EQ(grid->getTexture()->getPixelsWide(), 512u);
    EXPECT_EQ(grid->getTexture()->getPixelsHigh(), 512u);
    EXPECT_FLOAT_EQ(grid->getStep().x, 480.0f);
    EXPECT_FLOAT_EQ(grid->getStep().y, 320.0f);
    expectVertex(grid->vertex(GNPoint(0, 0)), 0, 0, 0, "vertex 0");
    expectVertex(grid->vertex(GNPoint(0, 1)), 0, 320, 0, "vertex 1");
    expectVertex(grid->vertex(GNPoint(1, 0)), 480, 0, 0, "vertex 2");
    expectVertex(grid->vertex(GNPoint(1, 1)), 480, 320, 0, "vertex 3");
    EXPECT_FLOAT_EQ(grid->getTexCoordinates()[3].u, 0.9375f);
    EXPECT_FLOAT_EQ(grid->getTexCoordinates()[3].v, 0.625f);
    EXPECT_EQ(grid->getIndices(), (std::vector<uint16_t>{0, 2, 1, 2, 3, 1}));
}

// At scale 2 the picture measures 960 by 640 pixels, and both sides round up to 1024. The step is
// in points and stays the same.
TEST_F(GNGridTest, ContentScaleDoublesTheTextureButKeepsTheStepInPoints) {
    director()->setContentScaleFactor(2.0f);
    GNGrid3D* grid = GNGrid3D::create(GNSize(1, 1));
    // Restored before the assertion, because a failing ASSERT leaves the test at once and would
    // leave the scale at 2.
    director()->setContentScaleFactor(1.0f);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getTexture()->getPixelsWide(), 1024u);
    EXPECT_EQ(grid->getTexture()->getPixelsHigh(), 1024u);
    EXPECT_FLOAT_EQ(grid->getStep().x, 480.0f);
    EXPECT_FLOAT_EQ(grid->getStep().y, 320.0f);
}

TEST_F(GNGridTest, TiledGridStoresColumnsFirstAndDrawsFourCornersATile) {
    GNTiledGrid3D* grid = GNTiledGrid3D::create(GNSize(2, 1));
    ASSERT_NE(grid, nullptr);
    // Tiles share no vertices, so the indices of the second tile are those of the first plus 4.
    EXPECT_EQ(grid->getIndices(), (std::vector<uint16_t>{0, 1, 2, 1, 2, 3, 4, 5, 6, 5, 6, 7}));
    const gnQuad3 second = grid->tile(GNPoint(1, 0));
    EXPECT_EQ(0, std::memcmp(&second, &grid->getVertices()[1], sizeof(gnQuad3)));
    // Two columns across 480 points make each tile 240 wide, so the second one starts at x = 240.
    expectVertex(second.bl, 240, 0, 0, "bottom left");
    expectVertex(second.tr, 480, 320, 0, "top right");
}

TEST_F(GNGridTest, FlippingTwiceRestoresTheTextureCoordinates) {
    GNGrid3D* grid = GNGrid3D::create(GNSize(2, 2));
    ASSERT_NE(grid, nullptr);
    // A copy is needed here; the coordinates are rewritten by the flips, and a reference would
    // compare them with themselves.
    const std::vector<gnTex2F> before = grid->getTexCoordinates();
    grid->setIsTextureFlipped(true);
    // v of a vertex at y = 0 is the picture height over the texture height.
    EXPECT_FLOAT_EQ(grid->getTexCoordinates()[0].v, 320.0f / 512.0f);
    grid->setIsTextureFlipped(false);
    const std::vector<gnTex2F>& after = grid->getTexCoordinates();
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_FLOAT_EQ(before[i].u, after[i].u) << i;
        EXPECT_FLOAT_EQ(before[i].v, after[i].v) << i;
    }
}

// Each effective reuse() copies the current mesh over the original and uses up one count. Starting
// from 2, the values 1, 2, 3 and then 4, 5, 6 are taken over, while the third call finds the count
// at 0 and leaves 4, 5, 6 in place.
TEST_F(GNGridTest, ReuseTakesTheCurrentMeshOverOnlyWhileTheCountLasts) {
    GNGrid3D* grid = GNGrid3D::create(GNSize(1, 1));
    ASSERT_NE(grid, nullptr);
    grid->setVertex(GNPoint(1, 1), gnVertex3F{1, 2, 3});
    grid->reuse();
    expectVertex(grid->originalVertex(GNPoint(1, 1)), 480, 320, 0, "count 0 copies nothing");

    grid->setReuseGrid(2);
    grid->reuse();
    expectVertex(grid->originalVertex(GNPoint(1, 1)), 1, 2, 3, "first reuse");
    grid->setVertex(GNPoint(1, 1), gnVertex3F{4, 5, 6});
    grid->reuse();
    expectVertex(grid->originalVertex(GNPoint(1, 1)), 4, 5, 6, "second reuse");
    grid->setVertex(GNPoint(1, 1), gnVertex3F{7, 8, 9});
    grid->reuse();
    expectVertex(grid->originalVertex(GNPoint(1, 1)), 4, 5, 6, "count used up");
    EXPECT_EQ(grid->getReuseGrid(), 0);
}

// A grid of 2 by 2 cells has vertices 0 to 2 on each axis, so 3 is the first position outside.
// Negative, fractional, NaN and huge positions are turned down earlier, with the message about
// integers. Reads then return zeros and writes are dropped, which the copies taken here confirm at
// the end.
TEST_F(GNGridTest, AccessorsOutsideTheGridReportAndTouchNothing) {
    GNGrid3D* grid = GNGrid3D::create(GNSize(2, 2));
    GNTiledGrid3D* tiles = GNTiledGrid3D::create(GNSize(2, 2));
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(tiles, nullptr);
    const std::vector<gnVertex3F> vertices = grid->getVertices();
    const std::vector<gnQuad3> quads = tiles->getVertices();
    struct Case {
        GNPoint position;
        const char* message;
    } const cases[] = {
        {GNPoint(2.5f, 1), "Numbers must be integers"},
        {GNPoint(-1, 0), "Numbers must be integers"},
        {GNPoint(std::numeric_limits<float>::quiet_NaN(), 0), "Numbers must be integers"},
        {GNPoint(1e10f, 0), "Numbers must be integers"},
        {GNPoint(3, 0), "outside the grid"},
        {GNPoint(0, 3), "outside the grid"},
    };
    for (const Case& c : cases) {
        kmtest::LogCapture capture;
        const gnVertex3F read = grid->vertex(c.position);
        grid->setVertex(c.position, gnVertex3F{9, 9, 9});
        const gnQuad3 quad = tiles->originalTile(c.position);
        tiles->setTile(c.position, gnQuad3{});
        const std::string logged = capture.take();
        EXPECT_THAT(logged, HasSubstr(c.message)) << c.position.x << "," << c.position.y;
        expectVertex(read, 0, 0, 0, "read outside");
        expectVertex(quad.tr, 0, 0, 0, "tile outside");
    }
    // The tiled grid has no column 2; the shared-vertex grid has (a third vertex a row).
    kmtest::LogCapture capture;
    EXPECT_EQ(tiles->tile(GNPoint(2, 0)).tr.x, 0.0f);
    EXPECT_THAT(capture.take(), HasSubstr("outside the grid"));
    EXPECT_EQ(0,
              std::memcmp(vertices.data(), grid->getVertices().data(), vertices.size() * sizeof(gnVertex3F)));
    EXPECT_EQ(0, std::memcmp(quads.data(), tiles->getVertices().data(), quads.size() * sizeof(gnQuad3)));
}

// The indices are 16 bits wide and reach 65,536 vertices. A shared grid has one more vertex than
// cells on each axis: 255 by 255 needs 256 * 256 = 65,536 and fits, while 256 by 255 needs 257 *
// 256 = 65,792. A tiled grid needs four per tile: 128 * 128 * 4 = 65,536 fits, 129 * 128 * 4 =
// 66,048 does not.
TEST_F(GNGridTest, SizesTheIndicesCannotReachAreRefused) {
    // NaN, infinity and 1e30 have no int value, and converting them to int is undefined in C++, so
    // such sizes have to be turned down while they are still floats.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        GNSize size;
        bool shared;
        bool tiled;
    } const cases[] = {
        {GNSize(255, 255), true, false},  // 65,536 vertices, 65,025 tiles
        {GNSize(256, 255), false, false}, // one column of vertices too many
        {GNSize(128, 128), true, true},   // 16,384 tiles
        {GNSize(129, 128), true, false},  // one column of tiles too many
        {GNSize(0, 4), false, false},
        {GNSize(-3, 4), false, false},
        {GNSize(2.5f, 4), false, false},
        {GNSize(nan, 4), false, false},
        {GNSize(4, std::numeric_limits<float>::infinity()), false, false},
        {GNSize(1e30f, 1), false, false},
    };
    for (const Case& c : cases) {
        kmtest::LogCapture capture;
        EXPECT_EQ(GNGrid3D::create(c.size) != nullptr, c.shared) << c.size.width << " x " << c.size.height;
        EXPECT_EQ(GNTiledGrid3D::create(c.size) != nullptr, c.tiled)
            << c.size.width << " x " << c.size.height;
        // The message is looked for only where the shared grid refuses. When the tiled grid alone
        // refuses, just the null result is checked.
        if (!c.shared) {
            EXPECT_THAT(capture.take(), HasSubstr("unsupported grid size"));
        }
    }
}

TEST_F(GNGridTest, ANullTextureIsRefused) {
    kmtest::LogCapture capture;
    EXPECT_EQ(GNGrid3D::create(GNSize(1, 1), nullptr, false), nullptr);
    EXPECT_EQ(GNTiledGrid3D::create(GNSize(1, 1), nullptr, true), nullptr);
    EXPECT_THAT(capture.take(), HasSubstr("a grid needs a texture"));
}

// Activating a grid and starting its capture replaces the projection; switching the grid off must
// bring back the director's own, even if the capture was never finished.
TEST_F(GNGridTest, DeactivatingRestoresTheDirectorsProjection) {
    director()->setProjection(kGNDirectorProjection2D);
    mxMat4 expected;
    mxGLGetMatrix(KM_GL_PROJECTION, &expected);
    GNGrid3D* grid = GNGrid3D::create(GNSize(2, 2));
    ASSERT_NE(grid, nullptr);
    grid->setActive(true);
    grid->beforeDraw();
    // The off-screen pass is left without its afterDraw.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    mxMat4 during;
    mxGLGetMatrix(KM_GL_PROJECTION, &during);
    // Without this check the comparison at the end would also pass if beforeDraw() had left the
    // projection alone.
    EXPECT_NE(0, std::memcmp(&during, &expected, sizeof(mxMat4))) << "the grid's own 2-D projection";
    grid->setActive(false);
    mxMat4 after;
    mxGLGetMatrix(KM_GL_PROJECTION, &after);
    EXPECT_EQ(0, std::memcmp(&after, &expected, sizeof(mxMat4)));
}
