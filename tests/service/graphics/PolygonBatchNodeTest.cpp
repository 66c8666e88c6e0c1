/*
 * Checks how sprite frames are gathered into one array of vertices and one of 16-bit indices that
 * a batch draws in a single call. Frames can be added straight to the batch, or through index
 * nodes that reserve a range of both arrays and rewrite it when their frame, colour, visibility or
 * place changes. Most tests read the arrays back and compare them with numbers worked out from the
 * frame's rectangle or mesh. Space that a range does not use is filled with index 0, whose
 * triangles have no area. The last tests cover the draw call, the run of triangles that can be
 * seen and a stored picture.
 */
#include "service/graphics/PolygonBatchNode.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNClipBounds.h"
#include "gannet/base/GNDirector.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/TextureCacheFixture.h"
#include "service/graphics/PolygonBatchIndexNode.h"
#include "support/DrawnOnBlack.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/ReferenceImage.h"
#include "support/ScopedMatrices.h"

#include <GLES2/gl2.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

using namespace gannet;
using mvutil::PolygonBatchIndexNode;
using mvutil::PolygonBatchNode;
using mvutil::PolygonBatchRange;
using testing::HasSubstr;

namespace {

class PolygonBatchNodeTest : public kmtest::TextureCacheFixture {
protected:
    void TearDown() override {
        for (GNTexture2D* texture : mTextures) {
            texture->release();
        }
        // Debug drawing is a static switch shared by the batches. It is turned off here rather
        // than at the end of the picture test, so it is reset even when that test stops at a
        // failed assertion.
        PolygonBatchNode::setDebugDraw(false);
        TextureCacheFixture::TearDown();
    }

    // Four quarters: red, green (top row), blue, yellow (bottom row), each size / 2 square.
    GNTexture2D* quartersTexture(unsigned size = 64) {
        std::vector<unsigned char> pixels;
        for (unsigned y = 0; y < size; ++y) {
            for (unsigned x = 0; x < size; ++x) {
                // Row 0 of the data is the top of the picture, so the small y values make the
                // upper quarters.
                const bool top = y < size / 2;
                const bool left = x < size / 2;
                const std::array<unsigned char, 4> rgba =
                    top ? (left ? std::array<unsigned char, 4>{255, 0, 0, 255} : std::array<unsigned char, 4>{0, 255, 0, 255})
                        : (left ? std::array<unsigned char, 4>{0, 0, 255, 255}
                                : std::array<unsigned char, 4>{255, 255, 0, 255});
                pixels.insert(pixels.end(), rgba.begin(), rgba.end());
            }
        }
        auto* texture = new GNTexture2D();
        EXPECT_TRUE(texture->initWithData(pixels.data(), kGNTexture2DPixelFormat_RGBA8888, size, size,
                                          GNSize(static_cast<float>(size), static_cast<float>(size))));
        // The batch, frames and sprites use the texture through this pointer; the reference made
        // by new stays with the fixture until TearDown.
        mTextures.push_back(texture);
        return texture;
    }

    // Point i at (i, 2i) times the scale, and a fan of triangles from point 0; extra indices follow the fan's.
    static GNSpriteFrame* meshFrame(GNTexture2D* texture, size_t points, std::vector<uint16_t> extraIndices = {},
                                    float scale = 1.0f) {
        GNSpriteFrame* frame = GNSpriteFrame::createWithTexture(texture, GNRect(0, 0, 32, 32), false, GNPoint(0, 0),
                                                                GNSize(32, 32));
        std::vector<gnPolygonVertex> vertices;
        std::vector<uint16_t> indices;
        for (size_t i = 0; i < points; ++i) {
            // The points share one texture coordinate, so tests of a mesh tell its vertices apart
            // by position: point 3 is at (3, 6), or at (9, 18) with a scale of 3.
            vertices.push_back({static_cast<float>(i) * scale, static_cast<float>(i * 2) * scale, 0.5f, 0.25f});
        }
        // Four points give (0 1 2) and (0 2 3), and n points give n - 2 triangles. Writing the
        // test as i + 1 < points, not i < points - 1, keeps an unsigned zero from wrapping round
        // to a huge count.
        for (size_t i = 1; i + 1 < points; ++i) {
            indices.insert(indices.end(), {0, static_cast<uint16_t>(i), static_cast<uint16_t>(i + 1)});
        }
        indices.insert(indices.end(), extraIndices.begin(), extraIndices.end());
        frame->setPolygon(std::move(vertices), std::move(indices));
        return frame;
    }

