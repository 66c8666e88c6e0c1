// The director's statistics display, its memory-warning answer and the purge that takes the engine down.

#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/label_nodes/GNLabelAtlas.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNConfiguration.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNImage.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureCache.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/TestGLView.h"

#include <GLES2/gl2.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace gannet;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// The labels have no public getters; a subclass may name the protected members.
struct StatsAccess : GNDirector {
    // The labels are declared in GNDirector, so these expressions are pointers to members of
    // GNDirector itself. They can be applied to the shared director without a cast, and no
    // StatsAccess object is ever needed.
    static constexpr GNLabelAtlas* GNDirector::*fps = &StatsAccess::mFPSLabel;
    static constexpr GNLabelAtlas* GNDirector::*spf = &StatsAccess::mSPFLabel;
    static constexpr GNLabelAtlas* GNDirector::*draws = &StatsAccess::mDrawsLabel;
};

// An object of the base kind that writes its name into a log when it is destroyed.
template <class Base> class Tracked : public Base {
public:
    // The log is borrowed and must outlive the object, since the destructor still writes to it.
    Tracked(std::vector<std::string>* log, std::string name) : mLog(log), mName(std::move(name)) {}
    // Runs before the destructor of Base, so the name is logged before the base part lets go of
    // what it holds.
    ~Tracked() override { mLog->push_back(mName); }

private:
    std::vector<std::string>* mLog;
    std::string mName;
};

// Starts each test with a current GL context and no pending GL errors, and afterwards resets the
// GL and engine state that the tests share.
class GNDirectorStatsTest : public testing::Test {
protected:
    void SetUp() override {
        // Called for its effect; the window it returns is not needed here. It comes first because
        // the GL calls below need a current context.
        kmtest::GLTestContext::current();
        gnGLInvalidateStateCache();
        // One glGetError call reports and clears a single error flag, so it is repeated until
        // nothing is left over from an earlier test.
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    void TearDown() override {
        // The director goes before the view it still refers to. In a test that attached no view
        // the pointer is null, and deleting null does nothing.
        kmtest::FrameStepper::shutDownDirector();
        delete attachedView;
        GNTexture2D::setDefaultAlphaPixelFormat(kGNTexture2DPixelFormat_RGBA8888);
        glViewport(0, 0, 480, 320);
        glDisable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ZERO);
        glClearColor(0, 0, 0, 0);
        // The plain GL calls above bypass the state cache, so it has to forget what it remembers;
        // otherwise it could later skip a call that is needed.
        gnGLInvalidateStateCache();
    }

    // Asked for anew on each use, since a test may end one director and go on with its successor.
    GNDirector* director() { return GNDirector::sharedDirector(); }
    GNLabelAtlas* fpsLabel() { return director()->*StatsAccess::fps; }
    GNLabelAtlas* spfLabel() { return director()->*StatsAccess::spf; }
    GNLabelAtlas* drawsLabel() { return director()->*StatsAccess::draws; }

    // The texts of the FPS, SPF and draws labels.
    std::vector<std::string> texts() {
        // Reads through all three labels, so the statistics must have been switched on before.
        return {fpsLabel()->getString(), spfLabel()->getString(), drawsLabel()->getString()};
    }

    // A 480 x 320 window showing the design size; the director owns the view, the test destroys it.
    kmtest::TestGLView* attach(float designWidth = 480, float designHeight = 320,
                               ResolutionPolicy policy = kResolutionShowAll) {
        auto* view = new kmtest::TestGLView(480, 320);
        director()->setOpenGLView(view);
        view->setDesignResolutionSize(designWidth, designHeight, policy);
        // Kept for TearDown. A test that attaches a second view has to delete the first one
        // itself.
        attachedView = view;
        return view;
    }

    kmtest::FrameStepper stepper;
    kmtest::TestGLView* attachedView = nullptr;
};

} // namespace

