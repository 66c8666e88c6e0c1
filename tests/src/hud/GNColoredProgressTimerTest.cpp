/*
 * Checks a progress bar whose colour and opacity calls must reach the sprite it draws. The fixture
 * makes a white bar from a PNG written for the test, draws it on blue, and counts how many of the
 * 64 pixels in one row have a given colour, so the filled share and the tint are read off the same
 * picture. The tests set a tint, run a fade by hand, call the remaining colour operations, and try
 * images that cannot be loaded.
 */
#include "src/hud/GNColoredProgressTimer.h"

#include "gannet/actions/GNFadeTo.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/support/mxGLMatrix.h"
#include "gannet/textures/TextureCacheFixture.h"
#include "support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using gannet::GNPoint;
using kestrelmoor::GNColoredProgressTimer;
using kmtest::Rgba;

namespace {

// Must match the clear colour used in drawn(), because pixels of this colour are counted as not
// covered by the bar.
const Rgba kBlue = {0, 0, 255, 255};
const Rgba kBarGreen = {125, 197, 1, 255};

class GNColoredProgressTimerTest : public kmtest::TextureCacheFixture {
protected:
    // A white 64 x 8 bar growing from its left edge, at the percentage.
    GNColoredProgressTimer* whiteBar(float percentage) {
        GNColoredProgressTimer* bar = GNColoredProgressTimer::create(writePng("bar.png", 64, 8, {255, 255, 255, 255}).c_str());
        // A fatal assertion can't be used in a function that returns a value, so a failure is
        // recorded here and null is returned; callers assert on the pointer before they use it.
        EXPECT_NE(bar, nullptr);
        if (bar) {
            bar->setType(gannet::kGNProgressTimerTypeBar);
            bar->setMidpoint(GNPoint(0, 0.5f));
            bar->setBarChangeRate(GNPoint(1, 0));
            bar->setPercentage(percentage);
        }
        return bar;
    }

    // Clears to blue and draws the node with its bottom left corner at (100, 100).
    static std::vector<uint8_t> drawn(gannet::GNNode* node) {
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        gannet::mxGLPushMatrix();
        gannet::mxGLTranslatef(100, 100, 0);
        // The place comes from the matrix, since draw() is called directly on the node. The push
        // and pop keep the shift from adding up over several draws.
        node->draw();
        gannet::mxGLPopMatrix();
        return kmtest::GLTestContext::current().readPixels();
    }

    // The share of the bar's row of 64 pixels drawn in the colour.
    static int coloured(const std::vector<uint8_t>& pixels, const Rgba& colour) {
        int count = 0;
        for (int x = 100; x < 164; ++x) {
            // Row 104 runs through the middle of the bar, which covers rows 100 to 107, so the
            // edges don't disturb the count. Alpha is not compared.
            const Rgba pixel = windowPixel(pixels, x, 104);
            bool near = true;
            for (size_t i = 0; i < 3; ++i) {
                near = near && std::abs(static_cast<int>(pixel[i]) - static_cast<int>(colour[i])) <= 2;
            }
            count += near ? 1 : 0;
        }
        return count;
    }
};

TEST_F(GNColoredProgressTimerTest, ATintOnAWhiteBarDrawsItGreenAtOnceOverItsShare) {
    for (const float percentage : {25.0f, 50.0f, 100.0f}) {
        GNColoredProgressTimer* bar = whiteBar(percentage);
        ASSERT_NE(bar, nullptr);
        // The tint comes after the percentage and nothing is set again before drawing, so the bar
        // must take the new colour without a further update. At 25 percent that means 16 green
        // pixels and 48 blue ones.
        bar->setColor({125, 197, 1});
        EXPECT_EQ(bar->getColor().g, 197);
        EXPECT_EQ(bar->getSprite()->getColor().g, 197);
        const std::vector<uint8_t> pixels = drawn(bar);
        EXPECT_NEAR(coloured(pixels, kBarGreen), static_cast<int>(64 * percentage / 100), 1) << percentage;
        EXPECT_NEAR(coloured(pixels, kBlue), 64 - static_cast<int>(64 * percentage / 100), 1) << percentage;
    }
}

TEST_F(GNColoredProgressTimerTest, AFadeActionOnTheTimerFadesTheDrawnBar) {
    GNColoredProgressTimer* bar = whiteBar(100);
    ASSERT_NE(bar, nullptr);
    bar->setColor({125, 197, 1});
    gannet::GNFadeTo* fade = gannet::GNFadeTo::create(1.0f, 0);
    fade->startWithTarget(bar);
    // Started and stepped by hand, so no scheduler is needed: an update of 1 jumps to the end of
    // the fade, opacity 0.
    fade->update(1.0f);
    EXPECT_EQ(bar->getOpacity(), 0);
    EXPECT_EQ(bar->getSprite()->getOpacity(), 0);
    EXPECT_EQ(coloured(drawn(bar), kBlue), 64) << "nothing of the bar is left";
}

TEST_F(GNColoredProgressTimerTest, TheOtherColourOperationsActOnTheSprite) {
    GNColoredProgressTimer* bar = whiteBar(50);
    ASSERT_NE(bar, nullptr);
    gannet::GNSprite* sprite = bar->getSprite();
    bar->setCascadeColorEnabled(true);
    bar->setCascadeOpacityEnabled(true);
    bar->setOpacityModifyRGB(false);
    EXPECT_TRUE(sprite->isCascadeColorEnabled());
    EXPECT_TRUE(sprite->isCascadeOpacityEnabled());
    EXPECT_FALSE(sprite->isOpacityModifyRGB());
    EXPECT_TRUE(bar->isCascadeColorEnabled());
    EXPECT_FALSE(bar->isOpacityModifyRGB());
    bar->updateDisplayedColor({0, 128, 255});
    bar->updateDisplayedOpacity(128);
    EXPECT_EQ(sprite->getDisplayedColor().g, 128);
    EXPECT_EQ(bar->getDisplayedColor().g, 128);
    EXPECT_EQ(bar->getDisplayedOpacity(), sprite->getDisplayedOpacity());
    EXPECT_EQ(sprite->getDisplayedOpacity(), 128);
    // The displayed updates change the sprite alone: the drawn vertices keep their white.
    EXPECT_EQ(coloured(drawn(bar), {255, 255, 255, 255}), 32);
}

TEST_F(GNColoredProgressTimerTest, AnImageThatCannotLoadLeavesTheBarOutWithALogLine) {
    // Has to exist before the loads so that it catches their output. Both the unknown name and the
    // null name give null.
    kmtest::LogCapture log;
    EXPECT_EQ(GNColoredProgressTimer::create("missing-bar.png"), nullptr);
    EXPECT_EQ(GNColoredProgressTimer::create(nullptr), nullptr);
    EXPECT_THAT(log.take(), testing::HasSubstr("missing-bar.png"));
}

} // namespace