    // Copies one range out of the batch's indices. The range must lie within the array, as the
    // iterators are not checked.
    static std::vector<uint16_t> indicesOf(PolygonBatchNode* batch, PolygonBatchRange range) {
        const auto& all = batch->getIndices();
        return std::vector<uint16_t>(all.begin() + range.start, all.begin() + range.start + range.count);
    }

    static void expectVertex(const gnV3F_C4B_T2F& vertex, float x, float y, float u, float v,
                             const std::string& where) {
        EXPECT_FLOAT_EQ(vertex.vertices.x, x) << where;
        EXPECT_FLOAT_EQ(vertex.vertices.y, y) << where;
        EXPECT_FLOAT_EQ(vertex.texCoords.u, u) << where;
        EXPECT_FLOAT_EQ(vertex.texCoords.v, v) << where;
    }

    std::vector<GNTexture2D*> mTextures;
};

TEST_F(PolygonBatchNodeTest, QuadFramesBecomeTwoTrianglesInTheirUntrimmedSize) {
    GNTexture2D* texture = quartersTexture();
    struct Corner {
        float x, y, u, v;
    };
    struct Case {
        const char* name;
        GNRect rect;
        bool rotated;
        GNPoint offset;
        GNSize original;
        GNPoint position;
        Corner bl, br, tl, tr;
    };
    // In the trimmed case x is (16 - 8) / 2 + 1 + 100 = 105 and y is (12 - 4) / 2 - 2 + 50 = 52.
    // In the rotated case u runs from 16/64 to 20/64 and v from 8/64 to 16/64, and going right
    // along the sprite's bottom edge moves down the texture, so bottom left and bottom right share
    // u = 0.25.
    const Case cases[] = {
        {"plain", GNRect(0, 0, 32, 16), false, GNPoint(0, 0), GNSize(32, 16), GNPoint(0, 0),
         {0, 0, 0, 0.25f}, {32, 0, 0.5f, 0.25f}, {0, 16, 0, 0}, {32, 16, 0.5f, 0}},
        // Trimmed: 8 x 4 centred in 16 x 12 and moved by the offset; then moved by the position.
        {"trimmed", GNRect(32, 32, 8, 4), false, GNPoint(1, -2), GNSize(16, 12), GNPoint(100, 50),
         {105, 52, 0.5f, 36.0f / 64}, {113, 52, 40.0f / 64, 36.0f / 64}, {105, 56, 0.5f, 0.5f},
         {113, 56, 40.0f / 64, 0.5f}},
        // Stored turned: the packed extent is 4 wide and 8 high.
        {"rotated", GNRect(16, 8, 8, 4), true, GNPoint(0, 0), GNSize(8, 4), GNPoint(0, 0),
         {0, 0, 0.25f, 0.125f}, {8, 0, 0.25f, 0.25f}, {0, 4, 20.0f / 64, 0.125f}, {8, 4, 20.0f / 64, 0.25f}},
    };
    for (const Case& c : cases) {
        // A new batch for each case makes the frame start at vertex 0, so the expected indices
        // need no shift.
        PolygonBatchNode* batch = PolygonBatchNode::create(texture);
        ASSERT_NE(batch, nullptr);
        GNSpriteFrame* frame = GNSpriteFrame::createWithTexture(texture, c.rect, c.rotated, c.offset, c.original);
        const mvutil::PolygonBatchGeometry geometry = batch->addSpriteFrame(frame, c.position);
        EXPECT_EQ(geometry.vertexCount, 4u) << c.name;
        EXPECT_EQ(geometry.indexCount, 6u) << c.name;
        const auto& vertices = batch->getVertices();
        ASSERT_EQ(vertices.size(), 4u);
        expectVertex(vertices[0], c.bl.x, c.bl.y, c.bl.u, c.bl.v, std::string(c.name) + " bottom left");
        expectVertex(vertices[1], c.br.x, c.br.y, c.br.u, c.br.v, std::string(c.name) + " bottom right");
        expectVertex(vertices[2], c.tl.x, c.tl.y, c.tl.u, c.tl.v, std::string(c.name) + " top left");
        expectVertex(vertices[3], c.tr.x, c.tr.y, c.tr.u, c.tr.v, std::string(c.name) + " top right");
        // Corners are stored as bottom left, bottom right, top left, top right. The two triangles
        // share the diagonal from bottom right to top left and run in the same direction,
        // anticlockwise.
        EXPECT_EQ(batch->getIndices(), (std::vector<uint16_t>{0, 1, 2, 1, 3, 2})) << c.name;
    }
}

TEST_F(PolygonBatchNodeTest, FramesFollowEarlierContentAndTheirTransform) {
    GNTexture2D* texture = quartersTexture();
    PolygonBatchNode* batch = PolygonBatchNode::createWithSpriteFrame(
        GNSpriteFrame::createWithTexture(texture, GNRect(0, 0, 4, 4), false, GNPoint(0, 0), GNSize(4, 4)));
    ASSERT_NE(batch, nullptr);
    // The batch was made from a frame alone and has to take over that frame's texture.
    EXPECT_EQ(batch->getTexture(), texture);
    // The matrix maps (x, y) to (10 - y, 20 + x), so point 3 at (3, 6) lands on (4, 23).
    const GNAffineTransform turn = GNAffineTransformMake(0, 1, -1, 0, 10, 20);
    const mvutil::PolygonBatchGeometry geometry = batch->addSpriteFrame(meshFrame(texture, 4), &turn);
    // The first frame is a quad with 4 vertices and 6 indices, so the mesh begins right behind
    // them.
    EXPECT_EQ(geometry.vertexStart, 4u);
    EXPECT_EQ(geometry.indexStart, 6u);
    // Point 3 at (3, 6) turned by 90 degrees and moved.
    expectVertex(batch->getVertices()[7], 10 - 6, 20 + 3, 0.5f, 0.25f, "mesh point 3");
    // The mesh counts its points from 0, so its indices must be raised by the 4 vertices in front;
    // unshifted, they would draw the quad's corners.
    EXPECT_EQ(indicesOf(batch, {6, 6}), (std::vector<uint16_t>{4, 5, 6, 4, 6, 7}));
}

TEST_F(PolygonBatchNodeTest, MeshTrianglesOutsideTheirVerticesAreDropped) {
    GNTexture2D* texture = quartersTexture();
    PolygonBatchNode* batch = PolygonBatchNode::create(texture);
    // Four points: triangles (0 1 2) (0 2 3), then (1 2 9) and a lone pair that is no triangle.
    const mvutil::PolygonBatchGeometry geometry = batch->addSpriteFrame(meshFrame(texture, 4, {1, 2, 9, 0, 1}));
    // All 11 given indices, 6 + 3 + 2, still take up space. The bad triangle and the lone pair
    // become zeros instead of being cut out, so the count matches what the frame asked for.
    EXPECT_EQ(geometry.indexCount, 11u);
    EXPECT_EQ(batch->getIndices(), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 0, 0, 0, 0, 0}));

    // A range smaller than the mesh keeps the triangles among the vertices it holds.
    PolygonBatchIndexNode* small = PolygonBatchIndexNode::createWithCounts(batch, 3, 6);
    // This range follows the 4 vertices already added, so it starts at vertex 4 and holds 4, 5 and
    // 6.
    ASSERT_NE(small, nullptr);
    small->setDisplayFrame(meshFrame(texture, 4));
    // Triangle (0 1 2) becomes 4 5 6. Triangle (0 2 3) needs a fourth vertex that the range does
    // not have; written out, it would reach vertex 7, beyond the node's own space, so zeros take
    // its place.
    EXPECT_EQ(indicesOf(batch, small->getIndexRange()), (std::vector<uint16_t>{4, 5, 6, 0, 0, 0}));
}