TEST_F(GNDirectorStatsTest, DisplayStatsBuildsTheLabelsOnceAndOffOnlyStopsDrawingThem) {
    attach();
    EXPECT_EQ(fpsLabel(), nullptr);

    director()->setDisplayStats(true);
    GNLabelAtlas* fps = fpsLabel();
    ASSERT_NE(fps, nullptr);
    ASSERT_NE(spfLabel(), nullptr);
    ASSERT_NE(drawsLabel(), nullptr);
    // These are the texts the labels are built with; no frame has been measured yet.
    EXPECT_THAT(texts(), ElementsAre("00.0", "0.000", "000"));

    GNTexture2D* texture = GNTextureCache::sharedTextureCache()->textureForKey("gn_fps_images");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(fps->getTexture(), texture);
    EXPECT_EQ(texture->getPixelsWide(), 256u);
    EXPECT_EQ(texture->getPixelsHigh(), 32u);
    EXPECT_EQ(texture->getPixelFormat(), kGNTexture2DPixelFormat_RGBA4444);
    // The small pixel format is for the label texture alone: textures made later must still get
    // RGBA8888 by default.
    EXPECT_EQ(GNTexture2D::defaultAlphaPixelFormat(), kGNTexture2DPixelFormat_RGBA8888);
    // Cells are 12 pixels wide, and 256 / 12 is 21.3, so 21 whole cells fit in a row.
    EXPECT_EQ(fps->getItemsPerRow(), 21u);

    director()->setDisplayStats(true);
    EXPECT_EQ(fpsLabel(), fps);

    director()->setDisplayStats(false);
    EXPECT_EQ(fpsLabel(), fps);
    // With the display off, the statistics step must leave the counter alone, so the 5 has to
    // survive the frame.
    g_uNumberOfDraws = 5;
    stepper.drawScene();
    EXPECT_EQ(g_uNumberOfDraws, 5u);
}

TEST_F(GNDirectorStatsTest, LabelsChangeEveryThirtyFramesAtSixtyFramesPerSecond) {
    attach();
    director()->setDisplayStats(true);
    // The first frame after a new director spans a long time and changes the labels at once.
    stepper.drawScene();
    ASSERT_NE(texts()[0], "00.0");

    // The marker is written before each frame, so a refresh that comes too early replaces it and
    // the message names the frame.
    for (int frame = 1; frame <= 29; ++frame) {
        fpsLabel()->setString("--");
        stepper.drawScene();
        ASSERT_EQ(texts()[0], "--") << "frame " << frame;
    }
    // The draws label shows what the frame before the change counted.
    g_uNumberOfDraws = 7;
    stepper.drawScene();
    // Thirty frames of 1/60 s make 0.5 s, and 30 / 0.5 gives 60.0. The draw count is padded to
    // four places, so 7 becomes three blanks and the digit.
    EXPECT_THAT(texts(), ElementsAre("60.0", "0.000", "   7"));
    // Cleared after the labels drew themselves.
    EXPECT_EQ(g_uNumberOfDraws, 0u);

    // The interval starts again after a change: 29 frames pass, then the thirtieth replaces the
    // marker.
    stepper.drawScene(29);
    fpsLabel()->setString("--");
    stepper.drawScene();
    EXPECT_EQ(texts()[0], "60.0");
}

TEST_F(GNDirectorStatsTest, OversizedStatisticsAreCutToTheTextBuffer) {
    attach();
    director()->setDisplayStats(true);
    stepper.drawScene();

    // A frame that took a billion seconds and an absurd draw count.
    stepper.advanceClock(1.0e9);
    // Called between the clock jump and the frame, so that the billion seconds are already
    // measured when the labels are rewritten.
    director()->calculateMPF();
    g_uNumberOfDraws = UINT32_MAX;
    stepper.drawScene();
    // Nine characters and the terminating zero fill the ten bytes.
    EXPECT_STREQ(spfLabel()->getString(), "100000000");
    // UINT32_MAX is 4294967295, which has ten digits, so the final 5 is lost.
    EXPECT_STREQ(drawsLabel()->getString(), "429496729");
}

