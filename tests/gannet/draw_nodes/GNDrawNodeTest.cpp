/*
 * Checks the shape-drawing node at two levels. The first tests add dots, segments and polygons and
 * read the vertex buffer directly: counts, growth of the storage, positions, texture coordinates
 * and colours. The later ones render the node with drawOver and probe single pixels, which also
 * covers the shader's part in rounding dots and segment ends. Shapes only append vertices, so what
 * a node draws is the sum of the calls since it was created or last cleared.
 */
#include "gannet/draw_nodes/GNDrawNode.h"

#include "gannet/base/GNDirector.h"
#include "gannet/layers_scenes/LayerDrawFixture.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNShaderCache.h"
#include "support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace gannet;
using kmtest::Rgba;
using testing::HasSubstr;

namespace {

// Makes the buffer, its capacity and its count public through using-declarations, so tests can
// look at the vertices without drawing.
class InspectableDrawNode : public GNDrawNode {
public:
    static InspectableDrawNode* make() {
        auto* node = new InspectableDrawNode();
        // Init has to run before any shape is added. A failure is reported here, but the node is
        // still returned.
        EXPECT_TRUE(node->init());
        node->autorelease();
        return node;
    }
    using GNDrawNode::mBuffer;
    using GNDrawNode::mBufferCapacity;
    using GNDrawNode::mBufferCount;
};

constexpr gnColor4F kRed = {1, 0, 0, 1};
constexpr gnColor4F kGreen = {0, 1, 0, 1};
constexpr gnColor4F kBlue = {0, 0, 1, 1};
constexpr gnColor4F kWhite = {1, 1, 1, 1};
// White with zero alpha: a border in this colour counts as no border even when its width is
// positive.
constexpr gnColor4F kInvisible = {1, 1, 1, 0};

const GNPoint kTriangle[] = {{0, 0}, {10, 0}, {0, 10}};
const GNPoint kSquare[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// Corners start at the right of the centre and run counter-clockwise with y up. The first one is
// not repeated at the end; 60 corners are 6 degrees apart.
std::vector<GNPoint> regularPolygon(unsigned corners, GNPoint center, float radius) {
    std::vector<GNPoint> points;
    for (unsigned i = 0; i < corners; ++i) {
        const float angle = 6.2831855f * static_cast<float>(i) / static_cast<float>(corners);
        points.emplace_back(center.x + radius * std::cos(angle), center.y + radius * std::sin(angle));
    }
    return points;
}

void expectVertex(const gnV2F_C4B_T2F& actual, GNPoint position, GNPoint tex, gnColor4B color,
                  const std::string& where) {
    EXPECT_NEAR(actual.vertices.x, position.x, 1e-4f) << where;
    EXPECT_NEAR(actual.vertices.y, position.y, 1e-4f) << where;
    EXPECT_NEAR(actual.texCoords.u, tex.x, 1e-4f) << where;
    EXPECT_NEAR(actual.texCoords.v, tex.y, 1e-4f) << where;
    EXPECT_EQ(actual.colors.r, color.r) << where;
    EXPECT_EQ(actual.colors.g, color.g) << where;
    EXPECT_EQ(actual.colors.b, color.b) << where;
    EXPECT_EQ(actual.colors.a, color.a) << where;
}

class GNDrawNodeTest : public kmtest::LayerDrawFixture {};

TEST_F(GNDrawNodeTest, FreshNodeHasRoomFor512VerticesPremultipliedBlendingAndTheRoundDotProgram) {
    GNDrawNode* node = GNDrawNode::create();
    ASSERT_NE(node, nullptr);
    // A second node gives access to the storage, while the first one is checked through the public
    // getters.
    auto* inspectable = InspectableDrawNode::make();
    EXPECT_EQ(inspectable->mBufferCapacity, 512u);
    EXPECT_EQ(inspectable->mBufferCount, 0u);
    EXPECT_EQ(node->getBlendFunc().src, static_cast<uint32_t>(GL_ONE));
    EXPECT_EQ(node->getBlendFunc().dst, static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_EQ(node->getShaderProgram(),
              GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionLengthTextureColor));
}

TEST_F(GNDrawNodeTest, EachShapeAddsItsVertexCount) {
    struct Case {
        const char* name;
        std::function<void(GNDrawNode*)> add;
        uint32_t vertices;
    };
    const Case cases[] = {
        {"dot",
         [](GNDrawNode* n) {
             n->drawDot({5, 5}, 2, kRed);
         },
         6},
        {"segment",
         [](GNDrawNode* n) {
             n->drawSegment({0, 0}, {10, 0}, 2, kRed);
         },
         18},
        {"triangle", [](GNDrawNode* n) { n->drawPolygon(kTriangle, 3, kRed, 1, kBlue); }, 21},
        {"square without border", [](GNDrawNode* n) { n->drawPolygon(kSquare, 4, kRed, 0, kBlue); }, 30},
        {"dot then triangle",
         [](GNDrawNode* n) {
             n->drawDot({5, 5}, 2, kRed);
             n->drawPolygon(kTriangle, 3, kRed, 1, kBlue);
         },
         27},
    };
    // A polygon with n corners takes 3 * (n - 2) fill vertices and 6 for each edge: 3 + 18 = 21
    // for the triangle and 6 + 24 = 30 for the square. The edge bands are added even when the
    // border width is 0.
    for (const Case& c : cases) {
        auto* node = InspectableDrawNode::make();
        c.add(node);
        EXPECT_EQ(node->mBufferCount, c.vertices) << c.name;
        EXPECT_EQ(node->mBufferCapacity, 512u) << c.name;
    }
}

TEST_F(GNDrawNodeTest, StorageGrowsByTheLargerOfItsCapacityAndTheAddition) {
    const std::vector<GNPoint> sixtyCorners = regularPolygon(60, {100, 100}, 50);
    struct Case {
        const char* name;
        std::function<void(GNDrawNode*)> add;
        uint32_t vertices;
        uint32_t capacity;
    };
    const Case cases[] = {
        {"60-corner polygon", [&](GNDrawNode* n) { n->drawPolygon(sixtyCorners.data(), 60, kRed, 1, kBlue); },
         534, 1046},
        {"85 dots fill without growing",
         [](GNDrawNode* n) {
             for (int i = 0; i < 85; ++i)
                 n->drawDot({5, 5}, 2, kRed);
         },
         510, 512},
        {"the 86th dot doubles",
         [](GNDrawNode* n) {
             for (int i = 0; i < 86; ++i)
                 n->drawDot({5, 5}, 2, kRed);
         },
         516, 1024},
    };
    // The 60-corner polygon needs 174 + 360 = 534 vertices, more than the 512 in place, so the
    // capacity becomes 512 + 534 = 1046. The 85 dots use 510 and fit. One more needs 516, and
    // since 6 is less than 512 the storage grows by 512 to 1024.
    for (const Case& c : cases) {
        auto* node = InspectableDrawNode::make();
        c.add(node);
        EXPECT_EQ(node->mBufferCount, c.vertices) << c.name;
        EXPECT_EQ(node->mBufferCapacity, c.capacity) << c.name;
    }
}

TEST_F(GNDrawNodeTest, GrowingKeepsTheVerticesAlreadyAdded) {
    auto* node = InspectableDrawNode::make();
    node->drawDot({7, 9}, 3, kGreen);
    const std::vector<GNPoint> sixtyCorners = regularPolygon(60, {100, 100}, 50);
    // The dot's 6 vertices and these 534 exceed 512, so the buffer has to move or grow while it
    // already holds data. The dot at (7, 9) with radius 3 must still begin at (4, 6) and end at
    // (10, 6).
    node->drawPolygon(sixtyCorners.data(), 60, kRed, 1, kBlue);
    ASSERT_EQ(node->mBufferCapacity, 1046u);
    expectVertex(node->mBuffer[0], {4, 6}, {-1, -1}, {0, 255, 0, 255}, "first dot vertex");
    expectVertex(node->mBuffer[5], {10, 6}, {1, -1}, {0, 255, 0, 255}, "last dot vertex");
}

TEST_F(GNDrawNodeTest, ColourChannelsBecomeTruncatedLowBytes) {
    struct Case {
        float channel;
        uint8_t byte;
    };
    // Each channel is multiplied by 255, cut to an integer and reduced to its low byte, without
    // clamping. So 0.5 gives 127.5 and then 127, 2.0 gives 510 - 256 = 254, and -0.5 gives -127 +
    // 256 = 129.
    const Case cases[] = {{0.999f, 254}, {1.0f, 255}, {0.0f, 0}, {0.5f, 127}, {2.0f, 254}, {-0.5f, 129}};
    for (const Case& c : cases) {
        const gnColor4B converted = gnc4BFromgnc4F({c.channel, 0, 0, c.channel});
        EXPECT_EQ(converted.r, c.byte) << c.channel;
        EXPECT_EQ(converted.a, c.byte) << c.channel;
    }
}

TEST_F(GNDrawNodeTest, DotIsTwoTrianglesOverItsSquareWithCornerTextureCoordinates) {
    auto* node = InspectableDrawNode::make();
    node->drawDot({10, 20}, 4, {0, 0, 1, 0.5f});
    // The alpha of 0.5 is cut to 127, and the blue channel is stored as given, not multiplied by
    // the alpha.
    const gnColor4B c = {0, 0, 255, 127};
    const struct {
        GNPoint position;
        // The square around (10, 20) reaches 4 to each side, from (6, 16) to (14, 24), and both
        // triangles share that diagonal. Texture coordinates run from -1 to 1, so their length is
        // the distance from the centre in radii.
        GNPoint tex;
    } expected[6] = {{{6, 16}, {-1, -1}}, {{6, 24}, {-1, 1}}, {{14, 24}, {1, 1}},
                     {{6, 16}, {-1, -1}}, {{14, 24}, {1, 1}}, {{14, 16}, {1, -1}}};
    for (int i = 0; i < 6; ++i) {
        expectVertex(node->mBuffer[i], expected[i].position, expected[i].tex, c,
                     "vertex " + std::to_string(i));
    }
}

TEST_F(GNDrawNodeTest, PolygonEdgeBandUsesBorderOrHalfPixelFill) {
    // The square's first fill vertex and its first edge band (from (0,0) to (10,0), normal (0,1)).
    struct Case {
        const char* name;
        float borderWidth;
        gnColor4F border;
        GNPoint firstFillVertex;
        gnColor4B edgeColor;
        GNPoint inner0, inner1, outer1, outer0;
        GNPoint innerTex;
    };
    const Case cases[] = {
        {"invisible border",
         2,
         kInvisible,
         {-0.5f, -0.5f},
         {255, 0, 0, 255},
         {-0.5f, -0.5f},
         {10.5f, -0.5f},
         {9.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0}},
        {"zero width",
         0,
         kBlue,
         {-0.5f, -0.5f},
         {255, 0, 0, 255},
         {-0.5f, -0.5f},
         {10.5f, -0.5f},
         {9.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0}},
        {"outline", 2, kBlue, {0, 0}, {0, 0, 255, 255}, {-2, -2}, {12, -2}, {8, 2}, {2, 2}, {0, -1}},
    };
    // Without a border the corners move by half a pixel along (-1, -1) and the band takes the fill
    // colour. With one, the fill stays on the given points and the band reaches the border width
    // of 2 to both sides of the edge, in the border colour. The normal (0, 1) points into this
    // square, so the points named inner lie outside it.
    for (const Case& c : cases) {
        auto* node = InspectableDrawNode::make();
        node->drawPolygon(kSquare, 4, kRed, c.borderWidth, c.border);
        ASSERT_EQ(node->mBufferCount, 30u) << c.name;
        expectVertex(node->mBuffer[0], c.firstFillVertex, {0, 0}, {255, 0, 0, 255}, c.name);
        const GNPoint outerTex = {0, 1};
        // The square's fill is two triangles, so the first edge band begins after 6 vertices.
        const gnV2F_C4B_T2F* edge = node->mBuffer + 6;
        const std::string where = std::string(c.name) + " edge vertex ";
        expectVertex(edge[0], c.inner0, c.innerTex, c.edgeColor, where + "0");
        expectVertex(edge[1], c.inner1, c.innerTex, c.edgeColor, where + "1");
        expectVertex(edge[2], c.outer1, outerTex, c.edgeColor, where + "2");
        expectVertex(edge[3], c.inner0, c.innerTex, c.edgeColor, where + "3");
        expectVertex(edge[4], c.outer0, outerTex, c.edgeColor, where + "4");
        expectVertex(edge[5], c.outer1, outerTex, c.edgeColor, where + "5");
    }
}

TEST_F(GNDrawNodeTest, PolygonWithFewerThanThreePointsAddsNothing) {
    struct Case {
        const GNPoint* points;
        unsigned count;
    };
    // The last case has enough points by its count but a null array, and must be refused with the
    // same message.
    const Case cases[] = {{kSquare, 0}, {kSquare, 1}, {kSquare, 2}, {nullptr, 3}};
    for (const Case& c : cases) {
        auto* node = InspectableDrawNode::make();
        kmtest::LogCapture log;
        node->drawPolygon(c.points, c.count, kRed, 1, kBlue);
        EXPECT_THAT(log.take(), HasSubstr("a polygon needs at least 3 points")) << c.count;
        EXPECT_EQ(node->mBufferCount, 0u) << c.count;
    }
}

TEST_F(GNDrawNodeTest, DrawsDotSegmentAndBorderedPolygonInOneCall) {
    auto* node = InspectableDrawNode::make();
    node->drawDot({100, 100}, 20, kRed);
    node->drawSegment({200, 100}, {300, 100}, 10, kGreen);
    const GNPoint box[] = {{300, 200}, {400, 200}, {400, 280}, {300, 280}};
    node->drawPolygon(box, 4, kBlue, 3, kWhite);

    // The draw counter is global and keeps running, so only its difference tells how many calls
    // this node made. All three shapes have to go out together.
    const uint32_t drawsBefore = g_uNumberOfDraws;
    const std::vector<uint8_t> pixels = drawOver(node, 0, 0, 0, "draw_node_shapes");
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 1);

    struct Probe {
        const char* what;
        int x, y;
        Rgba expected;
    };
    const Rgba red = {255, 0, 0, 255}, green = {0, 255, 0, 255}, blue = {0, 0, 255, 255},
               white = {255, 255, 255, 255}, black = {0, 0, 0, 255};
    // The points lie on both sides of each outline. (117, 117) is about 24 from the dot's centre,
    // beyond the radius of 20 but inside its square; (308, 108) is about 11.3 from the segment's
    // end, beyond 10. The border of width 3 covers y 197 to 203, so 195 is background, 201 border
    // and 206 fill.
    const Probe probes[] = {
        {"dot centre", 100, 100, red},
        {"dot inside its circle", 117, 100, red},
        {"dot square corner outside its circle", 117, 117, black},
        {"segment middle", 250, 100, green},
        {"segment band edge", 250, 107, green},
        {"beside the segment", 250, 114, black},
        {"segment round cap", 305, 100, green},
        {"segment cap square corner", 308, 108, black},
        {"polygon interior", 350, 240, blue},
        {"polygon border", 350, 200, white},
        {"polygon border inside", 350, 201, white},
        {"polygon fill beyond the border", 350, 206, blue},
        {"outside the polygon", 350, 195, black},
        {"empty background", 20, 300, black},
    };
    for (const Probe& p : probes) {
        expectNear(pixelAt(pixels, p.x, p.y), p.expected, 2, p.what);
    }
}

TEST_F(GNDrawNodeTest, ClearKeepsStorageAndTheNextDrawShowsOnlyNewShapes) {
    auto* node = InspectableDrawNode::make();
    const std::vector<GNPoint> sixtyCorners = regularPolygon(60, {100, 100}, 30);
    node->drawPolygon(sixtyCorners.data(), 60, kRed, 0, kRed);
    std::vector<uint8_t> pixels = drawOver(node, 0, 0, 0, "draw_node_before_clear");
    expectNear(pixelAt(pixels, 100, 100), {255, 0, 0, 255}, 2, "polygon before clear");

    // Resets only the count. The capacity of 1046 that the 60 corners required stays for later
    // shapes.
    node->clear();
    EXPECT_EQ(node->mBufferCount, 0u);
    EXPECT_EQ(node->mBufferCapacity, 1046u);
    node->drawDot({300, 100}, 10, kGreen);
    // The old polygon must be gone and the dot visible, which also shows that the new vertices,
    // and not those of the first draw, were used.
    pixels = drawOver(node, 0, 0, 0, "draw_node_after_clear");
    expectNear(pixelAt(pixels, 100, 100), {0, 0, 0, 255}, 2, "cleared polygon");
    expectNear(pixelAt(pixels, 300, 100), {0, 255, 0, 255}, 2, "dot added after clear");
}

TEST_F(GNDrawNodeTest, NodeWithoutProgramReportsAndDrawsNothing) {
    auto* node = InspectableDrawNode::make();
    // Gives the node something to draw, so the unchanged draw counter is due to the missing
    // program and not to an empty buffer.
    node->drawDot({100, 100}, 20, kRed);
    node->setShaderProgram(nullptr);
    const uint32_t drawsBefore = g_uNumberOfDraws;
    kmtest::LogCapture log;
    const std::vector<uint8_t> pixels = drawOver(node, 0, 0, 0, "draw_node_without_program");
    EXPECT_THAT(log.take(), HasSubstr("No shader program set for this node"));
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore);
    // Tolerance 0, since a pixel that nothing was drawn on must be exactly the background.
    expectNear(pixelAt(pixels, 100, 100), {0, 0, 0, 255}, 0, "dot of a node without program");
}

} // namespace