TEST_F(PolygonBatchNodeTest, IndexNodeOverAnAnimationReservesItsLargestFrame) {
    GNTexture2D* texture = quartersTexture();
    PolygonBatchNode* batch = PolygonBatchNode::create(texture);
    GNSpriteFrame* ten = meshFrame(texture, 10);
    // Three times the scale puts point i at y = 6i instead of 2i, so it can be seen afterwards
    // which frame a vertex came from.
    GNSpriteFrame* fourteen = meshFrame(texture, 14, {}, 3.0f);
    GNArray* frames = GNArray::create();
    // The larger frame is first and is therefore the one on show at the start; the switch to the
    // smaller one then leaves unused space.
    frames->addObject(fourteen);
    frames->addObject(ten);
    PolygonBatchIndexNode* node =
        PolygonBatchIndexNode::createWithAnimation(batch, GNAnimation::createWithSpriteFrames(frames, 0.1f));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getVertexRange().count, 14u);
    // Fourteen points make 12 triangles and so 36 indices; the frame of ten needs 8 triangles, 24
    // indices.
    EXPECT_EQ(node->getIndexRange().count, 36u);
    EXPECT_TRUE(node->isFrameDisplayed(fourteen));

    // A copy, not a reference: the next line rewrites the batch's own vector, and a reference
    // would compare it with itself.
    const std::vector<gnV3F_C4B_T2F> before = batch->getVertices();
    node->setDisplayFrame(ten);
    EXPECT_EQ(node->displayFrame(), ten);
    const auto& after = batch->getVertices();
    EXPECT_FLOAT_EQ(after[9].vertices.y, 18) << "vertex 9 of the shown frame";
    // Vertices 10 to 13 keep the values of the larger frame, y = 60 to 78. Leaving them does no
    // harm to the picture, because the indices no longer refer to them.
    for (size_t i = 10; i < 14; ++i) {
        EXPECT_FLOAT_EQ(after[i].vertices.y, before[i].vertices.y) << "vertex " << i << " keeps its place";
        EXPECT_FLOAT_EQ(after[i].vertices.y, static_cast<float>(i * 6));
    }
    const std::vector<uint16_t> indices = indicesOf(batch, node->getIndexRange());
    // Indices 24 to 35 must be cleared. Left as they were, they would go on drawing triangles of
    // the larger frame over the smaller one.
    for (size_t i = 24; i < 36; ++i) {
        EXPECT_EQ(indices[i], 0) << "unused index " << i;
    }
    // The last triangle of the ten point fan is (0 8 9), so its final index, at position 23, is 9.
    EXPECT_EQ(indices[23], 9);

    // Creation gives null, not an empty node, when there is nothing to show or no batch to show it
    // in: an animation without frames, a null frame, a null batch or an unknown frame name.
    EXPECT_EQ(PolygonBatchIndexNode::createWithAnimation(batch, GNAnimation::createWithSpriteFrames(GNArray::create(), 0.1f)),
              nullptr);
    EXPECT_EQ(PolygonBatchIndexNode::create(batch, nullptr), nullptr);
    EXPECT_EQ(PolygonBatchIndexNode::create(nullptr, ten), nullptr);
    EXPECT_EQ(PolygonBatchIndexNode::createWithSpriteFrameName(batch, "missing"), nullptr);
}