TEST_F(GNDirectorStatsTest, LabelsFollowTheDesignHeight) {
    struct Case {
        float designWidth, designHeight;
        ResolutionPolicy policy;
        // The design height divided by 320: 640 gives 2 and 700 gives 2.1875.
        float scale;
        GNPoint origin;
    } const cases[] = {
        {480, 320, kResolutionShowAll, 1.0f, {0, 0}},
        {960, 640, kResolutionShowAll, 2.0f, {0, 0}},
        // Cropped: 960 x 640 of the 960 x 700 design show, from (0, 30) on.
        {960, 700, kResolutionNoBorder, 700.0f / 320.0f, {0, 30}},
    };
    for (const Case& c : cases) {
        // The labels are built once for a director, so each case needs a new one. The first pass
        // finds no view to delete.
        kmtest::FrameStepper::shutDownDirector();
        delete attachedView;
        attach(c.designWidth, c.designHeight, c.policy);
        director()->setDisplayStats(true);
        const std::string where = "design height " + std::to_string(c.designHeight);
        for (GNLabelAtlas* label : {fpsLabel(), spfLabel(), drawsLabel()}) {
            ASSERT_NE(label, nullptr) << where;
            EXPECT_FLOAT_EQ(label->getScaleX(), c.scale) << where;
            EXPECT_FLOAT_EQ(label->getScaleY(), c.scale) << where;
        }
        EXPECT_FLOAT_EQ(fpsLabel()->getPosition().x, c.origin.x) << where;
        EXPECT_FLOAT_EQ(fpsLabel()->getPosition().y, c.origin.y) << where;
        // The labels are stacked 17 scaled units apart. In the cropped case this one sits at 30 +
        // 17 * 2.1875 = 67.1875, and the draws label at 30 + 34 * 2.1875 = 104.375.
        EXPECT_FLOAT_EQ(spfLabel()->getPosition().y, c.origin.y + 17 * c.scale) << where;
        EXPECT_FLOAT_EQ(drawsLabel()->getPosition().y, c.origin.y + 34 * c.scale) << where;
        EXPECT_FLOAT_EQ(drawsLabel()->getPosition().x, c.origin.x) << where;
    }
}

TEST_F(GNDirectorStatsTest, StatisticsAreDrawnInTheLowerLeftCorner) {
    attach();
    director()->setProjection(kGNDirectorProjection2D);
    director()->setDisplayStats(true);
    // Uses up the refresh of the first frame. The texts set below then survive the captured frame,
    // which comes long before the next refresh is due.
    stepper.drawScene();
    fpsLabel()->setString("0.1/");
    spfLabel()->setString("");
    drawsLabel()->setString("");
    GNPlatformWindow& platformWindow = kmtest::GLTestContext::current();
    // Capturing is on for a single frame, so the pixels read back belong to the texts just set.
    platformWindow.setCapturesFrames(true);
    stepper.drawScene();
    platformWindow.setCapturesFrames(false);
    const std::vector<uint8_t> window = platformWindow.getCapturedFrame();
    ASSERT_EQ(window.size(), 480u * 320u * 4u);
    kmtest::GLTestContext::saveForInspection("director_statistics", window, 480, 320);

    // Lit pixels of one 12 x 32 cell in the given rows (counted from the bottom).
    auto litPixels = [&](int cell, int firstRow, int lastRow) {
        int lit = 0;
        for (int y = firstRow; y <= lastRow; ++y) {
            for (int x = cell * 12; x < cell * 12 + 12; ++x) {
                // The captured rows start at the top while y counts from the bottom, so y = 0 is
                // row 319. A pixel takes four bytes, and the first one is compared.
                const uint8_t* p = &window[(static_cast<size_t>(319 - y) * 480 + static_cast<size_t>(x)) * 4];
                lit += p[0] > 128 ? 1 : 0;
            }
        }
        return lit;
    };
    // "0" reaches high up its cell, "." stays at the bottom; "1" and "/" both stand tall.
    EXPECT_GT(litPixels(0, 16, 28), 10);
    // The point must leave the upper 20 rows of its cell dark; the next check finds it in the
    // lower 12.
    EXPECT_EQ(litPixels(1, 12, 31), 0);
    EXPECT_GT(litPixels(1, 0, 11), 4);
    EXPECT_GT(litPixels(2, 16, 28), 10);
    EXPECT_GT(litPixels(3, 16, 28), 10);
    // Nothing beyond the text or above the label.
    EXPECT_EQ(litPixels(4, 0, 31), 0);
    EXPECT_EQ(litPixels(0, 40, 80), 0);
}

