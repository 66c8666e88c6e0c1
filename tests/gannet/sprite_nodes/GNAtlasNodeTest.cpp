/*
 * Checks how an atlas node divides its texture into items, refuses bad input, picks blending from
 * the texture's alpha and tints its quads through a colour uniform. A small subclass fills the
 * atlas with black quads, so any colour in the picture must come from that uniform. The drawing
 * tests initialise a node, fill the atlas, choose how many quads to draw, then clear the window to
 * blue and read the pixels back. Textures made from raw pixels are kept by the fixture and
 * released when the test ends, while those loaded from files come from the shared texture cache.
 */
#include "gannet/sprite_nodes/GNAtlasNode.h"

#include "gannet/base/GNDirector.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureAtlas.h"
#include "gannet/textures/TextureCacheFixture.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace gannet;
using kmtest::Rgba;
using testing::HasSubstr;

namespace {

// Fills its atlas with one quad per item along the bottom of the window, each 20 pixels wide, with black
// vertex colours so that only the colour uniform can tint them.
class StripNode : public GNAtlasNode {
public:
    // Writes as many quads as the atlas has room for, whatever the number to draw. Item 0 spans x
    // 10 to 30, item 1 spans 40 to 60 and item 2 spans 70 to 90, all from y 10 to 30, so the tests
    // sample x 20, 50 and 80 at y 20.
    void updateAtlasValues() override {
        const gnColor4B black = {0, 0, 0, 255};
        for (uint32_t i = 0; i < mTextureAtlas->getCapacity(); ++i) {
            const float x0 = 10.0f + 30.0f * static_cast<float>(i);
            const float x1 = x0 + 20.0f;
            gnV3F_C4B_T2F_Quad quad{};
            quad.tl = {{x0, 30, 0}, black, {0, 0}};
            quad.bl = {{x0, 10, 0}, black, {0, 1}};
            quad.tr = {{x1, 30, 0}, black, {1, 0}};
            quad.br = {{x1, 10, 0}, black, {1, 1}};
            mTextureAtlas->updateQuad(&quad, i);
        }
    }
    using GNAtlasNode::calculateMaxItems;
};

class GNAtlasNodeTest : public kmtest::TextureCacheFixture {
protected:
    void TearDown() override {
        // Gives back the references that plainTexture kept from new, before the base fixture tears
        // down its own state.
        for (GNTexture2D* texture : mTextures) {
            texture->release();
        }
        TextureCacheFixture::TearDown();
    }

    // A white texture without premultiplied alpha.
    GNTexture2D* plainTexture(unsigned width, unsigned height) {
        // The cast comes first so that the whole product is computed in size_t. Bytes of 255 make
        // opaque white, which leaves the uniform's colour unchanged when multiplied.
        const std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4, 255);
        auto* texture = new GNTexture2D();
        EXPECT_TRUE(texture->initWithData(pixels.data(), kGNTexture2DPixelFormat_RGBA8888, width, height,
                                          GNSize(static_cast<float>(width), static_cast<float>(height))));
        // Recorded even if the initialisation failed, since EXPECT_TRUE does not stop the function
        // and the object must be released either way.
        mTextures.push_back(texture);
        return texture;
    }

    // A premultiplied texture, loaded from a PNG with alpha.
    GNTexture2D* premultipliedTexture() {
        const std::string path = writePng("cells.png", 4, 4, {255, 255, 255, 255});
        // The texture is obtained through the cache and not added to mTextures, so the test must
        // not release it.
        GNTexture2D* texture = GNTextureCache::sharedTextureCache()->addImage(path.c_str());
        EXPECT_NE(texture, nullptr);
        // EXPECT_NE lets the function continue, so the null check here keeps a failed load from
        // being dereferenced.
        EXPECT_TRUE(texture && texture->hasPremultipliedAlpha());
        return texture;
    }