TEST_F(PolygonBatchNodeTest, IndexNodeColoursEveryVertexOfItsRange) {
    GNTexture2D* texture = quartersTexture();
    struct Case {
        const char* name;
        gnColor3B color;
        uint8_t opacity;
        bool modifyRGB;
        gnColor4B expected;
    };
    // With the flag on, colours are multiplied by the opacity: 200 * 51 / 255 = 40, 100 becomes 20
    // and 50 becomes 10. With it off, white stays 255 and the alpha alone carries the 128.
    const Case cases[] = {
        {"half opaque, opacity modifies colour", gnWHITE, 128, true, {128, 128, 128, 128}},
        {"half opaque, colour kept", gnWHITE, 128, false, {255, 255, 255, 128}},
        {"tinted", gnColor3B{255, 100, 0}, 255, true, {255, 100, 0, 255}},
        {"tinted and faded", gnColor3B{200, 100, 50}, 51, true, {40, 20, 10, 51}},
    };
    for (const Case& c : cases) {
        PolygonBatchNode* batch = PolygonBatchNode::create(texture);
        PolygonBatchIndexNode* node = PolygonBatchIndexNode::create(
            batch, GNSpriteFrame::createWithTexture(texture, GNRect(0, 0, 8, 8), false, GNPoint(0, 0), GNSize(8, 8)));
        ASSERT_NE(node, nullptr);
        // Read before the setter below, this pins the starting value, which callers rely on when
        // they set just an opacity.
        EXPECT_TRUE(node->isOpacityModifyRGB());
        node->setOpacityModifyRGB(c.modifyRGB);
        node->setColor(c.color);
        node->setOpacity(c.opacity);
        // The batch is new and holds nothing but this node's quad, so looping over the batch's
        // vertices covers exactly the node's range.
        for (const gnV3F_C4B_T2F& vertex : batch->getVertices()) {
            EXPECT_EQ(vertex.colors.r, c.expected.r) << c.name;
            EXPECT_EQ(vertex.colors.g, c.expected.g) << c.name;
            EXPECT_EQ(vertex.colors.b, c.expected.b) << c.name;
            EXPECT_EQ(vertex.colors.a, c.expected.a) << c.name;
        }
    }
}

