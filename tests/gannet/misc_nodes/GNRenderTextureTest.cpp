/*
 * Draws coloured rectangles into off-screen textures and reads them back, as images or as window
 * pixels, to pin down storage size, orientation, restored GL state, automatic drawing and file
 * saving. The fixture begins each test with freshly gathered GPU information and the 2D
 * projection, and undoes changes to the shared director and configuration afterwards. Drawing into
 * a texture happens between a begin and an end call, and the ends must come in the reverse order
 * of the begins. Several tests first fill the texture with a known colour and then check what an
 * operation left of it. Images handed out by the texture belong to the test, which releases them.
 */
#include "gannet/misc_nodes/GNRenderTexture.h"

#include "gannet/base/GNDirector.h"
#include "gannet/layers_scenes/GNLayerColor.h"
#include "gannet/layers_scenes/LayerDrawFixture.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/support/GNConfiguration.h"
#include "gannet/support/GNImage.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/ProbeNode.h"
#include "support/ResourceFolders.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace gannet;
using kmtest::Rgba;
using testing::HasSubstr;

namespace {

// The channels are all 0 or 255, so 8-bit storage holds these colours exactly and the tests can
// compare them without a tolerance.
const Rgba kRed = {255, 0, 0, 255};
const Rgba kGreen = {0, 255, 0, 255};
const Rgba kBlue = {0, 0, 255, 255};
const Rgba kClear = {0, 0, 0, 0};

class GNRenderTextureTest : public kmtest::LayerDrawFixture {
protected:
    // The base set-up runs first. The shared configuration is then dropped and gathered again, so
    // that a test does not see capabilities changed by an earlier one.
    void SetUp() override {
        LayerDrawFixture::SetUp();
        GNConfiguration::purgeConfiguration();
        GNConfiguration::sharedConfiguration()->gatherGPUInfo();
        GNDirector::sharedDirector()->setProjection(kGNDirectorProjection2D);
    }

    // The storage test raises the scale factor on the shared director to 2, which could otherwise
    // carry over into later tests. The shared objects are put right before the base takes down its
    // own set-up.
    void TearDown() override {
        GNDirector::sharedDirector()->setContentScaleFactor(1.0f);
        GNConfiguration::purgeConfiguration();
        LayerDrawFixture::TearDown();
    }

    // The tests treat (x, y) as the lower-left corner: rect(0, 0, 100, 25, ...) covers the lower
    // half of a texture of 100 by 50.
    static GNLayerColor* rect(float x, float y, float width, float height, gnColor4B colour) {
        GNLayerColor* layer = GNLayerColor::create(colour, width, height);
        layer->setPosition(x, y);
        return layer;
    }

    // Draws the node into the texture over what is there.
    static void drawInto(GNRenderTexture* target, GNNode* node) {
        // The begin call sends drawing to the texture and does not clear it. The end call gives
        // the earlier target back, so the visit must stand between them. The node needs no parent,
        // because it is visited directly.
        target->begin();
        node->visit();
        target->endToLua();
    }