    // Calls draw() directly, not visit(), after filling the window with blue, so untouched pixels
    // read as {0, 0, 255, 255}.
    static std::vector<uint8_t> drawn(GNAtlasNode* node) {
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        node->draw();
        return kmtest::GLTestContext::current().readPixels();
    }

    std::vector<GNTexture2D*> mTextures;
};

} // namespace

TEST_F(GNAtlasNodeTest, ItemCountsAreTheTextureSizeOverTheItemSizeTruncated) {
    // At scale 1, 256 / 16 is 16 and 256 / 24 is 10.67, cut to 10. At scale 2 the texture counts
    // as 128 by 128, giving 8 and 5, unless the node ignores the factor. An item wider than the
    // texture gives 0 per row: 10 / 11.
    struct Case {
        unsigned textureWidth, textureHeight, itemWidth, itemHeight;
        float contentScaleFactor;
        bool ignoreContentScaleFactor;
        uint32_t perRow, perColumn;
    } const cases[] = {
        {256, 256, 16, 24, 1.0f, false, 16, 10},
        {256, 256, 16, 24, 2.0f, false, 8, 5},
        {256, 256, 16, 24, 2.0f, true, 16, 10},
        {10, 30, 11, 7, 1.0f, false, 0, 4},
    };
    for (const Case& c : cases) {
        // The factor belongs to the shared director, so it outlives the node of each round; the
        // last case leaves it at 1.
        GNDirector::sharedDirector()->setContentScaleFactor(c.contentScaleFactor);
        StripNode node;
        node.setIgnoreContentScaleFactor(c.ignoreContentScaleFactor);
        ASSERT_TRUE(node.initWithTexture(plainTexture(c.textureWidth, c.textureHeight), c.itemWidth,
                                         c.itemHeight, 3));
        node.calculateMaxItems();
        EXPECT_EQ(node.getItemsPerRow(), c.perRow) << c.textureWidth << " / " << c.itemWidth;
        EXPECT_EQ(node.getItemsPerColumn(), c.perColumn) << c.textureHeight << " / " << c.itemHeight;
        // The item count given to initWithTexture becomes both the number of quads to draw and the
        // capacity of the atlas.
        EXPECT_EQ(node.getQuadsToDraw(), 3u);
        EXPECT_EQ(node.getTextureAtlas()->getCapacity(), 3u);
    }
}

TEST_F(GNAtlasNodeTest, InitialisationRefusesWhatItCannotDraw) {
    // Each row spoils one argument and keeps the others usable. The last asks for one quad more
    // than an atlas may hold.
    struct Case {
        const char* what;
        bool withTexture;
        uint32_t itemWidth, itemHeight, items;
        const char* report;
    } const cases[] = {
        {"zero item width", true, 0, 16, 4, "item size should not be 0"},
        {"zero item height", true, 16, 0, 4, "item size should not be 0"},
        {"no texture", false, 16, 16, 4, "texture should not be null"},
        {"capacity beyond the atlas", true, 16, 16, kGNTextureAtlasMaxQuads + 1, ""},
    };
    for (const Case& c : cases) {
        kmtest::LogCapture log;
        GNAtlasNode node;
        EXPECT_FALSE(node.initWithTexture(c.withTexture ? plainTexture(64, 64) : nullptr, c.itemWidth,
                                          c.itemHeight, c.items))
            << c.what;
        EXPECT_THAT(log.take(), HasSubstr(c.report)) << c.what;
        // A refused initialisation must leave no atlas behind, so a caller can tell that the node
        // has nothing to draw.
        EXPECT_EQ(node.getTextureAtlas(), nullptr) << c.what;
    }
}

