/*
 * Checks that nodes drawn through a quad batch give exactly the picture they give alone, with
 * fewer draw calls. The same scene is built twice, under a plain node and under a batch node, and
 * both are drawn and compared byte for byte. Everything in a scene follows from the overlay's
 * index, so the two trees match without sharing any nodes. The last test works on the shared batch
 * directly and checks that opens nest and that quads are refused while it is closed.
 */
#include "gannet/sprite_nodes/GNQuadBatchNode.h"

#include "gannet/base/GNDirector.h"
#include "gannet/label_nodes/GNLabelAtlas.h"
#include "gannet/misc_nodes/GNProgressTimer.h"
#include "gannet/sprite_nodes/GNQuadBatch.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/support/GNImage.h"
#include "gannet/support/mxGLMatrix.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureCache.h"
#include "gannet/textures/TextureCacheFixture.h"
#include "support/GLTestContext.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using namespace gannet;

namespace {

// The key under which the digit sheet is put into the texture cache; the labels find it there, so
// the sheet has to be added before any label is created.
constexpr const char* kDigits = "quad-batch-digits";

// Rows of small "overlays" as a unit's: a half-transparent plate, a bar of another texture over it, two
// digits of a third and a marker of the plate's texture over the bar, so that one overlay's pieces overlap
// and alternate textures while the overlays beside each other do not touch.
class GNQuadBatchNodeTest : public kmtest::TextureCacheFixture {
protected:
    // Drops the creation references of the plate and bar textures; mPlate and mBar are plain
    // pointers to the same objects.
    void TearDown() override {
        for (GNTexture2D* texture : mTextures) {
            texture->release();
        }
        TextureCacheFixture::TearDown();
    }

    GNTexture2D* texture(std::array<uint8_t, 4> rgba) {
        std::vector<unsigned char> pixels;
        // Green rises by 4 from column to column, from 0 to 60 above the base. With the bases used
        // here, 20 and 120, it peaks at 180 and does not wrap.
        for (int i = 0; i < 16 * 16; ++i) {
            // A gradient, so that a quad drawn with another texture's coordinates would show.
            pixels.insert(pixels.end(), {rgba[0], static_cast<uint8_t>(rgba[1] + i % 16 * 4), rgba[2], rgba[3]});
        }
        auto* made = new GNTexture2D();
        EXPECT_TRUE(made->initWithData(pixels.data(), kGNTexture2DPixelFormat_RGBA8888, 16, 16, GNSize(16, 16)));
        mTextures.push_back(made);
        return made;
    }

    void addDigitSheet() {
        // The sheet is 60 by 9 pixels, which is ten cells of 6 by 9, one for each digit from '0'
        // as the labels below expect.
        std::vector<unsigned char> pixels(60 * 9 * 4);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = static_cast<uint8_t>(i % 251);
            pixels[i + 1] = 255;
            pixels[i + 2] = 255;
            // Pixels alternate between full and half alpha, one in three being opaque, so digits
            // blend with what lies beneath and a wrong drawing order would show.
            pixels[i + 3] = static_cast<uint8_t>(i % 3 == 0 ? 255 : 128);
        }
        auto* image = new GNImage();
        ASSERT_TRUE(image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()), GNImage::kFmtRawData, 60,
                                             9, 8));
        ASSERT_NE(GNTextureCache::sharedTextureCache()->addUIImage(image, kDigits), nullptr);
        // The cache has made its texture from the image by now, so the reference from new can go.
        image->release();
    }

    // count overlays in a row under parent; every third one rotated, every fourth one hidden.
    void addOverlays(GNNode* parent, int count) {
        GNTexture2D* plate = mPlate;
        for (int i = 0; i < count; ++i) {
            GNNode* overlay = GNNode::create();
            // Five overlays a row, 96 apart, with rows 64 apart: index 7 lands at (240, 112). 25
            // overlays end at (432, 304), still inside the 480 by 320 window.
            overlay->setPosition(GNPoint(48.0f + static_cast<float>(i % 5) * 96.0f, 48.0f + static_cast<float>(i / 5) * 64.0f));
            overlay->setRotation(i % 3 == 0 ? 15.0f : 0.0f);
            overlay->setVisible(i % 4 != 3);
            GNSprite* back = GNSprite::createWithTexture(plate);
            back->setScaleX(2.0f);
            back->setOpacity(160);
            overlay->addChild(back);
            auto* bar = GNProgressTimer::create(GNSprite::createWithTexture(mBar));
            bar->setType(kGNProgressTimerTypeBar);
            bar->setMidpoint(GNPoint(0.0f, 0.5f));
            bar->setBarChangeRate(GNPoint(1.0f, 0.0f));
            // The product and remainder are taken before the sum, so values run from 30 to 93 and
            // a bar is neither empty nor full: index 9 gives 93, index 10 gives 30 again.
            bar->setPercentage(static_cast<float>(30 + i * 7 % 70));
            bar->setPosition(GNPoint(4.0f, 3.0f));
            overlay->addChild(bar);
            GNLabelAtlas* digits = GNLabelAtlas::create(std::to_string(10 + i).c_str(), kDigits, 6, 9, '0');
            // Green wraps past 255 through the cast: index 13 gives 260, stored as 4. Both trees
            // wrap alike, so the comparison holds.
            digits->setColor(gnColor3B{200, static_cast<uint8_t>(i * 20), 40});
            digits->setPosition(GNPoint(-6.0f, -4.0f));
            overlay->addChild(digits);
            GNSprite* marker = GNSprite::createWithTexture(plate, GNRect(0, 0, 8, 8));
            marker->setPosition(GNPoint(2.0f, 2.0f));
            marker->setColor(gnColor3B{90, 90, 255});
            overlay->addChild(marker);
            parent->addChild(overlay);
        }
    }

    // The pixels of one frame of root, and the draw calls it took.
    static std::vector<uint8_t> drawn(GNNode* root, uint32_t* draws) {
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // visit() works on top of the current matrix, so it is reset to keep one frame from moving
        // the next.
        mxGLLoadIdentity();
        const uint32_t before = g_uNumberOfDraws;
        root->visit();
        *draws = g_uNumberOfDraws - before;
        glFinish();
        return kmtest::GLTestContext::current().readPixels();
    }

    void SetUp() override {
        TextureCacheFixture::SetUp();
        // Textures are uploaded to the current GL context, so it has to exist before the first one
        // is made.
        kmtest::GLTestContext::current();
        mPlate = texture({250, 20, 20, 200});
        mBar = texture({20, 120, 240, 255});
        addDigitSheet();
    }

    GNTexture2D* mPlate = nullptr;
    GNTexture2D* mBar = nullptr;
    std::vector<GNTexture2D*> mTextures;
};

} // namespace

