// The highlight overlay: its pulse, its colours, the frame bounds its shader gets, and the border band it
// draws round a unit's silhouette (read back from the GL context).
#include "src/sprite/HighlightShaderSprite.h"

#include "gannet/shaders/GNGLProgram.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureCache.h"
#include "gannet/textures/TextureCacheFixture.h"
#include "src/util/ResourceManager.h"
#include "support/DrawnOnBlack.h"
#include "support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using kestrelmoor::HighlightShaderSprite;
using kestrelmoor::ResourceManager;

// A 32 x 32 page, clear but for an opaque white 12 x 12 block at (10, 10).
constexpr int kPage = 32;
// The start is inclusive and the end exclusive: the block fills pixels 10 to 21, which makes 12
// each way.
constexpr int kBlockStart = 10;
constexpr int kBlockEnd = 22;

// Draws frames of one small generated page. No shader is present unless a test calls
// installShaders, so the tests can cover both the working overlay and the one without a program.
// The resource manager is purged before and after each test so that nothing it holds passes from
// one to the next.
class HighlightShaderSpriteTest : public kmtest::TextureCacheFixture {
protected:
    void SetUp() override {
        TextureCacheFixture::SetUp();
        ResourceManager::purgeSharedInstance();
        std::vector<uint8_t> pixels(static_cast<size_t>(kPage * kPage * 4), 0);
        for (int y = kBlockStart; y < kBlockEnd; ++y) {
            for (int x = kBlockStart; x < kBlockEnd; ++x) {
                // Sets all four channels of one pixel. The first one, (10, 10), starts at byte (10
                // x 32 + 10) x 4 = 1320.
                std::fill_n(pixels.begin() + (y * kPage + x) * 4, 4, uint8_t{255});
            }
        }
        writePngPixels("page.png", kPage, kPage, pixels);
    }

    void TearDown() override {
        ResourceManager::purgeSharedInstance();
        TextureCacheFixture::TearDown();
    }

    void installShaders(const char* name) {
        for (const char* ending : {".vert", ".frag"}) {
            std::ifstream in(std::string(KM_RESOURCE_SOURCE_DIR) + "/shaders/unit_highlight" + ending);
            std::stringstream text;
            text << in.rdbuf();
            writeText(std::string("shaders/") + name + ending, text.str());
        }
    }

    // The rectangle is in pixels of the page. Repeated calls ask the texture cache for the same
    // file name.
    static gannet::GNSpriteFrame* frameOf(const gannet::GNRect& rect) {
        gannet::GNTexture2D* texture = gannet::GNTextureCache::sharedTextureCache()->addImage("page.png");
        EXPECT_NE(texture, nullptr);
        return gannet::GNSpriteFrame::createWithTexture(texture, rect);
    }

    static HighlightShaderSprite* highlight() {
        HighlightShaderSprite* sprite =
            HighlightShaderSprite::createWithSpriteFrame(frameOf(gannet::GNRect(0, 0, kPage, kPage)));
        EXPECT_NE(sprite, nullptr);
        return sprite;
    }

    // The pixel at (x, y) of the window, y counted from the bottom.
    static std::array<uint8_t, 4> pixelAt(const std::vector<uint8_t>& pixels, int x, int y) {
        constexpr int kWidth = 480;
        constexpr int kHeight = 320;
        // The rows are stored from the top down, so y is flipped: y = 40 is row 279, and x = 40 in
        // it starts at byte (279 x 480 + 40) x 4 = 535840.
        const size_t row = static_cast<size_t>(kHeight - 1 - y);
        const size_t at = (row * static_cast<size_t>(kWidth) + static_cast<size_t>(x)) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
    }
};

// A missing program must not fall back to plain drawing. With its anchor at the centre the sprite
// would put the white block over (40, 40), so black there means that nothing was drawn. The delta
// also stays at 0 after an update.
TEST_F(HighlightShaderSpriteTest, WithoutEitherShaderItNeitherPulsesNorDraws) {
    kmtest::LogCapture log;
    HighlightShaderSprite* sprite = highlight();
    EXPECT_FALSE(sprite->hasHighlightProgram());
    sprite->setColor({255, 255, 255});
    sprite->setPosition(40.0f, 40.0f);
    sprite->update(0.5f);
    EXPECT_EQ(sprite->getDelta(), 0.0f);
    const std::vector<uint8_t> pixels = kmtest::drawnOnBlack(sprite);
    EXPECT_EQ(pixelAt(pixels, 40, 40), (std::array<uint8_t, 4>{0, 0, 0, 255})) << "not even the frame";
    EXPECT_EQ(HighlightShaderSprite::createWithSpriteFrame(nullptr), nullptr);
}

// Only the second name is installed, so a program can come from nowhere else.
TEST_F(HighlightShaderSpriteTest, TheSecondShaderStandsInForTheFirst) {
    installShaders("unit_highlight2");
    EXPECT_TRUE(highlight()->hasHighlightProgram());
}