TEST_F(GNAtlasNodeTest, CreateFromTileFile) {
    const std::string path = writePng("digits.png", 40, 16);
    GNAtlasNode* node = GNAtlasNode::create(path.c_str(), 8, 16, 5);
    ASSERT_NE(node, nullptr);
    // A 40 by 16 image cut into 8 by 16 items has 40 / 8 = 5 per row and 16 / 16 = 1 per column.
    EXPECT_EQ(node->getItemsPerRow(), 5u);
    EXPECT_EQ(node->getItemsPerColumn(), 1u);
    // Asking the cache again for the same path yields the same texture object, which shows that
    // the node loaded it through the cache.
    EXPECT_EQ(node->getTexture(), GNTextureCache::sharedTextureCache()->addImage(path.c_str()));
    EXPECT_EQ(node->getShaderProgram(),
              GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTexture_uColor));

    kmtest::LogCapture log;
    EXPECT_EQ(GNAtlasNode::create(nullptr, 8, 16, 5), nullptr);
    EXPECT_THAT(log.take(), HasSubstr("Gannet: Error: Assert failed: title should not be null"));
    // A missing file or a zero item width makes create return null, not a node that is partly set
    // up.
    EXPECT_EQ(GNAtlasNode::create("missing.png", 8, 16, 5), nullptr);
    EXPECT_EQ(GNAtlasNode::create(path.c_str(), 0, 16, 5), nullptr);
}

TEST_F(GNAtlasNodeTest, TextureAlphaChoosesBlendingAndPremultiplication) {
    StripNode plain;
    ASSERT_TRUE(plain.initWithTexture(plainTexture(4, 4), 2, 2, 1));
    EXPECT_FALSE(plain.isOpacityModifyRGB());
    EXPECT_EQ(plain.getBlendFunc().src, static_cast<uint32_t>(GL_SRC_ALPHA));
    EXPECT_EQ(plain.getBlendFunc().dst, static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA));

    StripNode premultiplied;
    ASSERT_TRUE(premultiplied.initWithTexture(premultipliedTexture(), 2, 2, 1));
    EXPECT_TRUE(premultiplied.isOpacityModifyRGB());
    // Premultiplied colours already contain their alpha, so the source factor is GL_ONE;
    // GL_SRC_ALPHA would apply alpha twice and darken them.
    EXPECT_EQ(premultiplied.getBlendFunc().src, static_cast<uint32_t>(GL_ONE));
    EXPECT_EQ(premultiplied.getBlendFunc().dst, static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA));

    // Swapping in a plain texture follows it.
    premultiplied.setTexture(plainTexture(4, 4));
    EXPECT_FALSE(premultiplied.isOpacityModifyRGB());
    EXPECT_EQ(premultiplied.getBlendFunc().src, static_cast<uint32_t>(GL_SRC_ALPHA));
}

TEST_F(GNAtlasNodeTest, OpacityPremultipliesTheColourButGetColorKeepsItAsSet) {
    StripNode node;
    ASSERT_TRUE(node.initWithTexture(premultipliedTexture(), 2, 2, 1));
    node.setOpacity(128);
    node.setColor({200, 100, 50});
    // With a premultiplied texture the displayed colour is scaled by opacity: 200 * 128 / 255 is
    // 100.4, cut to 100, and likewise 100 gives 50 and 50 gives 25.
    EXPECT_EQ(node.getDisplayedColor().r, 100);
    EXPECT_EQ(node.getDisplayedColor().g, 50);
    EXPECT_EQ(node.getDisplayedColor().b, 25);
    EXPECT_EQ(node.getColor().r, 200);
    EXPECT_EQ(node.getColor().g, 100);
    EXPECT_EQ(node.getColor().b, 50);

    // The way back to 200 works because the colour as set is kept apart from the scaled one;
    // scaling the displayed 100 again could not restore it.
    node.setOpacity(255);
    EXPECT_EQ(node.getDisplayedColor().r, 200) << "a new opacity redoes the premultiplication";
    node.setOpacity(128);

    // Opacity is 128 again at this point, so turning the flag off visibly changes the displayed
    // red from 100 to 200.
    node.setOpacityModifyRGB(false);
    EXPECT_EQ(node.getDisplayedColor().r, 200);
    EXPECT_EQ(node.getDisplayedColor().g, 100);
    EXPECT_EQ(node.getDisplayedColor().b, 50);
    EXPECT_EQ(node.getColor().r, 200);
}

