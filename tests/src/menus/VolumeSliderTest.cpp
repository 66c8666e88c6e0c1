/*
 * Puts a volume slider through touches, controller buttons and axis movements, then reads back its
 * value, the look of its knob and what its delegate was told. Placeholder frames and a fill
 * texture of known size go into the shared caches first, so expected positions can be worked out
 * by hand. The touch tests call the handlers directly in the order began, moved, ended. The
 * controller test enters a scene and lets time run, because a held button changes the value
 * gradually.
 */
#include "src/menus/VolumeSlider.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/input/GNTouch.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNImage.h"
#include "gannet/textures/GNTextureCache.h"
#include "service/input/InputManager.h"
#include "support/MapFixture.h"
#include "support/TouchFingers.h"

#include "support/PlaceholderMapFrames.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kestrelmoor;

namespace {

// Keeps each value reported during a change but only counts the releases, so a test can tell a
// drag in progress from a finished one.
struct RecordingDelegate : VolumeSliderDelegate {
    void onSliderValueChanging(VolumeSlider* slider) override { values.push_back(slider->getValue()); }
    void onSliderValueChanged(VolumeSlider*) override { ++releases; }
    std::vector<float> values;
    int releases = 0;
};

class VolumeSliderTest : public kmtest::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        // A 200-point track and a 20-point knob: the knob's centre keeps 9 points from each end.
        kmtest::addSizedFrame("Slider", 200.0f, 20.0f);
        kmtest::addSizedFrame("ButtonOpt", 20.0f, 20.0f);
        kmtest::addSizedFrame("ButtonOptPressed", 20.0f, 20.0f);
        kmtest::addSizedFrame("ButtonOptSelect", 20.0f, 20.0f);
        kmtest::addSizedFrame("IconMusic", 12.0f, 12.0f);
        // 64 x 8 pixels of four bytes each, all 255, make an opaque white fill.
        std::vector<unsigned char> pixels(64 * 8 * 4, 255);
        auto* image = new gannet::GNImage();
        ASSERT_TRUE(image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()),
                                             gannet::GNImage::kFmtRawData, 64, 8, 8));
        gannet::GNTextureCache::sharedTextureCache()->addUIImage(image, "gfx/SliderFill.PNG");
        image->release();
    }
    void TearDown() override {
        MapFixture::TearDown();
    }
    static bool shows(gannet::GNSprite* sprite, const char* name) {
        return sprite->isFrameDisplayed(gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name));
    }
    // The slider's left edge at the view's left edge, its middle 100 points down.
    VolumeSlider* placed(const char* icon, float value) {
        VolumeSlider* slider = VolumeSlider::create(icon, value);
        // With the anchor on the left edge at view x 0, a touch's x is also its distance along the
        // track: 100 is the middle of the 200 points.
        slider->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
        slider->setPosition(kmtest::TouchFingers::gl(0.0f, 100.0f));
        slider->setDelegate(&delegate);
        return slider;
    }
    static gannet::GNTouch* touchAt(float x, float y) {
        // The pool owns the touch, so callers do not release it. A test moves the finger by
        // calling setTouchInfo on the same object with the same id.
        auto* touch = new gannet::GNTouch();
        touch->autorelease();
        touch->setTouchInfo(0, x, y);
        return touch;
    }
    RecordingDelegate delegate;
};

TEST_F(VolumeSliderTest, StartValuesAreClampedAndTheKnobStaysOffTheEnds) {
    struct Case {
        float start;
        float stored;
        float knobX;
    };
    // The knob travels from 9 to 191, so its x is 9 + value * 182. The start value 0.5 gives 100;
    // -0.5 and 1.5 are clamped to 0 and 1 first and land on the ends.
    const Case cases[] = {{-0.5f, 0.0f, 9.0f}, {1.5f, 1.0f, 191.0f}, {0.5f, 0.5f, 100.0f}};
    for (const Case& c : cases) {
        VolumeSlider* slider = VolumeSlider::create("IconMusic", c.start);
        EXPECT_FLOAT_EQ(slider->getValue(), c.stored) << c.start;
        EXPECT_FLOAT_EQ(slider->getKnob()->getPositionX(), c.knobX) << c.start;
        ASSERT_NE(slider->getFill(), nullptr);
        EXPECT_FLOAT_EQ(slider->getFill()->getPercentage(), c.stored * 100.0f);
    }
}

