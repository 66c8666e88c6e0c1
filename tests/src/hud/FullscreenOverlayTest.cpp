/*
 * Checks the overlay that covers the screen on the notification layer: it takes touches and
 * controller buttons from what lies below, reports them through three callbacks, and fades or
 * darkens the picture. The fixture puts an overlay on the shared NotificationManager and counts
 * the callbacks in its own members, which the tests then compare. Touches go in through the
 * dispatcher and buttons through a simulated pad, while drawing tests read back pixels from a
 * white scene under the layer. Removing the overlay must hand both kinds of input back to the
 * game.
 */
#include "src/hud/FullscreenOverlay.h"

#include "gannet/actions/GNDelayTime.h"
#include "gannet/base/GNDirector.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/layers_scenes/GNScene.h"
#include "service/input/InputManager.h"
#include "src/hud/ControllerManager.h"
#include "src/hud/NotificationManager.h"
#include "src/hud/PauseOverlay.h"
#include "support/BattleFixture.h"
#include "support/DrawnOnBlack.h"
#include "support/InputPads.h"
#include "support/TouchFingers.h"
#include "support/WindowPixels.h"

#include <gtest/gtest.h>

using namespace kestrelmoor;

namespace {

class FullscreenOverlayTest : public kmtest::BattleFixture {
protected:
    // The pause overlay is drawn over what it darkens.
    bool needsGLContext() const override { return true; }
    // The flag picks the factory: true uses the one without a colour, false the one with half
    // transparent black. The callbacks capture this fixture, so the counters start at zero for
    // each test and go on counting until a test resets them.
    FullscreenOverlay* overlayOnTheLayer(bool full) {
        auto tap = [this](gannet::GNTouch*, gannet::GNEvent*) { ++taps; };
        auto press = [this](gannet::GNTouch*, gannet::GNEvent*) { ++presses; };
        auto afterTap = [this] { ++afterTaps; };
        FullscreenOverlay* overlay =
            full ? FullscreenOverlay::create(NotificationManager::sharedInstance(), tap, press, afterTap)
                 : FullscreenOverlay::createWithColor(gannet::gnColor4B{0, 0, 0, 128},
                                                      NotificationManager::sharedInstance(), tap, press, afterTap);
        NotificationManager::sharedInstance()->setOverlay(overlay);
        return overlay;
    }
    static void pressButton(int code, bool down) {
        kmtest::pressPadButton(code, down);
    }
    // A white scene under the notification layer, drawn as the director draws them.
    static std::vector<uint8_t> drawnOverWhite(const char* name) {
        gannet::GNScene* scene = gannet::GNScene::create();
        scene->addChild(gannet::GNLayerColor::create(gannet::gnColor4B{255, 255, 255, 255}));
        return kmtest::windowAfter(
            [scene] {
                // The scene comes first and the notification layer second, so the overlay blends
                // onto white. In the other order the white would cover it.
                scene->visit();
                NotificationManager::sharedInstance()->visit();
            },
            0, 0, 0, name);
    }