TEST_F(PolygonBatchNodeTest, IndexNodeFollowsVisibilityAndMovesAtTheNextVisit) {
    GNTexture2D* texture = quartersTexture();
    GNNode* root = GNNode::create();
    PolygonBatchNode* batch = PolygonBatchNode::create(texture);
    // The batch is placed far away on purpose. If its own position were mixed into the vertices, x
    // would be 1010 below instead of 10; that shift belongs to the batch's transform at drawing.
    batch->setPosition(GNPoint(1000, 1000));
    root->addChild(batch);
    PolygonBatchIndexNode* node = PolygonBatchIndexNode::create(
        batch, GNSpriteFrame::createWithTexture(texture, GNRect(0, 0, 8, 8), false, GNPoint(0, 0), GNSize(8, 8)));
    ASSERT_NE(node, nullptr);
    batch->addChild(node);
    node->setPosition(GNPoint(10, 20));
    root->onEnter();
    // In the batch's own space, whatever the batch's place.
    EXPECT_FLOAT_EQ(batch->getVertices()[0].vertices.x, 10);
    EXPECT_FLOAT_EQ(batch->getVertices()[0].vertices.y, 20);

    node->setPosition(GNPoint(30, 40));
    // Moving the node marks no vertex at once; the new place is written when the node is visited,
    // so reading the array straight after a move gives the old position.
    EXPECT_FLOAT_EQ(batch->getVertices()[0].vertices.x, 10) << "not before the visit";
    node->visit();
    EXPECT_FLOAT_EQ(batch->getVertices()[0].vertices.x, 30);
    // Vertex 3 is the top right corner of the 8 x 8 quad, so its y is 40 + 8 = 48.
    EXPECT_FLOAT_EQ(batch->getVertices()[3].vertices.y, 48);

    node->setVisible(false);
    // Hiding works without a visit: six zero indices draw nothing while the range stays reserved.
    // Showing the node again writes the real indices back. The round brackets matter, as braces
    // would make a vector of the two values 6 and 0.
    EXPECT_EQ(batch->getIndices(), std::vector<uint16_t>(6, 0));
    node->setVisible(true);
    EXPECT_EQ(batch->getIndices(), (std::vector<uint16_t>{0, 1, 2, 1, 3, 2}));

    // Below another node of the batch the transform goes through the world.
    GNNode* holder = GNNode::create();
    holder->setPosition(GNPoint(5, 5));
    batch->addChild(holder);
    PolygonBatchIndexNode* nested = PolygonBatchIndexNode::create(
        batch, GNSpriteFrame::createWithTexture(texture, GNRect(0, 0, 8, 8), false, GNPoint(0, 0), GNSize(8, 8)));
    // The batch has already been entered, so a node added below it is placed at once and needs no
    // visit. Its quad is the second in the batch and starts at vertex 4.
    holder->addChild(nested);
    // The way through the world adds the batch's 1000 and takes it off again, which can cost float
    // precision, hence a tolerance instead of an exact match.
    EXPECT_NEAR(batch->getVertices()[4].vertices.x, 5, 1e-3);
    EXPECT_NEAR(batch->getVertices()[4].vertices.y, 5, 1e-3);
    // Balances the onEnter above, so no node is left running when the test ends.
    root->onExit();
    root->cleanup();
}