TEST_F(VolumeSliderTest, TouchesInsideTheMarginMoveTheKnobAndOutsideItDoNot) {
    VolumeSlider* slider = placed("IconMusic", 0.5f);
    EXPECT_FALSE(slider->gnTouchBegan(touchAt(-25.0f, 100.0f), nullptr)) << "beyond the 20-point margin";
    gannet::GNTouch* touch = touchAt(-15.0f, 100.0f);
    ASSERT_TRUE(slider->gnTouchBegan(touch, nullptr));
    // The touch already reports a value before any move. At x -15 it lies inside the margin but
    // left of the knob's travel, so that value is 0.
    EXPECT_EQ(delegate.values, std::vector<float>{0.0f});
    EXPECT_TRUE(shows(slider->getKnob(), "ButtonOptPressed"));
    touch->setTouchInfo(0, 100.0f, 100.0f);
    slider->gnTouchMoved(touch, nullptr);
    const float followed = slider->getValue();
    EXPECT_NEAR(followed, 0.5f, 0.01f);
    // This x is far past the track's end at 200. Such a move is ignored and not clamped, so the
    // value stays near 0.5 and does not jump to 1.
    touch->setTouchInfo(0, 400.0f, 100.0f);
    slider->gnTouchMoved(touch, nullptr);
    EXPECT_FLOAT_EQ(slider->getValue(), followed) << "outside the touch rectangle's x range";
    // Lifting the finger outside the slider still ends the drag: the delegate hears of one release
    // and the knob gets its normal frame back.
    slider->gnTouchEnded(touch, nullptr);
    EXPECT_EQ(delegate.releases, 1);
    EXPECT_TRUE(shows(slider->getKnob(), "ButtonOpt"));
}

TEST_F(VolumeSliderTest, WithoutAnIconOnlyTheKnobChangesAndOpacityReachesEveryPart) {
    // An empty icon name leaves the icon pointer null, so touch and opacity handling must both
    // cope without it.
    VolumeSlider* slider = placed("", 0.2f);
    EXPECT_EQ(slider->getIcon(), nullptr);
    EXPECT_TRUE(slider->gnTouchBegan(touchAt(50.0f, 100.0f), nullptr));
    EXPECT_TRUE(shows(slider->getKnob(), "ButtonOptPressed"));
    slider->setOpacity(70);
    EXPECT_EQ(slider->getOpacity(), 70);
    EXPECT_EQ(slider->getKnob()->getOpacity(), 70);
    EXPECT_EQ(slider->getFill()->getOpacity(), 70);
}

TEST_F(VolumeSliderTest, HoldingTheIncreaseButtonForASecondAddsAHalf) {
    scene = gannet::GNScene::create();
    VolumeSlider* slider = placed("IconMusic", 0.1f);
    scene->addChild(slider);
    scene->onEnter();
    slider->onButtonPressed("", nullptr, 4);
    runFor(0.5f);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.1f) << "nothing without the controller focus";
    slider->setControllerSelected(true);
    EXPECT_TRUE(shows(slider->getKnob(), "ButtonOptSelect"));
    slider->onButtonPressed("", nullptr, 4);
    // Holding adds half a unit per second: 0.1 + 0.5 = 0.6. The tolerance allows for time passing
    // in whole frames.
    runFor(1.0f);
    EXPECT_NEAR(slider->getValue(), 0.6f, 0.02f);
    slider->onButtonReleased("", nullptr, 4);
    EXPECT_EQ(delegate.releases, 1);
    // A full push of axis 1 to the negative side lowers the value. Two seconds at the button's
    // pace would lead from 0.6 to -0.4, so the result also shows the clamp at 0.
    slider->onAxisChanged("", nullptr, 1, -1.0f, 0.0f);
    runFor(2.0f);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.0f);
    // The last two arguments are the new and the previous position. Coming back from -1 to 0.05
    // ends the movement and counts as a release, like letting go of the button.
    slider->onAxisChanged("", nullptr, 1, 0.05f, -1.0f);
    EXPECT_EQ(delegate.releases, 2) << "back inside the dead zone";
}

} // namespace