TEST_F(GNQuadBatchNodeTest, DrawsTheSamePixelsAsItsChildrenAloneInAFewDrawCalls) {
    for (const int overlays : {1, 5, 25}) {
        GNNode* plain = GNNode::create();
        addOverlays(plain, overlays);
        GNQuadBatchNode* batched = GNQuadBatchNode::create();
        addOverlays(batched, overlays);
        uint32_t plainDraws = 0;
        uint32_t batchedDraws = 0;
        const std::vector<uint8_t> expected = drawn(plain, &plainDraws);
        const std::vector<uint8_t> actual = drawn(batched, &batchedDraws);
        ASSERT_EQ(actual.size(), expected.size());
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing two buffers of 480 * 320 * 4
        // = 614400 bytes.
        EXPECT_TRUE(actual == expected) << overlays << " overlays";
        if (overlays == 25) {
            kmtest::GLTestContext::saveForInspection("quad-batch-overlays", actual, 480, 320);
        }
        // Four pieces an overlay drawn alone; the batch draws each of the four kinds in one run, as the
        // overlays lie apart.
        const int shown = overlays - overlays / 4;
        // Of 25 overlays, 25 / 4 = 6 are hidden, which leaves 19 and 76 draws alone, against 4
        // when batched.
        EXPECT_EQ(plainDraws, static_cast<uint32_t>(shown * 4)) << overlays;
        EXPECT_EQ(batchedDraws, 4u) << overlays;
        EXPECT_FALSE(GNQuadBatch::sharedBatch()->isOpen());
    }
}

TEST_F(GNQuadBatchNodeTest, AnotherKindOfNodeInsideDrawsInItsPlace) {
    // A reversed bar cannot join: what waits is drawn before it, and the batch goes on after it.
    GNNode* plain = GNNode::create();
    GNQuadBatchNode* batched = GNQuadBatchNode::create();
    // The cast gives both elements the type GNNode*, which the braced list needs to deduce one
    // type.
    for (GNNode* parent : {plain, static_cast<GNNode*>(batched)}) {
        addOverlays(parent, 3);
        auto* reversed = GNProgressTimer::create(GNSprite::createWithTexture(mBar));
        reversed->setType(kGNProgressTimerTypeBar);
        reversed->setReverseDirection(true);
        reversed->setPercentage(60.0f);
        // At three times its size the bar reaches over the overlay at (48, 48). The second set of
        // overlays lies at the same places as the first, so the bar must come out above one set
        // and below the other.
        reversed->setScale(3.0f);
        reversed->setPosition(GNPoint(60.0f, 45.0f));
        parent->addChild(reversed);
        addOverlays(parent, 3);
    }
    uint32_t plainDraws = 0;
    uint32_t batchedDraws = 0;
    const std::vector<uint8_t> expected = drawn(plain, &plainDraws);
    const std::vector<uint8_t> actual = drawn(batched, &batchedDraws);
    EXPECT_TRUE(actual == expected);
    EXPECT_LT(batchedDraws, plainDraws);
}

TEST_F(GNQuadBatchNodeTest, NothingIsQueuedOutsideAnOpenBatch) {
    GNQuadBatch* batch = GNQuadBatch::sharedBatch();
    const gnV3F_C4B_T2F quad[4] = {};
    GNGLProgram* program = GNSprite::createWithTexture(mPlate)->getShaderProgram();
    // A closed batch answers false and takes nothing, so the caller knows it has to draw the quads
    // itself.
    EXPECT_FALSE(batch->addQuads(program, mPlate->getName(), gnBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, 0, quad, 1));
    batch->open();
    // Two opens need two closes: after the first close the batch is still open, after the second
    // it is shut. A further close must not count below zero, or a later open would fail to open
    // the batch.
    batch->open();
    batch->close();
    EXPECT_TRUE(batch->isOpen()) << "nested opens";
    batch->close();
    batch->close();
    EXPECT_FALSE(batch->isOpen()) << "a close too many is ignored";
}