TEST_F(PolygonBatchNodeTest, BatchNeverPassesWhatItsIndicesAddress) {
    GNTexture2D* texture = quartersTexture();
    PolygonBatchNode* batch = PolygonBatchNode::create(texture);
    // A 16-bit index reaches vertices 0 to 65535, which makes 65536 in all. This call leaves room
    // for two more.
    EXPECT_EQ(batch->allocateVertices(65534).count, 65534u);
    kmtest::LogCapture log;
    // 65534 + 4 = 65538 passes the limit. The request is refused as a whole and reserves nothing,
    // not even the two vertices that would fit.
    EXPECT_EQ(batch->allocateVertices(4).count, 0u);
    // A node whose vertices are refused is not created at all, so callers must expect null from a
    // full batch as well as from bad arguments.
    EXPECT_EQ(PolygonBatchIndexNode::createWithCounts(batch, 4, 6), nullptr);
    const mvutil::PolygonBatchGeometry geometry = batch->addSpriteFrame(
        GNSpriteFrame::createWithTexture(texture, GNRect(0, 0, 8, 8), false, GNPoint(0, 0), GNSize(8, 8)));
    EXPECT_EQ(geometry.vertexCount, 0u);
    // The quad's indices are refused along with its vertices; added alone, they would point at
    // vertices that do not exist.
    EXPECT_EQ(geometry.indexCount, 0u);
    EXPECT_EQ(batch->getVertexCount(), 65534u);
    EXPECT_EQ(batch->getIndexCount(), 0u);
    // Reaching the limit exactly is allowed: 65534 + 2 = 65536. This also shows that the refused
    // requests used up no room.
    EXPECT_EQ(batch->allocateVertices(2).count, 2u);
    EXPECT_THAT(log.take(), HasSubstr("would pass the limit of 65536"));
}

TEST_F(PolygonBatchNodeTest, WritesOutsideTheArraysAreReportedAndSkipped) {
    GNTexture2D* texture = quartersTexture();
    PolygonBatchNode* batch = PolygonBatchNode::create(texture);
    const uint32_t first = batch->addVertex(1, 2, 0.5f, 0.5f);
    EXPECT_EQ(first, 0u);
    // The return value is the position of the new index, not its value.
    EXPECT_EQ(batch->addIndex(70000u), 0u);
    // Indices are cut to their low 16 bits without a refusal: 70000 - 65536 = 4464.
    EXPECT_EQ(batch->getIndices()[0], static_cast<uint16_t>(70000 & 0xFFFF));
    {
        kmtest::LogCapture log;
        // With one vertex and one index in the batch, position 0 is the last valid one in both
        // arrays, so both writes fall outside.
        batch->setVertexColor(1, 1, 2, 3);
        batch->setIndex(3, 1);
        EXPECT_THAT(log.take(), HasSubstr("Assert failed: PolygonBatchNode: vertex position outside the batch"));
    }
    // A write outside must not make the array grow to fit it.
    EXPECT_EQ(batch->getVertexCount(), 1u);

    // A batch cleaned up forgets its content; an index node left with a range beyond it writes nothing.
    PolygonBatchIndexNode* node = PolygonBatchIndexNode::create(
        batch, GNSpriteFrame::createWithTexture(texture, GNRect(0, 0, 8, 8), false, GNPoint(0, 0), GNSize(8, 8)));
    ASSERT_NE(node, nullptr);
    // The node still remembers its old range while the arrays behind it are now empty, which is
    // the state the calls below start from.
    batch->cleanup();
    EXPECT_EQ(batch->getVertexCount(), 0u);
    EXPECT_EQ(batch->getIndexCount(), 0u);
    // Hiding and showing would write indices and the opacity would write colours. With the range
    // beyond the arrays they must be skipped; otherwise they would write past the end of the
    // vectors.
    node->setVisible(false);
    node->setOpacity(10);
    node->setVisible(true);
    EXPECT_EQ(batch->getVertexCount(), 0u);
}

