/*
 * Checks how StretchBox lays an image out as a grid of nine pieces whose corners keep their size
 * while the rest stretches. The layout tests compare the 22 mesh vertices with four column lines
 * and four row lines, which kStrip ties to the vertex order. The drawing tests use a generated
 * image with a different colour for corners, edges and centre, so a sampled pixel tells which
 * piece covers it. Colour changes take a separate path: the setters mark the mesh dirty and the
 * next draw writes the vertex colours.
 */
#include "brisquell/gannet/StretchBox.h"

#include "brisquell/gannet/NodeDrawFixture.h"
#include "gannet/base/GNDirector.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/textures/GNTextureCache.h"
#include "support/LogCapture.h"
#include "support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

using namespace gannet;
using brisquell::Mesh;
using brisquell::StretchBox;
using kmtest::Rgba;

namespace {

// (column, row) of the 22 strip vertices; columns left to right, rows top to bottom.
constexpr int kStrip[22][2] = {
    {0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {3, 2}, {2, 1}, {2, 2},
    {1, 1}, {1, 2}, {0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 2}, {3, 3},
};

const Rgba kRed = {255, 0, 0, 255};
const Rgba kGreen = {0, 255, 0, 255};
const Rgba kBlue = {0, 0, 255, 255};

class StretchBoxTest : public kmtest::NodeDrawFixture {
protected:
    // A 30 x 30 nine-patch image: red corners, green edges, a blue centre.
    std::string writeNinePatch(const std::string& name) const {
        std::vector<uint8_t> pixels(30 * 30 * 4);
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 30; ++x) {
                const bool middleColumn = x / 10 == 1;
                const bool middleRow = y / 10 == 1;
                // Only the tens digit counts: pixel (15, 15) is in the middle both ways and
                // becomes blue, (15, 4) is in the middle column only and becomes green, and (4, 4)
                // becomes red.
                const Rgba& colour = middleColumn && middleRow ? kBlue : (middleColumn || middleRow) ? kGreen : kRed;
                for (size_t channel = 0; channel < 4; ++channel) {
                    // Four bytes a pixel, row after row: pixel (15, 4) starts at (4 * 30 + 15) * 4
                    // = 540. The pattern looks the same upside down, so the tests don't depend on
                    // which row comes first.
                    pixels[(static_cast<size_t>(y) * 30 + static_cast<size_t>(x)) * 4 + channel] =
                        static_cast<uint8_t>(colour[channel]);
                }
            }
        }
        return writePngPixels(name, 30, 30, pixels);
    }

    using Coordinate = std::function<float(int column, int row)>;

    // Every strip vertex of the mesh against the expected grid lines and texture coordinates.
    static void expectGrid(Mesh* mesh, const std::array<float, 4>& columns, const std::array<float, 4>& rows,
                           const Coordinate& u, const Coordinate& v) {
        // A failed assertion in here leaves only this helper and the calling test goes on, which
        // is why the callers check the box itself for null first.
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->getVertexCount(), 22);
        for (size_t k = 0; k < 22; ++k) {
            // The strip takes the top row of pieces from left to right, the middle row back from
            // right to left and the bottom row from left to right. At the two turns three vertices
            // share one column, as (3, 0), (3, 1), (3, 2) do, which gives a triangle without area.
            // The 20 triangles are thus two for each of the nine pieces and two flat ones.
            const int column = kStrip[k][0];
            const int row = kStrip[k][1];
            SCOPED_TRACE("vertex " + std::to_string(k));
            // Positions take three floats a vertex and texture coordinates two, hence the
            // different strides.
            EXPECT_FLOAT_EQ(mesh->getPositions()[k * 3], columns[static_cast<size_t>(column)]);
            // Row 0 is the top of the image while y grows upwards, so the callers list the row
            // lines from the box height down to 0.
            EXPECT_FLOAT_EQ(mesh->getPositions()[k * 3 + 1], rows[static_cast<size_t>(row)]);
            EXPECT_FLOAT_EQ(mesh->getPositions()[k * 3 + 2], 0.0f);
            // Texture coordinates get an absolute tolerance, since fractions such as 1/3 can
            // differ in their last bits with the order of the arithmetic.
            EXPECT_NEAR(mesh->getTexCoords()[k * 2], u(column, row), 1e-6);
            EXPECT_NEAR(mesh->getTexCoords()[k * 2 + 1], v(column, row), 1e-6);
        }
    }
};