// Delta changes by 1 per second and turns round at 1.2 and 0.5. Five steps of 0.25 from 0 would
// give 1.25, which is held at 1.2 with the direction reversed. Once pulsing stops, delta goes to 1
// whatever the direction was: 0.8 + 0.25 would overshoot and is held at 1.
TEST_F(HighlightShaderSpriteTest, DeltaSwingsWhilePulsingAndSettlesAtOneWhenStopped) {
    installShaders("unit_highlight");
    struct Case {
        const char* name;
        float delta;
        bool rising;
        bool pulsing;
        // Steps of 0.25 s (exact in binary), then the delta and direction expected.
        int steps;
        float expected;
        bool risingAfter;
    };
    const Case cases[] = {
        {"from the start up to the top", 0.0f, true, true, 5, 1.2f, false},
        {"down from the top", 1.2f, false, true, 1, 0.95f, false},
        {"turning at the bottom", 0.75f, false, true, 1, 0.5f, true},
        {"stopped while falling at 0.8 climbs to 1", 0.8f, false, false, 1, 1.0f, false},
        {"stopped and settled stays", 0.8f, false, false, 6, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HighlightShaderSprite* sprite = highlight();
        // Sets value and direction together, so a case can begin in the middle of a swing without
        // stepping there first.
        sprite->setDelta(c.delta, c.rising);
        sprite->setPulsing(c.pulsing);
        for (int i = 0; i < c.steps; ++i) {
            sprite->update(0.25f);
        }
        EXPECT_NEAR(sprite->getDelta(), c.expected, 1e-5f);
        EXPECT_EQ(sprite->isRising(), c.risingAfter);
    }
}

TEST_F(HighlightShaderSpriteTest, InnerColourBytesRunFromRedInTheLowestByte) {
    HighlightShaderSprite* sprite = highlight();
    // From the lowest byte up this reads FF, 00, 80, FF: red 1, green 0, blue 128 / 255 = 0.50196
    // and alpha 1. Red and alpha are equal here, so it is the blue and green values that reveal a
    // swapped order.
    sprite->setInnerColor(0xFF8000FFu);
    EXPECT_FLOAT_EQ(sprite->getInnerColor()[0], 1.0f);
    EXPECT_FLOAT_EQ(sprite->getInnerColor()[1], 0.0f);
    EXPECT_NEAR(sprite->getInnerColor()[2], 0.50196f, 1e-5f);
    EXPECT_FLOAT_EQ(sprite->getInnerColor()[3], 1.0f);
}

TEST_F(HighlightShaderSpriteTest, ANewFramesBoundsReachTheShaderAtTheNextDraw) {
    installShaders("unit_highlight");
    HighlightShaderSprite* sprite = highlight();
    ASSERT_TRUE(sprite->hasHighlightProgram());
    // The sprite was created with the whole page, so bounds computed once at creation would read 0
    // and 1 and fail the checks below.
    sprite->setDisplayFrame(frameOf(gannet::GNRect(8, 4, 16, 24)));
    sprite->setPosition(40.0f, 40.0f);
    // The draw is needed before reading back, because the bounds are passed to the program when
    // the sprite is drawn.
    kmtest::drawnOnBlack(sprite);
    const GLuint program = sprite->getShaderProgram()->getProgram();
    GLfloat bottomLeft[2] = {};
    GLfloat topRight[2] = {};
    glGetUniformfv(program, glGetUniformLocation(program, "u_bottomLeft"), bottomLeft);
    glGetUniformfv(program, glGetUniformLocation(program, "u_topRight"), topRight);
    // The bounds are fractions of the 32-pixel page: 8 / 32 = 0.25 and 4 / 32 = 0.125 on the near
    // side, (8 + 16) / 32 = 0.75 and (4 + 24) / 32 = 0.875 on the far side.
    EXPECT_FLOAT_EQ(bottomLeft[0], 8.0f / kPage);
    EXPECT_FLOAT_EQ(bottomLeft[1], 4.0f / kPage);
    EXPECT_FLOAT_EQ(topRight[0], 24.0f / kPage);
    EXPECT_FLOAT_EQ(topRight[1], 28.0f / kPage);
}

TEST_F(HighlightShaderSpriteTest, TheBorderBandAroundTheSilhouetteTakesTheSpritesColour) {
    installShaders("unit_highlight");
    HighlightShaderSprite* sprite = highlight();
    ASSERT_TRUE(sprite->hasHighlightProgram());
    sprite->setColor({255, 0, 0});
    sprite->setBorderWidth(4);
    // Stopping the pulse and setting delta to the value it settles at gives the band a fixed
    // strength, so the colour limits below do not depend on time.
    sprite->setPulsing(false);
    sprite->setDelta(1.0f, false);
    // With the anchor in the corner, page pixel (0, 0) lands on window pixel (20, 20) and the
    // block position follows by adding 20.
    sprite->setAnchorPoint(gannet::GNPoint(0.0f, 0.0f));
    sprite->setPosition(20.0f, 20.0f);
    const std::vector<uint8_t> pixels = kmtest::drawnOnBlack(sprite);
    // The block covers window pixels 30 to 41 each way.
    const std::array<uint8_t, 4> band = pixelAt(pixels, 29, 36);
    EXPECT_GT(band[0], 200) << "next to the block";
    EXPECT_LT(band[1], 10);
    EXPECT_LT(band[2], 10);
    // x = 23 is 7 pixels from the block's edge at 30, outside the border of 4, while x = 29 above
    // is 1 pixel away and inside it.
    EXPECT_EQ(pixelAt(pixels, 23, 36)[0], 0) << "beyond the border width";
    EXPECT_EQ(pixelAt(pixels, 36, 36)[0], 0) << "the silhouette itself keeps the clear inner colour";
}

} // namespace
