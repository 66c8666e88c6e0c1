// The replay look as drawn: the letterbox bands and the sepia layer's blend over a grey scene, read back
// from the real GL context.

#include "src/hud/GlobalHud.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/layers_scenes/GNLayerColor.h"
#include "gannet/layers_scenes/GNScene.h"
#include "support/BattleFixture.h"
#include "support/DrawnOnBlack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 320;
constexpr int kGrey = 128;

// Puts the HUD over a plain grey layer in a scene of its own, so that a pixel's expected colour
// can be worked out from the grey and what the HUD draws on it.
class CinematicLookPictureTest : public kmtest::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        stage = gannet::GNScene::create();
        stage->onEnter();
        // The order of -1 puts the grey below the HUD, which is added later at the default order.
        stage->addChild(gannet::GNLayerColor::create(gannet::gnColor4B{kGrey, kGrey, kGrey, 255}), -1);
        hud = GlobalHud::create(nullptr, getGameContext(), 1);
        ASSERT_NE(hud, nullptr);
        stage->addChild(hud);
    }
    void TearDown() override {
        // The stage is taken apart before the base fixture, so the HUD goes while the battle it
        // was created in still stands. The raw hud pointer is not to be used after this.
        stage->onExit();
        stage->removeAllChildrenWithCleanup(true);
        stage.reset();
        BattleFixture::TearDown();
    }
    static void advance(float seconds) {
        // Half a frame is taken off the limit so that rounding in the running sum cannot add a
        // step: 0.3 s gives 18 updates and 0.55 s gives 33.
        for (float passed = 0.0f; passed < seconds - 1.0f / 120.0f; passed += 1.0f / 60.0f) {
            gannet::GNDirector::sharedDirector()->getScheduler()->update(1.0f / 60.0f);
        }
    }
    // RGB of the pixel, y counted from the top.
    static std::vector<int> pixel(const std::vector<uint8_t>& rgba, int x, int yFromTop) {
        // Four bytes a pixel, rows from the top: x 120 in row 39 starts at (39 * 480 + 120) * 4 =
        // 75360. There is no range check, so x must stay below 480 and the row below 320.
        const size_t at = (static_cast<size_t>(yFromTop) * kWidth + static_cast<size_t>(x)) * 4;
        return {rgba[at], rgba[at + 1], rgba[at + 2]};
    }
    // Allows a difference of 2 in a channel, which absorbs rounding in the blend.
    static bool near(const std::vector<int>& actual, const std::vector<int>& expected) {
        for (size_t i = 0; i < 3; ++i) {
            if (std::abs(actual[i] - expected[i]) > 2) {
                return false;
            }
        }
        return true;
    }

    gannet::GNRetained<gannet::GNScene> stage;
    GlobalHud* hud = nullptr;
};

TEST_F(CinematicLookPictureTest, TheLetterboxBandsCoverFortyPointsAtTopAndBottomAfterHalfASecond) {
    hud->showLetterbox();
    advance(0.55f);
    const std::vector<uint8_t> pixels = kmtest::drawnOnBlack(stage.get());
    // Both edges of the bands are pinned down: at the top row 39 is black and 41 grey, at the
    // bottom 279 is grey and 280 black, so the lower band is rows 280 to 319.
    const struct {
        int yFromTop;
        bool black;
    } rows[] = {{0, true}, {39, true}, {41, false}, {kHeight / 2, false}, {kHeight - 41, false},
                {kHeight - 40, true}, {kHeight - 1, true}};
    for (const auto& row : rows) {
        // Columns clear of the edge buttons and the panels.
        for (int x : {120, 360}) {
            const std::vector<int> expected = row.black ? std::vector<int>{0, 0, 0} : std::vector<int>{kGrey, kGrey, kGrey};
            EXPECT_TRUE(near(pixel(pixels, x, row.yFromTop), expected)) << "x " << x << " y " << row.yFromTop;
        }
    }
}

TEST_F(CinematicLookPictureTest, TheSepiaLayerMultipliesTheSceneAsItsBlendGivesByHand) {
    hud->startCinematicMode();
    // The fade and tint are over; the flicker's first step comes at 0.35 s.
    advance(0.3f);
    gannet::GNLayerColor* sepia = hud->getSepiaLayer();
    // The sum below uses this opacity as its alpha, so a wrong value stops the test here instead
    // of showing up as a puzzling colour.
    ASSERT_EQ(sepia->getOpacity(), 76);
    const std::vector<uint8_t> pixels = kmtest::drawnOnBlack(stage.get());
    // Source factor the destination colour, destination factor one minus the source alpha.
    const float alpha = 76.0f / 255.0f;
    const int tint[3] = {136, 120, 66};
    std::vector<int> expected;
    for (int channel : tint) {
        const float source = static_cast<float>(channel) / 255.0f;
        const float destination = static_cast<float>(kGrey) / 255.0f;
        // The source is not scaled by its alpha. For red this is 128 * (136 + 179) / 255, about
        // 158, where 179 is 255 - 76; green comes to 150 and blue to 123.
        expected.push_back(static_cast<int>(std::lround((source * destination + destination * (1.0f - alpha)) * 255.0f)));
    }
    for (const auto& [x, y] : {std::pair<int, int>{kWidth / 2, kHeight / 2}, std::pair<int, int>{140, 200}}) {
        EXPECT_TRUE(near(pixel(pixels, x, y), expected))
            << "x " << x << " y " << y << ": " << pixel(pixels, x, y)[0] << " " << pixel(pixels, x, y)[1] << " "
            << pixel(pixels, x, y)[2] << " expected " << expected[0] << " " << expected[1] << " " << expected[2];
    }
    hud->endCinematicMode();
}

} // namespace