TEST_F(PolygonBatchNodeTest, EmptyBatchDrawsOneCallOfNoIndices) {
    PolygonBatchNode* batch = PolygonBatchNode::create(quartersTexture());
    const uint32_t draws = g_uNumberOfDraws;
    kmtest::LogCapture log;
    batch->visit();
    batch->visit();
    EXPECT_EQ(log.take(), "");
    // The counter goes up by one per visit even without indices, so an empty batch still counts as
    // a draw call in the statistics.
    EXPECT_EQ(g_uNumberOfDraws, draws + 2);
    // The flag must be down after drawing, so that an unchanged batch is not treated as changed on
    // its next visit.
    EXPECT_FALSE(batch->isDirty());
}

TEST_F(PolygonBatchNodeTest, DrawsTheRunOfTrianglesFromTheFirstToTheLastThatCanShow) {
    GNTexture2D* texture = quartersTexture();
    GNSpriteFrame* frame =
        GNSpriteFrame::createWithTexture(texture, GNRect(0, 0, 64, 64), false, GNPoint(0, 0), GNSize(64, 64));
    struct Case {
        std::vector<float> quadsAtX;
        float movedBy;
        // A quad takes 6 indices, so {6, 18} means the second to the fourth quad. In the first
        // case these are at 100, 600 and 300: the one at 600 is off the window but stays, as one
        // call draws one unbroken run. Moving by 300 brings the quad at -200 to 100 and takes the
        // one at 600 to 900.
        PolygonBatchRange shown;
    };
    // 64-point quads along a 480 x 320 window; one off the window between two on it stays in the run.
    const Case cases[] = {
        {{-200, 100, 600, 300, 900}, 0, {6, 18}},
        {{100}, 0, {0, 6}},
        {{-200, 600}, 0, {0, 0}},
        {{-200, 600}, 300, {0, 6}},
    };
    for (const Case& c : cases) {
        PolygonBatchNode* batch = PolygonBatchNode::create(texture);
        for (const float x : c.quadsAtX) {
            batch->addSpriteFrame(frame, GNPoint(x, 20));
        }
        // The shown range is worked out from the matrices in force, so this object has to stay
        // alive until after the call; it is made again for each case.
        const kmtest::ScopedMatrices matrices(kmtest::ScopedMatrices::window(480, 320),
                                              kmtest::ScopedMatrices::moved(c.movedBy, 0));
        const PolygonBatchRange shown = batch->getShownIndexRange(GNClipBounds());
        EXPECT_EQ(shown.start, c.shown.start) << c.quadsAtX.size() << " quads, moved by " << c.movedBy;
        EXPECT_EQ(shown.count, c.shown.count) << c.quadsAtX.size() << " quads, moved by " << c.movedBy;
    }
}