    int taps = 0;
    int presses = 0;
    int afterTaps = 0;
};

TEST_F(FullscreenOverlayTest, AnInvisibleOverlaySwallowsEveryTouch) {
    kmtest::TouchesBelow below;
    gannet::GNTouchDispatcher* dispatcher = gannet::GNDirector::sharedDirector()->getTouchDispatcher();
    // The listener below shows whether a touch got past the overlay; its count must stay 0 until
    // the overlay is removed.
    dispatcher->addStandardDelegate(&below, 10);
    FullscreenOverlay* overlay = overlayOnTheLayer(true);
    // Opacity 0 must not switch off touch handling: one finger down and up still gives one press,
    // one tap and one call after the tap.
    overlay->setOpacity(0);
    EXPECT_EQ(overlay->getOpacity(), 0);
    kmtest::TouchFingers fingers(static_cast<gannet::EGLTouchDelegate*>(dispatcher));
    fingers.down({{0, 100.0f, 100.0f}});
    fingers.up({0});
    EXPECT_EQ(below.began, 0);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(afterTaps, 1);
    NotificationManager::sharedInstance()->removeOverlay();
    fingers.down({{0, 100.0f, 100.0f}});
    EXPECT_EQ(below.began, 1) << "once it is gone the game gets the touch";
    fingers.up({0});
    // The listener is a local object, so it has to leave the dispatcher before the test ends and
    // it is destroyed.
    dispatcher->removeDelegate(&below);
}

TEST_F(FullscreenOverlayTest, ControllerButtonsOutsideTheNavigationPressAndTap) {
    // Codes 1, 3 and 4 are left alone, while 5 and 8 count as a press when the button goes down
    // and as a tap when it comes up.
    const struct {
        int code;
        int presses;
        int taps;
    } cases[] = {{1, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 1, 1}, {8, 1, 1}};
    overlayOnTheLayer(false);
    for (const auto& c : cases) {
        // Cleared for each case so that the numbers in the table are per button, not running
        // totals.
        presses = taps = 0;
        pressButton(c.code, true);
        EXPECT_EQ(presses, c.presses) << c.code;
        pressButton(c.code, false);
        EXPECT_EQ(taps, c.taps) << c.code;
    }
    EXPECT_FALSE(ControllerManager::sharedInstance()->isPauseButtonEnabled()) << "no pause popup while shown";
    NotificationManager::sharedInstance()->removeOverlay();
    EXPECT_TRUE(ControllerManager::sharedInstance()->isPauseButtonEnabled());
    pressButton(5, true);
    pressButton(5, false);
    // The 1 is left over from the last case, code 8, since nothing cleared it; had the removed
    // overlay heard button 5, it would be 2.
    EXPECT_EQ(taps, 1) << "off the layer it hears nothing";
}

TEST_F(FullscreenOverlayTest, PerformTapAnswersTrueButTapsOnlyWithTouchOnAndNoActionRunning) {
    FullscreenOverlay* overlay = overlayOnTheLayer(false);
    overlay->setTouchEnabled(false);
    // The answer is true even when no tap is made, so a caller can't tell from it whether the
    // callback ran; the counter shows that.
    EXPECT_TRUE(overlay->performTap());
    EXPECT_EQ(taps, 0);
    overlay->setTouchEnabled(true);
    EXPECT_TRUE(overlay->performTap());
    EXPECT_EQ(taps, 1);
    // performTap() runs the tap callback but not the one for after the tap, unlike a real touch.
    EXPECT_EQ(afterTaps, 0);
    // A running action, here a plain delay of one second, holds back the tap although touch is on.
    overlay->runAction(gannet::GNDelayTime::create(1.0f));
    EXPECT_TRUE(overlay->performTap());
    EXPECT_EQ(taps, 1);
}

TEST_F(FullscreenOverlayTest, FadingInGoesThroughBlackAtHalfTime) {
    FullscreenOverlay* overlay = overlayOnTheLayer(true);
    overlay->setOpacity(0);
    overlay->fadeIn(1.0f);
    runFrames(15);
    const int quarter = kmtest::windowPixelAt(drawnOverWhite("overlay_fade_quarter"), 240, 160)[0];
    // The wide range just demands a partial shade, neither the untouched white nor full black, so
    // it does not depend on the exact frame.
    EXPECT_GT(quarter, 40);
    EXPECT_LT(quarter, 220);
    // One more frame: the action's first frame only starts it.
    runFrames(16);
    const kmtest::Rgba half = kmtest::windowPixelAt(drawnOverWhite("overlay_fade_half"), 240, 160);
    EXPECT_LE(half[0] + half[1] + half[2], 3) << "black";
}

TEST_F(FullscreenOverlayTest, ThePauseOverlayDarkensWhatIsBelowUnderItsTwoTexts) {
    PauseOverlay* overlay = PauseOverlay::create();
    overlay->show();
    const std::vector<uint8_t> pixels = drawnOverWhite("pause_overlay");
    const kmtest::Rgba corner = kmtest::windowPixelAt(pixels, 5, 5);
    // White drops from 255 to 91, which is what black at an opacity of 164 leaves: 255 - 164 = 91.
    EXPECT_NEAR(corner[0], 91, 1);
    EXPECT_NEAR(corner[2], 91, 1);
    int brightInTitleRow = 0;
    for (int x = 0; x < 480; ++x) {
        // The shade alone leaves 91, so a pixel above 150 in this row can come only from something
        // drawn over it.
        brightInTitleRow += kmtest::windowPixelAt(pixels, x, 144)[0] > 150 ? 1 : 0;
    }
    EXPECT_GT(brightInTitleRow, 0) << "the title over the shade";
    overlay->refreshTexts();
    EXPECT_EQ(overlay->getTitle()->getParent(), overlay);
    overlay->resume();
}

} // namespace