TEST_F(GNDirectorStatsTest, MemoryWarningDropsWhatTheCachesCanLoadAgain) {
    GNConfiguration::sharedConfiguration()->gatherGPUInfo();
    GNTextureCache* textures = GNTextureCache::sharedTextureCache();
    auto addImageOnly = [&](const char* key) {
        // 4 x 4 pixels of four bytes each, all 255, which is opaque white.
        const std::vector<uint8_t> pixels(16 * 4, 255);
        auto* image = new GNImage();
        EXPECT_TRUE(image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()),
                                             GNImage::kFmtRawData, 4, 4, 8));
        GNTexture2D* texture = textures->addUIImage(image, key);
        // The cache keeps the texture under its key, so the pointer returned below is borrowed and
        // the test owns nothing.
        image->release();
        return texture;
    };

    // Without a view only the bitmap-font configurations and the file lookup's paths go.
    addImageOnly("unused");
    const std::vector<uint8_t> pixels(16 * 4, 255);
    auto* frameTexture = new GNTexture2D();
    ASSERT_TRUE(
        frameTexture->initWithData(pixels.data(), kGNTexture2DPixelFormat_RGBA8888, 4, 4, GNSize(4, 4)));
    GNSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        GNSpriteFrame::createWithTexture(frameTexture, GNRect(0, 0, 4, 4)), "frame");
    frameTexture->release();
    // The cache's own autorelease of a new texture is drained, as at the end of a frame.
    GNPoolManager::sharedPoolManager()->pop();
    // A new pool follows at once, so that later autoreleases have a pool to go to.
    GNPoolManager::sharedPoolManager()->push();
    // No view is attached yet, so even a texture that nobody but the cache holds has to stay.
    director()->purgeCachedData();
    EXPECT_NE(textures->textureForKey("unused"), nullptr);
    EXPECT_NE(GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("frame"), nullptr);

    attach();
    GNTexture2D* held = addImageOnly("held");
    // The extra reference marks the texture as in use, which must protect it from the purge that
    // follows.
    held->retain();
    director()->purgeCachedData();
    EXPECT_EQ(GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("frame"), nullptr);
    EXPECT_EQ(textures->textureForKey("held"), held);
    held->release();
}

TEST_F(GNDirectorStatsTest, EndingTheDirectorPurgesEveryCacheInOrderAndTheNextDirectorIsNew) {
    kmtest::TestGLView* view = attach();
    director()->setDisplayStats(true);
    std::vector<std::string> destroyed;

    // Each tracked object is handed to its owner and then released here, so the owner holds the
    // last reference. Its entry in the log marks the moment that owner was purged.
    auto* animation = new Tracked<GNAnimation>(&destroyed, "animation");
    GNAnimationCache::sharedAnimationCache()->addAnimation(animation, "walk");
    animation->release();
    auto* frame = new Tracked<GNSpriteFrame>(&destroyed, "sprite frame");
    // The frame borrows the statistics texture, which saves loading an image for this test.
    frame->initWithTexture(GNTextureCache::sharedTextureCache()->textureForKey("gn_fps_images"),
                           GNRect(0, 0, 12, 32));
    GNSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(frame, "digit");
    frame->release();
    auto* program = new Tracked<GNGLProgram>(&destroyed, "shader");
    GNShaderCache::sharedShaderCache()->addProgram(program, "custom");
    program->release();
    auto* lookup = new Tracked<GNDictionary>(&destroyed, "file lookup");
    GNFileUtils::sharedFileUtils()->setFilenameLookupDictionary(lookup);
    lookup->release();
    auto* setting = new Tracked<GNDictionary>(&destroyed, "configuration");
    GNConfiguration::sharedConfiguration()->setObject("test.setting", setting);
    setting->release();
    // The director itself owns this node, so its destruction stands for the director's own end,
    // after the caches.
    auto* notificationNode = new Tracked<GNNode>(&destroyed, "director");
    director()->setNotificationNode(notificationNode);
    notificationNode->release();

    // The purge is carried out by the next main loop, so both calls are needed.
    director()->end();
    director()->mainLoop();

    EXPECT_THAT(destroyed, ElementsAre("animation", "sprite frame", "shader", "file lookup", "configuration",
                                       "director"));
    // The view is told to end exactly once but is not destroyed; TearDown still deletes it.
    EXPECT_EQ(view->ends, 1);
    // Asking for the shared cache again yields one without the old texture.
    EXPECT_EQ(GNTextureCache::sharedTextureCache()->textureForKey("gn_fps_images"), nullptr);

    // A fresh director with its defaults: no view, no statistics.
    EXPECT_EQ(director()->getOpenGLView(), nullptr);
    EXPECT_FALSE(director()->isDisplayStats());
    EXPECT_EQ(fpsLabel(), nullptr);
    EXPECT_EQ(director()->getNotificationNode(), nullptr);
}
