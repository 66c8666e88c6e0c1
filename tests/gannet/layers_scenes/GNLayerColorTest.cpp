/*
 * Exercises a solid colour layer in two ways: by reading its corner vertices, corner colours and
 * size straight after a call, and by drawing it and sampling the pixels. The first tests need no
 * drawing. The later ones pass the layer to the fixture's drawOver with a background colour, then
 * check chosen pixels within a tolerance, and two of them also compare the global draw counter
 * before and after.
 */
#include "gannet/layers_scenes/GNLayerColor.h"

#include "gannet/base/GNDirector.h"
#include "gannet/layers_scenes/LayerDrawFixture.h"
#include "gannet/shaders/GNShaderCache.h"
#include "support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

using namespace gannet;

namespace {

class GNLayerColorTest : public kmtest::LayerDrawFixture {};

} // namespace

TEST_F(GNLayerColorTest, CreatedWithColorAndSizeHasCornersColoursAndAlphaBlending) {
    GNLayerColor* layer = GNLayerColor::create(gnColor4B{255, 0, 128, 128}, 100, 50);
    ASSERT_NE(layer, nullptr);

    // Corners run along the bottom first, then along the top: index 1 is the far end in x, index 2
    // the far end in y, and index 3 both. The other tests index the arrays by this order.
    const float expectedCorners[4][2] = {{0, 0}, {100, 0}, {0, 50}, {100, 50}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(layer->getSquareVertices()[i].x, expectedCorners[i][0]) << "corner " << i;
        EXPECT_FLOAT_EQ(layer->getSquareVertices()[i].y, expectedCorners[i][1]) << "corner " << i;
        const gnColor4F& colour = layer->getSquareColors()[i];
        EXPECT_FLOAT_EQ(colour.r, 1.0f);
        EXPECT_FLOAT_EQ(colour.g, 0.0f);
        EXPECT_FLOAT_EQ(colour.b, 128 / 255.0f);
        EXPECT_FLOAT_EQ(colour.a, 128 / 255.0f);
    }
    // These are the numeric values of GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA, the same pair the
    // half-transparent drawing test reads back from GL.
    EXPECT_EQ(layer->getBlendFunc().src, 770u);
    EXPECT_EQ(layer->getBlendFunc().dst, 771u);
    EXPECT_EQ(layer->getContentSize().width, 100.0f);
    EXPECT_EQ(layer->getShaderProgram(),
              GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionColor));
}

TEST_F(GNLayerColorTest, DefaultLayerIsTransparentBlackOverTheWindow) {
    GNLayerColor* layer = GNLayerColor::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize().width, 480.0f);
    EXPECT_EQ(layer->getContentSize().height, 320.0f);
    EXPECT_EQ(layer->getOpacity(), 0);
    EXPECT_FLOAT_EQ(layer->getSquareVertices()[3].x, 480.0f);
    EXPECT_FLOAT_EQ(layer->getSquareColors()[3].a, 0.0f);
}

TEST_F(GNLayerColorTest, OwnSettersRecolourCornersButCascadeDoesNot) {
    GNLayerColor* layer = GNLayerColor::create(gnColor4B{255, 0, 0, 128}, 100, 50);
    layer->setOpacity(64);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(layer->getSquareColors()[i].a, 64 / 255.0f);
    }
    layer->setColor(gnColor3B{0, 255, 0});
    EXPECT_FLOAT_EQ(layer->getSquareColors()[2].r, 0.0f);
    EXPECT_FLOAT_EQ(layer->getSquareColors()[2].g, 1.0f);

    // Changes the displayed opacity without going through the layer's own setter. The displayed
    // value drops to 0, but the corner alpha stays at 64/255 from the earlier setOpacity call.
    layer->updateDisplayedOpacity(0);
    EXPECT_EQ(layer->getDisplayedOpacity(), 0);
    EXPECT_FLOAT_EQ(layer->getSquareColors()[0].a, 64 / 255.0f);
}