    // The pixel at (x, y) of the image, counted from its first row.
    static Rgba imagePixel(GNImage* image, int x, int row) {
        // Rows are packed at four bytes per pixel. For (150, 70) in an image 200 wide, the offset
        // is (70 * 200 + 150) * 4 = 56600. There is no range check, so callers must stay inside
        // the image.
        const unsigned char* p = image->getData() + (static_cast<size_t>(row) * image->getWidth() + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    // Gives hundredths, not bytes: 0.2 becomes 0.2 * 100 + 0.5 = 20.5, which is cut to 20. The
    // rounding hides small float errors, so that the result can be compared exactly as an Rgba.
    static Rgba glClearColour() {
        GLfloat colour[4] = {0, 0, 0, 0};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
        return {static_cast<int>(colour[0] * 100 + 0.5f), static_cast<int>(colour[1] * 100 + 0.5f),
                static_cast<int>(colour[2] * 100 + 0.5f), static_cast<int>(colour[3] * 100 + 0.5f)};
    }

    // Supplies the writable folder in which saveToFile places plain names, and turns such a name
    // into its full path for the checks.
    kmtest::ResourceFolders folders;
};

} // namespace

TEST_F(GNRenderTextureTest, StorageIsRoundedToPowersOfTwoOnlyWithoutNPOTSupport) {
    // The content is 200 by 100 pixels in both cases. Without NPOT support the storage grows to
    // the next powers of two, 256 by 128.
    struct Case {
        bool npot;
        unsigned int storageWide, storageHigh;
    } const cases[] = {
        {false, 256, 128},
        {true, 200, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.npot ? "NPOT" : "no NPOT");
        // The purge alone leaves a configuration without gathered GPU information, which counts as
        // having no NPOT support. Only the second case gathers it again.
        GNConfiguration::purgeConfiguration();
        if (c.npot) {
            GNConfiguration::sharedConfiguration()->gatherGPUInfo();
        }
        // With a factor of 2, the 100 by 50 asked for become 200 by 100 pixels. The factor must be
        // set before the texture is created, since the storage is sized at that moment.
        GNDirector::sharedDirector()->setContentScaleFactor(2.0f);
        GNRenderTexture* target = GNRenderTexture::create(100, 50);
        ASSERT_NE(target, nullptr);
        GNTexture2D* texture = target->getSprite()->getTexture();
        EXPECT_EQ(texture->getPixelsWide(), c.storageWide);
        EXPECT_EQ(texture->getPixelsHigh(), c.storageHigh);
        EXPECT_EQ(texture->getContentSizeInPixels().width, 200.0f);
        EXPECT_EQ(texture->getContentSizeInPixels().height, 100.0f);

        // The image covers the content only, so the padding of the 256 by 128 storage must reach
        // neither it nor the saved file.
        GNImage* image = target->newGNImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getWidth(), 200);
        EXPECT_EQ(image->getHeight(), 100);
        EXPECT_EQ(imagePixel(image, 150, 70), kClear) << "a new texture is zeroed";
        image->release();

        // Each case has its own file name, so the second cannot pass by loading the file of the
        // first.
        const std::string name = c.npot ? "npot.png" : "pot.png";
        EXPECT_TRUE(target->saveToFile(name.c_str(), GNImage::kFmtPng));
        GNImage saved;
        ASSERT_TRUE(saved.initWithImageFile(folders.writablePath(name).c_str()));
        EXPECT_EQ(saved.getWidth(), 200);
        EXPECT_EQ(saved.getHeight(), 100);
    }
}

TEST_F(GNRenderTextureTest, SpriteShowsTheTextureUprightWithPremultipliedBlending) {
    GNRenderTexture* target = GNRenderTexture::create(100, 50);
    ASSERT_NE(target, nullptr);
    GNSprite* sprite = target->getSprite();
    EXPECT_EQ(sprite->getParent(), target);
    // GL stores the lowest row of the drawing first, while a sprite shows the first row at its
    // top, so the negative scale turns the picture upright. The source factor is GL_ONE because
    // the colours are already multiplied by alpha, and doing so twice would darken translucent
    // parts.
    EXPECT_FLOAT_EQ(sprite->getScaleY(), -1.0f);
    EXPECT_EQ(sprite->getBlendFunc().src, static_cast<uint32_t>(GL_ONE));
    EXPECT_EQ(sprite->getBlendFunc().dst, static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_FALSE(target->isAutoDraw());

    // Red in the bottom half of the texture must show in the bottom half on screen.
    drawInto(target, rect(0, 0, 100, 25, {255, 0, 0, 255}));
    // Centred on (240, 160), the sprite covers x 190 to 290 and y 135 to 185. The sample at y 140
    // thus falls in its lower half, the one at y 180 in its upper half, and x 100 lies outside.
    target->setPosition(240, 160);
    useOnePixelProjection();
    // The texture holds no blue, so blue in the upper half can only be the background showing
    // through its transparent pixels.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    target->visit();
    glFinish();
    const auto shown = kmtest::GLTestContext::current().readPixels();
    kmtest::GLTestContext::saveForInspection("render_texture_shown", shown, 480, 320);
    expectNear(pixelAt(shown, 240, 140), kRed, 0, "bottom half of the sprite");
    expectNear(pixelAt(shown, 240, 180), kBlue, 0, "top half: transparent texture");
    expectNear(pixelAt(shown, 100, 140), kBlue, 0, "beside the sprite");
}

TEST_F(GNRenderTextureTest, ImageRowsStartAtTheTopOnlyWhenFlipped) {
    GNRenderTexture* target = GNRenderTexture::create(40, 20);
    ASSERT_NE(target, nullptr);
    // Blue everywhere, then green over the lowest 5 of the 20 rows, so the first and last image
    // rows differ and tell the direction.
    target->clear(0, 0, 1, 1);
    drawInto(target, rect(0, 0, 40, 5, {0, 255, 0, 255}));

    struct Case {
        bool flip;
        Rgba firstRow, lastRow;
    } const cases[] = {
        {true, kBlue, kGreen},
        {false, kGreen, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flip ? "flipped" : "as read");
        // Unflipped rows arrive as GL reads them, bottom row first, so row 0 is green. Flipping
        // puts the blue top row first.
        GNImage* image = target->newGNImage(c.flip);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(imagePixel(image, 20, 0), c.firstRow);
        EXPECT_EQ(imagePixel(image, 20, 19), c.lastRow);
        image->release();
    }
}

TEST_F(GNRenderTextureTest, EndPutsBackTheFramebufferViewportAndMatrices) {
    GNRenderTexture* outer = GNRenderTexture::create(64, 32);
    GNRenderTexture* inner = GNRenderTexture::create(16, 8);
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    GNDirector::sharedDirector()->setViewport();
    // Moves the model-view matrix away from identity. Otherwise an end call that merely loaded an
    // identity matrix would pass too.
    mxGLTranslatef(7, 8, 0);
    mxMat4 projectionBefore;
    mxMat4 modelViewBefore;
    mxGLGetMatrix(KM_GL_PROJECTION, &projectionBefore);
    mxGLGetMatrix(KM_GL_MODELVIEW, &modelViewBefore);
    // The window's framebuffer is read and not assumed to be 0, since its name depends on how the
    // context was set up.
    const GLint windowFramebuffer = integer(GL_FRAMEBUFFER_BINDING);
    GLint viewportBefore[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewportBefore);

    outer->begin();
    const GLint outerFramebuffer = integer(GL_FRAMEBUFFER_BINDING);
    EXPECT_NE(outerFramebuffer, windowFramebuffer);
    // While the texture is the target, the viewport must have the texture's size, or drawing would
    // be scaled as for the window.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 32);

    // This begin finds the outer texture's framebuffer bound, and the matching end has to return
    // to that one and not to the window's.
    inner->begin();
    EXPECT_NE(integer(GL_FRAMEBUFFER_BINDING), outerFramebuffer);
    inner->endToLua();
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), outerFramebuffer) << "the inner end goes back to the outer";
    outer->endToLua();

    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), windowFramebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(viewport[i], viewportBefore[i]) << "viewport " << i;
    }
    mxMat4 projectionAfter;
    mxMat4 modelViewAfter;
    mxGLGetMatrix(KM_GL_PROJECTION, &projectionAfter);
    mxGLGetMatrix(KM_GL_MODELVIEW, &modelViewAfter);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(projectionAfter.mat[i], projectionBefore.mat[i]) << "projection " << i;
        EXPECT_FLOAT_EQ(modelViewAfter.mat[i], modelViewBefore.mat[i]) << "model-view " << i;
    }
}