// A batch of quad and mesh frames and index nodes turned, tinted, faded and hidden, and a second batch
// drawn with the debug outlines on.
TEST_F(PolygonBatchNodeTest, DrawsLikeTheStoredPicture) {
    GNTexture2D* texture = quartersTexture();
    GNScene* scene = GNScene::create();
    PolygonBatchNode* batch = PolygonBatchNode::create(texture);
    scene->addChild(batch);
    batch->addSpriteFrame(GNSpriteFrame::createWithTexture(texture, GNRect(0, 0, 64, 64), false, GNPoint(0, 0),
                                                           GNSize(64, 64)),
                          GNPoint(20, 20));
    // Turned, the 64 x 32 frame takes up 32 x 64 pixels of the texture from x = 32, which is its
    // right half, green above yellow.
    GNSpriteFrame* turned =
        GNSpriteFrame::createWithTexture(texture, GNRect(32, 0, 64, 32), true, GNPoint(0, 0), GNSize(64, 32));
    batch->addSpriteFrame(turned, GNPoint(100, 20));
    // The engine's sprite of the same turned frame, for comparison, just above it.
    GNSprite* sprite = GNSprite::createWithSpriteFrame(turned);
    // Frames in the batch are placed by their bottom left corner, so the sprite's anchor is moved
    // there to make the two pictures line up.
    sprite->setAnchorPoint(GNPoint(0, 0));
    sprite->setPosition(GNPoint(100, 90));
    scene->addChild(sprite);
    GNSpriteFrame* hexagon =
        GNSpriteFrame::createWithTexture(texture, GNRect(0, 0, 64, 64), false, GNPoint(0, 0), GNSize(64, 64));
    std::vector<gnPolygonVertex> points;
    std::vector<uint16_t> triangles;
    // The centre is point 0 and the rim follows as points 1 to 6.
    points.push_back({32, 32, 0.5f, 0.5f});
    for (int i = 0; i < 6; ++i) {
        const float angle = 3.1415927f / 3 * static_cast<float>(i);
        // The sine is added for y but subtracted for v, because y grows upwards and v downwards;
        // with the same sign the texture would appear upside down.
        points.push_back({32 + 30 * std::cos(angle), 32 + 30 * std::sin(angle), 0.5f + 0.45f * std::cos(angle),
                          0.5f - 0.45f * std::sin(angle)});
        // The remainder closes the ring: for i = 5 the triangle is (0 6 1), not one with a point 7
        // that does not exist.
        triangles.insert(triangles.end(), {0, static_cast<uint16_t>(1 + i), static_cast<uint16_t>(1 + (i + 1) % 6)});
    }
    hexagon->setPolygon(points, triangles);
    batch->addSpriteFrame(hexagon, GNPoint(200, 20));

    const struct {
        GNPoint position;
        float rotation;
        gnColor3B color;
        uint8_t opacity;
        bool visible;
    } nodes[] = {
        {GNPoint(60, 200), 30, gnWHITE, 255, true},
        {GNPoint(160, 200), 0, gnColor3B{255, 128, 0}, 255, true},
        {GNPoint(260, 200), -45, gnWHITE, 128, true},
        {GNPoint(360, 200), 0, gnWHITE, 255, false},
    };
    for (const auto& n : nodes) {
        PolygonBatchIndexNode* node = PolygonBatchIndexNode::create(batch, hexagon);
        ASSERT_NE(node, nullptr);
        // With the anchor in the middle, the position is the hexagon's centre and the rotation
        // turns it on the spot.
        node->setAnchorPoint(GNPoint(0.5f, 0.5f));
        node->setPosition(n.position);
        node->setRotation(n.rotation);
        node->setColor(n.color);
        node->setOpacity(n.opacity);
        node->setVisible(n.visible);
        batch->addChild(node);
    }

    // This batch is not added to the scene, so it is drawn by its own visit below and the outlines
    // can be limited to it.
    PolygonBatchNode* outlined = PolygonBatchNode::create(texture);
    outlined->addSpriteFrame(hexagon, GNPoint(380, 20));

    scene->onEnter();
    const std::vector<uint8_t> pixels = kmtest::drawnOnBlack([scene, outlined] {
        scene->visit();
        // Switched on after the scene has been drawn, since the static switch would otherwise
        // outline the scene's batch too. TearDown switches it off.
        PolygonBatchNode::setDebugDraw(true);
        outlined->visit();
    });
    EXPECT_TRUE(kmtest::matchesReference("polygon_batch", pixels, 480, 320, 2));
    // Leaving and cleaning up the scene undoes the onEnter above. The second batch was not entered
    // and needs neither.
    scene->onExit();
    scene->cleanup();
}

} // namespace