TEST_F(GNLayerColorTest, SizeChangesRewriteTheCorners) {
    struct Case {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, so a table row can hold
        // its own call.
        void (*change)(GNLayerColor*);
        float width, height;
    };
    const Case cases[] = {
        {"both", [](GNLayerColor* l) { l->changeWidthAndHeight(30, 40); }, 30, 40},
        {"width", [](GNLayerColor* l) { l->changeWidth(70); }, 70, 50},
        {"height", [](GNLayerColor* l) { l->changeHeight(20); }, 100, 20},
    };
    for (const Case& c : cases) {
        // A fresh 100 by 50 layer for each row keeps the changes apart. The side a call leaves
        // alone must hold its value, so changeWidth(70) ends at 70 by 50.
        GNLayerColor* layer = GNLayerColor::create(gnColor4B{1, 2, 3, 4}, 100, 50);
        c.change(layer);
        EXPECT_FLOAT_EQ(layer->getSquareVertices()[1].x, c.width) << c.name;
        EXPECT_FLOAT_EQ(layer->getSquareVertices()[2].y, c.height) << c.name;
        EXPECT_FLOAT_EQ(layer->getSquareVertices()[3].x, c.width) << c.name;
        EXPECT_FLOAT_EQ(layer->getSquareVertices()[3].y, c.height) << c.name;
        EXPECT_EQ(layer->getContentSize().width, c.width) << c.name;
        EXPECT_EQ(layer->getContentSize().height, c.height) << c.name;
    }
}

TEST_F(GNLayerColorTest, HalfTransparentLayerBlendsOverTheBackgroundInsideItsRectangleOnly) {
    GNLayerColor* layer = GNLayerColor::create(gnColor4B{255, 0, 0, 128}, 100, 50);
    // The counter is global and carries earlier draws, so the test compares the difference and not
    // an absolute count.
    unsigned int drawsBefore = g_uNumberOfDraws;
    std::vector<uint8_t> pixels = drawOver(layer, 0, 0, 1, "layer_color_half_red_over_blue");

    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 1);
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    // 128/255 red over blue: about half of each.
    expectNear(pixelAt(pixels, 50, 25), {128, 0, 127, 255}, 2, "inside");
    // Red is 255 * 128/255 = 128 and the blue left over is 255 * 127/255 = 127. The tolerance of 2
    // allows for rounding.
    expectNear(pixelAt(pixels, 2, 2), {128, 0, 127, 255}, 2, "near origin");
    expectNear(pixelAt(pixels, 150, 25), {0, 0, 255, 255}, 0, "right of it");
    // Row 80 lies beyond the layer's height of 50, where the background must come back exactly,
    // hence tolerance 0.
    expectNear(pixelAt(pixels, 50, 80), {0, 0, 255, 255}, 0, "above it");
}

TEST_F(GNLayerColorTest, OpaqueLayerWithAdditiveBlendAddsToTheBackground) {
    GNLayerColor* layer = GNLayerColor::create(gnColor4B{255, 0, 0, 255}, 480, 320);
    // With both factors at one, source and background are summed: red 255 + 0 and blue 0 + 255
    // give magenta. Alpha blending would have hidden the blue under this opaque layer.
    layer->setBlendFunc({GL_ONE, GL_ONE});
    std::vector<uint8_t> pixels = drawOver(layer, 0, 0, 1, "layer_color_additive");
    expectNear(pixelAt(pixels, 240, 160), {255, 0, 255, 255}, 0, "centre");
}

TEST_F(GNLayerColorTest, DrawingWithoutShaderProgramReportsAndDrawsNothing) {
    GNLayerColor* layer = GNLayerColor::create(gnColor4B{255, 255, 255, 255}, 100, 100);
    layer->setShaderProgram(nullptr);
    unsigned int drawsBefore = g_uNumberOfDraws;
    // Capturing has to start before the draw, since the message is expected while drawOver runs.
    kmtest::LogCapture log;
    std::vector<uint8_t> pixels = drawOver(layer, 0, 0, 0, "layer_color_no_program");
    EXPECT_NE(log.take().find("No shader program set for this node"), std::string::npos);
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore);
    expectNear(pixelAt(pixels, 50, 50), {0, 0, 0, 255}, 0, "inside");
}