TEST_F(GNRenderTextureTest, ClearsLeaveTheGLClearValuesAsTheyWere) {
    // Depth and stencil storage is requested so that the depth and stencil clears below have a
    // buffer to act on.
    GNRenderTexture* target =
        GNRenderTexture::create(32, 32, kGNTexture2DPixelFormat_RGBA8888, GL_DEPTH24_STENCIL8_OES);
    ASSERT_NE(target, nullptr);
    // The last field tells whether the clear should turn the blue texture red or leave it blue.
    // The functions refer to the local target, so they may only run inside this test.
    struct Case {
        const char* what;
        std::function<void()> clear;
        bool clearsColour;
    } const cases[] = {
        {"colour",
         [&] {
             target->beginWithClear(1, 0, 0, 1);
             target->endToLua();
         },
         true},
        {"colour and depth",
         [&] {
             target->beginWithClear(1, 0, 0, 1, 0.25f);
             target->endToLua();
         },
         true},
        {"all three",
         [&] {
             target->beginWithClear(1, 0, 0, 1, 0.25f, 3);
             target->endToLua();
         },
         true},
        {"clear", [&] { target->clear(1, 0, 0, 1); }, true},
        {"depth only", [&] { target->clearDepth(0.25f); }, false},
        {"stencil only",
         [&] {
             // The stencil clear acts on whatever framebuffer is bound, so it is wrapped in a
             // begin and end pair here. The cases for clear and clearDepth call them without one.
             target->begin();
             target->clearStencil(3);
             target->endToLua();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Blue marks the earlier contents: a depth or stencil clear must keep it, and a colour
        // clear must replace it.
        target->clear(0, 0, 1, 1);
        // These values differ from GL's initial ones and from those the cases clear with, so
        // neither a reset to defaults nor a leftover can pass. Each channel has its own value,
        // which also shows swapped channels.
        glClearColor(0.2f, 0.4f, 0.6f, 0.8f);
        glClearDepthf(0.75f);
        glClearStencil(1);

        c.clear();

        EXPECT_EQ(glClearColour(), (Rgba{20, 40, 60, 80}));
        GLfloat depth = 0;
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
        EXPECT_FLOAT_EQ(depth, 0.75f);
        EXPECT_EQ(integer(GL_STENCIL_CLEAR_VALUE), 1);
        GNImage* image = target->newGNImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(imagePixel(image, 16, 16), c.clearsColour ? kRed : kBlue);
        image->release();
    }
    // Clear values belong to the GL context and can outlast this test, so they go back to GL's
    // initial values.
    glClearColor(0, 0, 0, 0);
    glClearDepthf(1);
    glClearStencil(0);
}

TEST_F(GNRenderTextureTest, AutoDrawDrawsTheOtherChildrenIntoTheTextureOnlyWhenVisible) {
    // The colours are those expected inside and outside the red rectangle. With flags 0 the
    // earlier blue stays around it; with GL_COLOR_BUFFER_BIT the green clear colour comes first
    // and red is drawn over it. If nothing is drawn into the texture, both samples stay blue.
    struct Case {
        const char* what;
        bool visible, autoDraw;
        uint32_t clearFlags;
        Rgba child, background;
    } const cases[] = {
        {"keeps earlier contents", true, true, 0, kRed, kBlue},
        {"clears first", true, true, GL_COLOR_BUFFER_BIT, kRed, kGreen},
        {"auto-draw off", true, false, GL_COLOR_BUFFER_BIT, kBlue, kBlue},
        {"invisible", false, true, GL_COLOR_BUFFER_BIT, kBlue, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GNRenderTexture* target = GNRenderTexture::create(64, 64);
        ASSERT_NE(target, nullptr);
        target->clear(0, 0, 1, 1);
        std::vector<std::string> log;
        target->addChild(kmtest::ProbeNode::create(&log, "probe"));
        target->addChild(rect(10, 10, 20, 20, {255, 0, 0, 255}));
        target->setAutoDraw(c.autoDraw);
        target->setClearFlags(c.clearFlags);
        target->setClearColor(gnColor4F{0, 1, 0, 1});
        target->setVisible(c.visible);

        target->visit();

        // One entry means the children were drawn once, into the texture, and not a second time on
        // screen.
        EXPECT_EQ(log.size(), c.visible && c.autoDraw ? 1u : 0u);
        // Unflipped rows count from the bottom, as the layer positions do. (15, 15) lies in the
        // rectangle from 10 to 30, and (50, 50) lies outside it.
        GNImage* image = target->newGNImage(false);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(imagePixel(image, 15, 15), c.child);
        EXPECT_EQ(imagePixel(image, 50, 50), c.background);
        image->release();
    }
}

TEST_F(GNRenderTextureTest, FormatMistakesAreReportedAndWorkGoesOn) {
    {
        kmtest::LogCapture log;
        GNRenderTexture* target = GNRenderTexture::create(16, 16, kGNTexture2DPixelFormat_A8);
        EXPECT_THAT(log.take(),
                    HasSubstr("Gannet: Error: Assert failed: only RGB and RGBA formats are valid for "
                              "a render texture\n"));
        // The report does not stop creation, and whether it succeeds with this format is left
        // open, so the format is checked only if there is a texture.
        if (target) {
            EXPECT_EQ(target->getSprite()->getTexture()->getPixelFormat(), kGNTexture2DPixelFormat_A8);
        }
        // Clears the GL errors the attempt may have left. One call may return just one of several
        // pending errors, hence the loop.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    {
        GNRenderTexture* target = GNRenderTexture::create(16, 16, kGNTexture2DPixelFormat_RGB565);
        ASSERT_NE(target, nullptr);
        // The capture starts after the texture is made, so it can only hold messages from reading
        // the image.
        kmtest::LogCapture log;
        GNImage* image = target->newGNImage();
        EXPECT_THAT(log.take(),
                    HasSubstr("Gannet: Error: Assert failed: only RGBA8888 can be saved as image\n"));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getWidth(), 16);
        image->release();
    }
    {
        GNRenderTexture* target = GNRenderTexture::create(16, 8);
        ASSERT_NE(target, nullptr);
        kmtest::LogCapture log;
        // The format argument causes the report although the name ends in .png, and the file is
        // written all the same.
        EXPECT_TRUE(target->saveToFile("tiff.png", GNImage::kFmtTiff));
        EXPECT_THAT(
            log.take(),
            HasSubstr("Gannet: Error: Assert failed: the image can only be saved as JPG or PNG format\n"));
        EXPECT_TRUE(std::filesystem::exists(folders.writablePath("tiff.png")));
    }
}

TEST_F(GNRenderTextureTest, SaveByPathChoosesTheFileTypeFromTheName) {
    GNRenderTexture* target = GNRenderTexture::create(16, 8);
    ASSERT_NE(target, nullptr);
    target->clear(1, 0, 0, 1);
    const std::string png = folders.writablePath("any.png");
    const std::string jpeg = folders.writablePath("any.jpg");
    // Without a format argument, saveToFile takes a full path. The form with a format takes a name
    // inside the writable folder.
    EXPECT_TRUE(target->saveToFile(png.c_str()));
    EXPECT_TRUE(target->saveToFile(jpeg.c_str()));
    // Only the sizes are compared, because JPEG is lossy and need not give the red back exactly.
    for (const std::string& path : {png, jpeg}) {
        GNImage loaded;
        ASSERT_TRUE(loaded.initWithImageFile(path.c_str())) << path;
        EXPECT_EQ(loaded.getWidth(), 16) << path;
        EXPECT_EQ(loaded.getHeight(), 8) << path;
    }
    // The folder "missing" does not exist, and saving reports failure instead of creating it.
    EXPECT_FALSE(target->saveToFile(folders.writablePath("missing/any.png").c_str()));
}

TEST_F(GNRenderTextureTest, SaveIntoTheWritableFolderRefusesNamesThatLeaveIt) {
    GNRenderTexture* target = GNRenderTexture::create(16, 8);
    ASSERT_NE(target, nullptr);
    const std::filesystem::path outside = std::filesystem::path(folders.writable.path()).parent_path();
    // The second field is where the file would land if the name were accepted. A name with a
    // subfolder is refused although it stays inside, and so is a backslash, which is an ordinary
    // character in POSIX file names.
    struct Case {
        const char* name;
        std::filesystem::path wouldWrite;
    } const cases[] = {
        {"../km-render-escape.png", outside / "km-render-escape.png"},
        {"..", outside},
        {"sub/inner.png", std::filesystem::path(folders.writablePath("sub/inner.png"))},
        {"..\\km-render-escape.png", std::filesystem::path(folders.writablePath("..\\km-render-escape.png"))},
        {"/tmp/km-render-absolute.png", std::filesystem::path("/tmp/km-render-absolute.png")},
    };
    // With the subfolder present, the refusal of sub/inner.png must come from the name and not
    // from a missing folder.
    std::filesystem::create_directories(folders.writablePath("sub"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Existence is compared before and after, not expected to be false, because the target of
        // ".." is a folder that already exists.
        const bool existedBefore = std::filesystem::exists(c.wouldWrite);
        kmtest::LogCapture log;
        EXPECT_FALSE(target->saveToFile(c.name, GNImage::kFmtPng));
        EXPECT_THAT(
            log.take(),
            HasSubstr("Gannet: Error: Assert failed: the file name must not leave the writable folder\n"));
        EXPECT_EQ(std::filesystem::exists(c.wouldWrite), existedBefore);
    }
    {
        // A null name must give false. The log is emptied, but its wording is left open.
        kmtest::LogCapture log;
        EXPECT_FALSE(target->saveToFile(nullptr, GNImage::kFmtPng));
        log.take();
    }
    // Two dots within a longer name are accepted, so the name check must not be a plain search for
    // "..".
    EXPECT_TRUE(target->saveToFile("plain..name.png", GNImage::kFmtPng));
    EXPECT_TRUE(std::filesystem::exists(folders.writablePath("plain..name.png")));
}
