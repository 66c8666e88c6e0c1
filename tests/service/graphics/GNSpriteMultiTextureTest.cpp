/*
 * Draws small sprites that combine two textures and reads back the pixel at their centre, which is
 * compared with values worked out by hand for the seven blend modes, 0 to 6. A test makes its
 * textures through the fixture, creates the sprite from the first, gives it the second, picks a
 * mode and then draws. Other tests look at state without drawing: the shader program the sprite
 * holds, the texture coordinates of its second quad and the message logged for an unknown mode.
 * The fixture owns the textures until the test ends, so sprites may use them freely within a test.
 */
#include "service/graphics/GNSpriteMultiTexture.h"

#include "gannet/shaders/GNShaderCache.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/TextureCacheFixture.h"
#include "support/DrawnOnBlack.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace gannet;
using kmtest::Rgba;
using mvutil::GNSpriteMultiTexture;
using testing::HasSubstr;

namespace {

class GNSpriteMultiTextureTest : public kmtest::TextureCacheFixture {
protected:
    // The loop gives back the reference that new created in texture(). It runs before the base
    // TearDown, so the textures go while the base fixture's set-up still stands.
    void TearDown() override {
        for (GNTexture2D* texture : mTextures) {
            texture->release();
        }
        TextureCacheFixture::TearDown();
    }

    // 8 x 8 pixels; with a hole, only the middle 4 x 4 is opaque.
    GNTexture2D* texture(std::array<uint8_t, 4> rgba, bool hole = false) {
        std::vector<unsigned char> pixels;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                // Columns and rows 2 to 5 count as inside, which leaves a clear border two pixels
                // wide on all four sides.
                const bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
                std::array<uint8_t, 4> pixel = rgba;
                if (hole && !inside) {
                    pixel = {0, 0, 0, 0};
                }
                pixels.insert(pixels.end(), pixel.begin(), pixel.end());
            }
        }
        auto* made = new GNTexture2D();
        EXPECT_TRUE(made->initWithData(pixels.data(), kGNTexture2DPixelFormat_RGBA8888, 8, 8, GNSize(8, 8)));
        mTextures.push_back(made);
        return made;
    }

    // Clears to black, draws the sprite four times its size at (240, 160) and reads the pixel there.
    static Rgba drawnAtCentre(GNSpriteMultiTexture* sprite, int dx = 0) {
        sprite->setPosition(GNPoint(240, 160));
        // At four times its size the 8 x 8 texture covers 32 x 32 points around (240, 160), so x
        // runs from 224 to 256 and one texel is 4 points wide. An opaque middle of 4 x 4 then
        // spans 232 to 248, and a dx of 12 reads x = 252, in the clear border.
        sprite->setScale(4.0f);
        return windowPixel(kmtest::drawnOnBlack(sprite), 240 + dx, 160);
    }

    std::vector<GNTexture2D*> mTextures;
};