TEST_F(StretchBoxTest, FrameGridKeepsThirdsOfTheUntrimmedImageAndLeavesTrimmedMarginsOut) {
    // The side of 128 is the divisor in the texture coordinates expected below.
    writePng("sheet.png", 128, 128);
    GNTexture2D* texture = GNTextureCache::sharedTextureCache()->addImage("sheet.png");
    ASSERT_NE(texture, nullptr);
    // A 60 x 60 image has thirds of 20, so a box 200 wide has its lines at 0, 20, 180 and 200.
    // With 56 of the 60 columns kept and an offset of 2, the left margin is (60 - 56) / 2 + 2 = 4.
    // The first line then moves to 4 and the others stay, and u runs 30, 46, 66, 86 over the
    // sheet. In the rotated frame the rows run along u, from 90 at the top to 30 at the bottom,
    // and the columns run along v.
    struct Case {
        const char* name;
        GNRect rect;
        bool rotated;
        GNPoint offset;
        std::array<float, 4> columns;
        Coordinate u, v;
    } const cases[] = {
        {"untrimmed", GNRect(30, 10, 60, 60), false, GNPoint(0, 0), {0, 20, 180, 200},
         [](int i, int) { return (30.0f + 20.0f * static_cast<float>(i)) / 128.0f; },
         [](int, int j) { return (10.0f + 20.0f * static_cast<float>(j)) / 128.0f; }},
        {"left margin of 4 trimmed", GNRect(30, 10, 56, 60), false, GNPoint(2, 0), {4, 20, 180, 200},
         [](int i, int) { return std::max(30.0f, 26.0f + 20.0f * static_cast<float>(i)) / 128.0f; },
         [](int, int j) { return (10.0f + 20.0f * static_cast<float>(j)) / 128.0f; }},
        {"rotated", GNRect(30, 10, 60, 60), true, GNPoint(0, 0), {0, 20, 180, 200},
         [](int, int j) { return (30.0f + 20.0f * static_cast<float>(3 - j)) / 128.0f; },
         [](int i, int) { return (10.0f + 20.0f * static_cast<float>(i)) / 128.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GNSpriteFrame* frame =
            GNSpriteFrame::createWithTexture(texture, c.rect, c.rotated, c.offset, GNSize(60, 60));
        StretchBox* box = StretchBox::create(frame, GNSize(200, 100));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getSpriteFrame(), frame);
        // No case trims the height, so all of them share the rows of a box 100 high with corners
        // of 20.
        expectGrid(box->getMesh(), c.columns, {100, 80, 20, 0}, c.u, c.v);
    }
}

// The 30 x 30 image has corners of 10 pixels at either content scale. At scale 2 the 100 x 60 box
// becomes 200 x 120 in the mesh, with column lines at 0, 10, 190 and 200, so the corners don't
// grow with the scale.
TEST_F(StretchBoxTest, FileGridMeasuresTheTextureInPixelsAndScalesTheContentSize) {
    writeNinePatch("box.png");
    struct Case {
        float contentScale;
        std::array<float, 4> columns, rows;
    } const cases[] = {
        {1.0f, {0, 10, 90, 100}, {60, 50, 10, 0}},
        {2.0f, {0, 10, 190, 200}, {120, 110, 10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contentScale);
        GNDirector::sharedDirector()->setContentScaleFactor(c.contentScale);
        StretchBox* box = StretchBox::create("box.png", 100, 60);
        ASSERT_NE(box, nullptr);
        // The content size stays as it was given. Only the mesh is scaled.
        EXPECT_EQ(box->getContentSize().width, 100.0f);
        expectGrid(
            box->getMesh(), c.columns, c.rows, [](int i, int) { return static_cast<float>(i) / 3.0f; },
            [](int, int j) { return static_cast<float>(j) / 3.0f; });
    }
}

// Both ways of creating a box report failure by returning null, so a caller has to check the
// result before using it.
TEST_F(StretchBoxTest, MissingImageOrFrameGivesNoBox) {
    kmtest::LogCapture quiet;
    EXPECT_EQ(StretchBox::create("no_such_image.png", 10, 10), nullptr);
    EXPECT_EQ(StretchBox::create(nullptr, GNSize(10, 10)), nullptr);
}

TEST_F(StretchBoxTest, ColourAndOpacityReachTheVerticesAtTheNextDraw) {
    writeNinePatch("box.png");
    StretchBox* box = StretchBox::create("box.png", 100, 60);
    ASSERT_NE(box, nullptr);
    // The first draw settles the mesh, so that a dirty flag seen later can only come from the two
    // setters.
    box->draw();
    EXPECT_FALSE(box->isMeshDirty());

    box->setOpacity(76);
    box->setColor({255, 0, 128});
    EXPECT_TRUE(box->isMeshDirty());
    // Index 3 is the alpha of the first vertex. It still holds the old full value, because the
    // setters leave the vertex colours to the next draw.
    EXPECT_FLOAT_EQ(box->getMesh()->getColors()[3], 1.0f);

    box->draw();
    EXPECT_FALSE(box->isMeshDirty());
    const std::vector<float>& colors = box->getMesh()->getColors();
    // Each vertex has four floats, and the colour is not multiplied by the opacity: red stays 1.0
    // although alpha is 76 / 255, about 0.3.
    for (size_t k = 0; k < 22; ++k) {
        EXPECT_FLOAT_EQ(colors[k * 4], 1.0f);
        EXPECT_FLOAT_EQ(colors[k * 4 + 1], 0.0f);
        EXPECT_FLOAT_EQ(colors[k * 4 + 2], 128.0f / 255.0f);
        EXPECT_FLOAT_EQ(colors[k * 4 + 3], 76.0f / 255.0f);
    }
}

TEST_F(StretchBoxTest, CornersKeepTheirSizeWhileEdgesAndCentreStretch) {
    writeNinePatch("box.png");
    StretchBox* box = StretchBox::create("box.png", 200, 100);
    ASSERT_NE(box, nullptr);
    box->setPosition(50, 50);
    const std::vector<uint8_t> pixels = visitedOver(box, {0, 0, 0}, "stretch_box_pieces");
    // The box covers x 50 to 250 and y 50 to 150 with corners of 10, so the upper right corner is
    // 240 to 250 by 140 to 150 and holds (245, 145). The points lie well inside their pieces, away
    // from the borders where colours may blend, and (40, 100) is left of the box and shows the
    // cleared window.
    struct Probe {
        int x, y;
        Rgba colour;
    } const probes[] = {
        {55, 55, kRed},    {245, 145, kRed},  {150, 55, kGreen}, {55, 100, kGreen},
        {150, 145, kGreen}, {150, 100, kBlue}, {40, 100, {0, 0, 0, 255}},
    };
    for (const Probe& probe : probes) {
        const Rgba pixel = pixelAt(pixels, probe.x, probe.y);
        for (size_t channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(pixel[channel], probe.colour[channel], 2) << probe.x << "," << probe.y;
        }
    }
}

// The picture brings together a box from a file, a tinted one from a trimmed frame and a half
// transparent one. They don't overlap, so the faded box blends with the background alone.
TEST_F(StretchBoxTest, BoxesDrawLikeTheStoredPicture) {
    writeNinePatch("box.png");
    GNTexture2D* texture = GNTextureCache::sharedTextureCache()->addImage("box.png");
    GNScene* scene = GNScene::create();
    StretchBox* wide = StretchBox::create("box.png", 300, 60);
    wide->setPosition(20, 230);
    scene->addChild(wide);
    // A frame trimmed by 5 points on either side of a 40 x 30 untrimmed image.
    GNSpriteFrame* frame =
        GNSpriteFrame::createWithTexture(texture, GNRect(0, 0, 30, 30), false, GNPoint(0, 0), GNSize(40, 30));
    StretchBox* tall = StretchBox::create(frame, GNSize(90, 200));
    tall->setPosition(360, 20);
    tall->setColor({255, 255, 0});
    scene->addChild(tall);
    StretchBox* faded = StretchBox::create("box.png", 200, 120);
    faded->setPosition(60, 40);
    faded->setOpacity(128);
    scene->addChild(faded);
    EXPECT_TRUE(kmtest::matchesReference("stretch_boxes", drawn(scene), 480, 320, 2));
}

} // namespace
