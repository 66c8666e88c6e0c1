/*
 * Checks how a gradient layer turns a start colour, an end colour and a direction vector into four
 * corner colours, and what those corners look like when drawn. Most tests read the corner array
 * right after creation or a setter, so they also require that the corners are recomputed at once,
 * without a draw. The last test samples the picture at the top, middle and bottom.
 */
#include "gannet/layers_scenes/GNLayerGradient.h"

#include "gannet/layers_scenes/LayerDrawFixture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

using namespace gannet;

namespace {

class GNLayerGradientTest : public kmtest::LayerDrawFixture {};

constexpr gnColor4B kWhite{255, 255, 255, 255};
constexpr gnColor4B kBlack{0, 0, 0, 255};

} // namespace

TEST_F(GNLayerGradientTest, InitialisesFromStartEndAndVector) {
    GNLayerGradient* layer = GNLayerGradient::create(gnColor4B{10, 20, 30, 40}, gnColor4B{50, 60, 70, 80});
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getStartColor().r, 10);
    EXPECT_EQ(layer->getEndColor().b, 70);
    EXPECT_EQ(layer->getStartOpacity(), 40);
    EXPECT_EQ(layer->getEndOpacity(), 80);
    // The layer's overall opacity is separate from the alpha of the two colours: it stays 255
    // although they carry 40 and 80.
    EXPECT_EQ(layer->getOpacity(), 255);
    EXPECT_EQ(layer->getVector().x, 0.0f);
    EXPECT_EQ(layer->getVector().y, -1.0f);
    EXPECT_TRUE(layer->isCompressedInterpolation());
    EXPECT_EQ(layer->getContentSize().width, 480.0f);
    EXPECT_EQ(layer->getContentSize().height, 320.0f);
}

TEST_F(GNLayerGradientTest, CornerWeightsFollowTheVector) {
    // Weight of the start colour at corners (0,0), (w,0), (0,h), (w,h) with white start, black end.
    const float c = 1.4142135f;
    const float d = 2.828427f;
    struct Case {
        const char* name;
        GNPoint vector;
        bool compressed;
        float weights[4];
    };
    const Case cases[] = {
        {"down, compressed", GNPoint(0, -1), true, {0, 0, 1, 1}},
        {"down, uncompressed", GNPoint(0, -1), false, {(c - 1) / d, (c - 1) / d, (c + 1) / d, (c + 1) / d}},
        {"right, compressed", GNPoint(3, 0), true, {1, 0, 1, 0}},
        {"diagonal unchanged by compression", GNPoint(1, 1), true, {1, 0.5f, 0.5f, 0}},
        {"zero vector is uniform", GNPoint(0, 0), true, {1, 1, 1, 1}},
    };
    for (const Case& k : cases) {
        // With white as start and black as end, a corner's red or blue value is the start colour's
        // weight itself. Both colours are opaque, so alpha must stay 1 whatever the vector.
        GNLayerGradient* layer = GNLayerGradient::create(kWhite, kBlack, k.vector);
        layer->setCompressedInterpolation(k.compressed);
        for (int i = 0; i < 4; ++i) {
            const gnColor4F& colour = layer->getSquareColors()[i];
            EXPECT_NEAR(colour.r, k.weights[i], 1e-5f) << k.name << " corner " << i;
            EXPECT_NEAR(colour.b, k.weights[i], 1e-5f) << k.name << " corner " << i;
            EXPECT_NEAR(colour.a, 1.0f, 1e-5f) << k.name << " corner " << i;
        }
    }
}

TEST_F(GNLayerGradientTest, ZeroVectorAlphaIsDisplayedOpacityWhateverTheStartOpacity) {
    GNLayerGradient* layer =
        GNLayerGradient::create(gnColor4B{255, 0, 0, 10}, gnColor4B{0, 0, 255, 20}, GNPoint(0, 0));
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(layer->getSquareColors()[i].r, 1.0f);
        // The start alpha of 10 would give about 0.039 here; the expected 1 comes from the layer's
        // full displayed opacity.
        EXPECT_FLOAT_EQ(layer->getSquareColors()[i].a, 1.0f);
    }
}

TEST_F(GNLayerGradientTest, ZeroDisplayedOpacityMakesEveryCornerTransparent) {
    GNLayerGradient* layer = GNLayerGradient::create(kWhite, kBlack);
    layer->setOpacity(0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(layer->getSquareColors()[i].a, 0.0f) << "corner " << i;
    }
}

TEST_F(GNLayerGradientTest, SettersRecomputeTheCorners) {
    GNLayerGradient* layer = GNLayerGradient::create(kWhite, kBlack);
    // The default vector points down, so corner 0 shows the pure end colour and corner 3 the pure
    // start colour. That lets one corner check one setter.
    layer->setEndColor(gnColor3B{0, 255, 0});
    EXPECT_FLOAT_EQ(layer->getSquareColors()[0].g, 1.0f);
    layer->setStartColor(gnColor3B{255, 0, 0});
    EXPECT_FLOAT_EQ(layer->getSquareColors()[3].r, 1.0f);
    EXPECT_FLOAT_EQ(layer->getSquareColors()[3].g, 0.0f);
    layer->setStartOpacity(0);
    EXPECT_FLOAT_EQ(layer->getSquareColors()[3].a, 0.0f);
    layer->setEndOpacity(51);
    // 51/255 is 0.2.
    EXPECT_FLOAT_EQ(layer->getSquareColors()[0].a, 0.2f);
    // Turning the vector round swaps the ends: corner 0 takes the start alpha of 0 and corner 3
    // the end alpha of 0.2.
    layer->setVector(GNPoint(0, 1));
    EXPECT_FLOAT_EQ(layer->getSquareColors()[0].a, 0.0f);
    EXPECT_FLOAT_EQ(layer->getSquareColors()[3].a, 0.2f);
}

TEST_F(GNLayerGradientTest, DrawsStartColourAtTheTopAndEndColourAtTheBottom) {
    GNLayerGradient* layer = GNLayerGradient::create(kWhite, gnColor4B{0, 0, 255, 255});
    std::vector<uint8_t> pixels = drawOver(layer, 1, 0, 0, "layer_gradient_white_to_blue");
    // Rows count up from the bottom, so 319 is the top one. Pixel centres lie slightly inside the
    // edges, which the tolerance of 3 absorbs.
    expectNear(pixelAt(pixels, 240, 319), {255, 255, 255, 255}, 3, "top");
    expectNear(pixelAt(pixels, 240, 0), {0, 0, 255, 255}, 3, "bottom");
    // Halfway, red and green are half of 255, while blue is 255 at both ends and does not change.
    expectNear(pixelAt(pixels, 240, 160), {128, 128, 255, 255}, 3, "middle");
}