TEST_F(GNSpriteMultiTextureTest, EachModeCombinesTheTwoTextures) {
    struct Case {
        int mode;
        std::array<uint8_t, 4> first;
        std::array<uint8_t, 4> second;
        gnColor3B color;
        Rgba expected;
    };
    // Mode 2 fits first plus second minus half: red is 200 + 128 - 128 = 200, green is 200 + 0 -
    // 128 = 72 and blue stops at zero. Mode 3 multiplies: 200 * 128 / 255 is about 100. Mode 5
    // mixes by the second texture's alpha, so 128 of 255 leaves about half of each 200. In the
    // last row the sum (100, 100, 0) loses its green to the tint.
    const Case cases[] = {
        {0, {200, 0, 0, 255}, {0, 100, 0, 255}, gnWHITE, {200, 0, 0, 255}},
        {1, {200, 0, 0, 255}, {0, 100, 0, 255}, gnWHITE, {200, 100, 0, 255}},
        {2, {200, 200, 0, 255}, {128, 0, 0, 255}, gnWHITE, {200, 72, 0, 255}},
        {3, {200, 100, 50, 255}, {128, 255, 0, 255}, gnWHITE, {100, 100, 0, 255}},
        // Second minus first: over a black first texture the second shows; a black second gives zero.
        {4, {0, 0, 0, 255}, {50, 150, 250, 255}, gnWHITE, {50, 150, 250, 255}},
        {4, {50, 150, 250, 255}, {0, 0, 0, 255}, gnWHITE, {0, 0, 0, 255}},
        {5, {200, 0, 0, 255}, {0, 200, 0, 128}, gnWHITE, {100, 100, 0, 255}},
        // The first texture's shape in the node's colour, whatever the textures' colours.
        {6, {30, 60, 90, 255}, {255, 255, 255, 255}, gnColor3B{10, 200, 30}, {10, 200, 30, 255}},
        // The node's colour tints every mode.
        {1, {100, 0, 0, 255}, {0, 100, 0, 255}, gnColor3B{255, 0, 255}, {100, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        GNSpriteMultiTexture* sprite = GNSpriteMultiTexture::createWithTexture(texture(c.first));
        // An ASSERT ends the whole test here; an EXPECT would go on and call methods through the
        // null pointer.
        ASSERT_NE(sprite, nullptr);
        sprite->setSecondTexture(texture(c.second));
        sprite->setColor(c.color);
        sprite->setBlendMode(c.mode);
        // Compares pointers: the sprite must hold the very program object in the shared cache, not
        // one compiled for itself.
        EXPECT_EQ(sprite->getShaderProgram(),
                  GNShaderCache::sharedShaderCache()->programForKey(GNSpriteMultiTexture::programKey(c.mode)));
        expectNear(drawnAtCentre(sprite), c.expected, 2, "mode " + std::to_string(c.mode), 3);
    }
}

TEST_F(GNSpriteMultiTextureTest, NewSpriteDrawsLikeAPlainOne) {
    GNSpriteMultiTexture* sprite = GNSpriteMultiTexture::createWithTexture(texture({0, 0, 200, 255}));
    ASSERT_NE(sprite, nullptr);
    // A white second texture would show in the pixel if a new sprite started in a mode such as
    // adding, so the plain blue read below proves that it is ignored.
    sprite->setSecondTexture(texture({255, 255, 255, 255}));
    EXPECT_EQ(sprite->getShaderProgram(), GNShaderCache::sharedShaderCache()->programForKey("mvutil_MultiTexture_None"));
    const gnBlendFunc blend = sprite->getBlendFunc();
    // The GL constants are plain int macros while the blend function's fields are unsigned, so the
    // cast avoids comparing signed with unsigned.
    EXPECT_EQ(blend.src, static_cast<uint32_t>(GL_SRC_ALPHA));
    EXPECT_EQ(blend.dst, static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA));
    expectNear(drawnAtCentre(sprite), {0, 0, 200, 255}, 2, "mode 0", 3);

    // The silhouette leaves the clear part of the texture clear.
    GNSpriteMultiTexture* shape = GNSpriteMultiTexture::createWithTexture(texture({9, 9, 9, 255}, true));
    shape->setColor(gnColor3B{255, 0, 0});
    shape->setBlendMode(GNSpriteMultiTexture::kBlendModeColorOverride);
    expectNear(drawnAtCentre(shape), {255, 0, 0, 255}, 2, "inside", 3);
    // Twelve points to the right lies in the clear border, where the black background must stay.
    // The override takes its colour from the node but its shape from the first texture's alpha.
    expectNear(drawnAtCentre(shape, 12), {0, 0, 0, 255}, 2, "outside", 3);
}

TEST_F(GNSpriteMultiTextureTest, ModesOutsideTheSevenAreRefused) {
    GNSpriteMultiTexture* sprite = GNSpriteMultiTexture::createWithTexture(texture({0, 0, 200, 255}));
    // A mode other than the starting one is set first. If a refused call fell back to mode 0, the
    // program would change and the check in the loop would notice.
    sprite->setBlendMode(3);
    GNGLProgram* multiply = sprite->getShaderProgram();
    // The values are the first one past the last mode, one below the first mode and one far out.
    // The log capture is made anew for each, so a message from an earlier round cannot satisfy a
    // later check.
    for (int mode : {7, -1, 1000}) {
        kmtest::LogCapture log;
        sprite->setBlendMode(mode);
        EXPECT_THAT(log.take(), HasSubstr("there is no blend mode " + std::to_string(mode)));
        EXPECT_EQ(sprite->getShaderProgram(), multiply);
    }
    EXPECT_EQ(GNSpriteMultiTexture::programKey(7), nullptr);
}

TEST_F(GNSpriteMultiTextureTest, SecondCoordinatesFollowTheSpritesLayout) {
    GNTexture2D* first = texture({0, 0, 0, 255});
    GNTexture2D* second = texture({0, 0, 0, 255});
    struct Corners {
        float blU, blV, brU, brV, tlU, tlV, trU, trV;
    };
    // The rectangle gives u from 2/8 to 6/8 and v from 4/8 to 6/8, with the larger v at the bottom
    // because texture rows count downwards. Turned, it takes 2 x 4 pixels instead, so u ends at
    // 4/8 and v at 8/8; a flip in x then swaps the v values instead of the u values.
    struct Case {
        const char* name;
        bool rotated;
        bool flipX;
        bool flipY;
        Corners expected;
    };
    // The rectangle (2, 4, 4, 2) of the 8 x 8 second texture.
    const Case cases[] = {
        {"plain", false, false, false, {0.25f, 0.75f, 0.75f, 0.75f, 0.25f, 0.5f, 0.75f, 0.5f}},
        {"flipped x", false, true, false, {0.75f, 0.75f, 0.25f, 0.75f, 0.75f, 0.5f, 0.25f, 0.5f}},
        {"flipped y", false, false, true, {0.25f, 0.5f, 0.75f, 0.5f, 0.25f, 0.75f, 0.75f, 0.75f}},
        {"rotated", true, false, false, {0.25f, 0.5f, 0.25f, 1.0f, 0.5f, 0.5f, 0.5f, 1.0f}},
        {"rotated, flipped x", true, true, false, {0.25f, 1.0f, 0.25f, 0.5f, 0.5f, 1.0f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        GNSpriteMultiTexture* sprite = GNSpriteMultiTexture::createWithSpriteFrame(
            GNSpriteFrame::createWithTexture(first, GNRect(0, 0, 4, 2), c.rotated, GNPoint(0, 0), GNSize(4, 2)));
        ASSERT_NE(sprite, nullptr);
        // Both flips are in place before the second frame arrives, so its coordinates are checked
        // against a layout that is already settled; a flip made afterwards is not covered.
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        sprite->setSecondDisplayFrame(
            GNSpriteFrame::createWithTexture(second, GNRect(2, 4, 4, 2), true, GNPoint(0, 0), GNSize(4, 2)));
        EXPECT_EQ(sprite->getSecondTexture(), second);
        // The second frame is marked as rotated in all five cases, yet the plain case expects
        // unturned coordinates. The flag is kept for callers to read, while the layout follows the
        // rotation of the sprite's own frame.
        EXPECT_TRUE(sprite->isSecondFrameRotated()) << "recorded";
        const gnV3F_C4B_T2F_Quad& quad = sprite->getSecondQuad();
        const Corners& e = c.expected;
        // Both arrays list bottom left, bottom right, top left and top right, u before v, so a
        // failing index of 5 means the v of the top left corner.
        const float actual[8] = {quad.bl.texCoords.u, quad.bl.texCoords.v, quad.br.texCoords.u, quad.br.texCoords.v,
                                 quad.tl.texCoords.u, quad.tl.texCoords.v, quad.tr.texCoords.u, quad.tr.texCoords.v};
        const float expected[8] = {e.blU, e.blV, e.brU, e.brV, e.tlU, e.tlV, e.trU, e.trV};
        for (int i = 0; i < 8; ++i) {
            EXPECT_FLOAT_EQ(actual[i], expected[i]) << c.name << " value " << i;
        }
    }

    GNSpriteMultiTexture* sprite = GNSpriteMultiTexture::createWithTexture(first);
    sprite->setSecondTexture(second);
    EXPECT_FALSE(sprite->isSecondFrameRotated());
    // Setting a texture without a frame uses the whole of it, so the right edge lies at 1.0.
    EXPECT_FLOAT_EQ(sprite->getSecondQuad().tr.texCoords.u, 1.0f);
    sprite->setSecondTexture(nullptr);
    EXPECT_EQ(sprite->getSecondTexture(), nullptr);
    sprite->setSecondDisplayFrame(nullptr);
    EXPECT_EQ(sprite->getSecondTexture(), nullptr);
}

TEST_F(GNSpriteMultiTextureTest, ReloadedProgramsDrawAsBefore) {
    GNSpriteMultiTexture* sprite = GNSpriteMultiTexture::createWithTexture(texture({200, 0, 0, 255}));
    sprite->setSecondTexture(texture({0, 100, 0, 255}));
    sprite->setBlendMode(GNSpriteMultiTexture::kBlendModeAdd);
    GNGLProgram* program = sprite->getShaderProgram();
    GNSpriteMultiTexture::reloadShaders();
    // Reloading has to refill the cached program in place. Sprites hold the pointer, and a
    // replacement object under the same key would leave them with the old one.
    EXPECT_EQ(GNShaderCache::sharedShaderCache()->programForKey("mvutil_MultiTexture_Add"), program);
    sprite->setShaderProgram(program);
    expectNear(drawnAtCentre(sprite), {200, 100, 0, 255}, 2, "after reload", 3);
}

} // namespace