TEST_F(GNAtlasNodeTest, AtlasSetterRetainsAndBaseUpdateReports) {
    GNAtlasNode node;
    ASSERT_TRUE(node.initWithTexture(plainTexture(4, 4), 2, 2, 1));
    GNTextureAtlas* atlas = GNTextureAtlas::createWithTexture(plainTexture(2, 2), 2);
    // Counts are compared with this starting value, so the test does not depend on how many
    // references creation leaves.
    const unsigned before = atlas->retainCount();
    node.setTextureAtlas(atlas);
    EXPECT_EQ(atlas->retainCount(), before + 1);
    node.setTextureAtlas(atlas);
    EXPECT_EQ(atlas->retainCount(), before + 1) << "setting the same atlas again keeps one hold";
    EXPECT_EQ(node.getTexture(), atlas->getTexture());

    kmtest::LogCapture log;
    // The base class has no quads of its own to write and reports the call, so subclasses have to
    // override it.
    node.updateAtlasValues();
    EXPECT_THAT(log.take(), HasSubstr("GNAtlasNode:Abstract updateAtlasValue not overridden"));
}

TEST_F(GNAtlasNodeTest, DrawTintsTheQuadsByTheColourUniformInOneCall) {
    StripNode node;
    ASSERT_TRUE(node.initWithTexture(plainTexture(2, 2), 2, 2, 3));
    node.updateAtlasValues();
    // The atlas holds three quads but two are to be drawn, so the third place must keep the clear
    // colour.
    node.setQuadsToDraw(2);
    node.setColor({255, 0, 0});

    // The draw counter is global and keeps running between tests, hence the difference.
    const uint32_t drawsBefore = g_uNumberOfDraws;
    auto pixels = drawn(&node);
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 1);
    expectNear(windowPixel(pixels, 20, 20), {255, 0, 0, 255}, 2, "first quad");
    expectNear(windowPixel(pixels, 50, 20), {255, 0, 0, 255}, 2, "second quad");
    expectNear(windowPixel(pixels, 80, 20), {0, 0, 255, 255}, 0, "the third is beyond quads to draw");
    kmtest::GLTestContext::saveForInspection("atlas-node-red-strip", pixels, 480, 320);

    // Half opacity on a plain texture blends by source alpha.
    node.setOpacity(128);
    pixels = drawn(&node);
    // Opacity 128 is about half: red becomes 128 and the blue behind keeps 255 - 128 = 127.
    expectNear(windowPixel(pixels, 20, 20), {128, 0, 127, 255}, 2, "half opacity", 3);
}

TEST_F(GNAtlasNodeTest, NoQuadsToDrawStillSetsUpTheProgramAndBlending) {
    StripNode node;
    ASSERT_TRUE(node.initWithTexture(plainTexture(2, 2), 2, 2, 2));
    node.updateAtlasValues();
    node.setQuadsToDraw(0);
    const uint32_t drawsBefore = g_uNumberOfDraws;
    const auto pixels = drawn(&node);
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore);
    expectNear(windowPixel(pixels, 20, 20), {0, 0, 255, 255}, 0, "nothing drawn");

    // The program and blend factor are read back from GL itself, which shows that draw() sets them
    // even when it has no quads to issue.
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(static_cast<GLuint>(program), node.getShaderProgram()->getProgram());
    GLint source = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    EXPECT_EQ(source, GL_SRC_ALPHA);

    kmtest::LogCapture log;
    // Without a program the node must report the lack when it is drawn.
    node.setShaderProgram(nullptr);
    node.draw();
    EXPECT_THAT(log.take(), HasSubstr("No shader program set for this node"));
}
