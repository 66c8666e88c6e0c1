// The settings node: its two layouts, where each slider's value goes and when, and the voices checkbox.
#include "src/menus/BasicSettingsNode.h"

#include "gannet/platform/GNFileFolders.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNImage.h"
#include "gannet/textures/GNTextureCache.h"
#include "service/audio/SoundEngine.h"
#include "service/input/InputManager.h"
#include "src/audio/SoundSystem.h"
#include "src/object/Context.h"
#include "src/profile/PlayerProfile.h"
#include "gannet/base/GNDirector.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/layers_scenes/GNScene.h"
#include "support/FreshProfile.h"
#include "support/MapFixture.h"
#include "support/TouchFingers.h"
#include "support/PlaceholderMapFrames.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kestrelmoor;

namespace {

class BasicSettingsNodeTest : public kmtest::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        // The 200 wide track gives the node its width and puts the sliders at x 100. Changing this
        // size moves the numbers in the layout and finger tests.
        kmtest::addSizedFrame("Slider", 200.0f, 20.0f);
        for (const char* name : {"ButtonOpt", "ButtonOptPressed", "ButtonOptSelect"}) {
            kmtest::addSizedFrame(name, 20.0f, 20.0f);
        }
        for (const char* name : {"IconMusic", "IconSounds", "IconSpeed", "IconVoices"}) {
            kmtest::addSizedFrame(name, 12.0f, 12.0f);
        }
        kmtest::addSizedFrame("Checkbox", 40.0f, 30.0f);
        kmtest::addSizedFrame("CheckboxSelect", 40.0f, 30.0f);
        kmtest::addSizedFrame("CheckboxChecked", 16.0f, 16.0f);
        // A 64 by 8 opaque white picture at four bytes a pixel, 2048 bytes in all. It is cached
        // under the fill's path, so the slider finds it without a file on disk.
        std::vector<unsigned char> pixels(64 * 8 * 4, 255);
        auto* image = new gannet::GNImage();
        ASSERT_TRUE(image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()),
                                             gannet::GNImage::kFmtRawData, 64, 8, 8));
        gannet::GNTextureCache::sharedTextureCache()->addUIImage(image, "gfx/SliderFill.PNG");
        image->release();
    }
    void TearDown() override {
        // One test points the resource root at the kit and several change the profile. Both are
        // reset here, before the base fixture goes, so that nothing carries over to the next test.
        kmtest::purgeProfile();
        gannet::gnSetResourceRootPath("");
        gannet::GNFileUtils::purgeFileUtils();
        MapFixture::TearDown();
    }
    static PlayerProfile* profile() { return PlayerProfile::sharedInstance(); }
    static mvutil::SoundEngine* engine() { return mvutil::SoundEngine::sharedInstance(); }
};

TEST_F(BasicSettingsNodeTest, TheBattleAndMenuLayoutsDifferInHeightAndRows) {
    struct Case {
        bool inBattle;
        float height;
        float soundY;
        float speedY;
        float checkboxX;
        float checkboxY;
    };
    // q = h / 4; in the menus c = -q / 4 = -9.6875.
    const Case cases[] = {
        {true, 165.5f, 3.0f * 41.375f, 2.0f * 41.375f, 100.0f + 16.0f, 41.375f - 22.0f},
        {false, 155.0f, 3.0f * 38.75f - 9.6875f, 2.0f * 38.75f - 2.0f * 9.6875f, 200.0f, 38.75f - 3.0f * 9.6875f},
    };
    // In battle q is 41.375, which puts the rows at 124.125 and 82.75 and the checkbox at 19.375.
    // In the menus q is 38.75 and each row sinks by one more c than the row above: 106.5625,
    // 58.125 and 9.6875.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inBattle ? "battle" : "menus");
        BasicSettingsNode* node = BasicSettingsNode::create(c.inBattle);
        ASSERT_NE(node, nullptr);
        EXPECT_FLOAT_EQ(node->getContentSize().height, c.height);
        EXPECT_FLOAT_EQ(node->getContentSize().width, 200.0f);
        const std::vector<VolumeSlider*> sliders = node->getSliders();
        // The order is music, sounds, speed, from the top down, and the row checks below index by
        // it.
        ASSERT_EQ(sliders.size(), 3u);
        EXPECT_EQ(sliders[0], node->getMusicSlider());
        EXPECT_FLOAT_EQ(sliders[0]->getPositionY(), c.height);
        EXPECT_FLOAT_EQ(sliders[1]->getPositionY(), c.soundY);
        EXPECT_FLOAT_EQ(sliders[2]->getPositionY(), c.speedY);
        for (VolumeSlider* slider : sliders) {
            EXPECT_FLOAT_EQ(slider->getPositionX(), 100.0f);
            EXPECT_EQ(slider->getTouchPriority(), -2);
            EXPECT_TRUE(slider->isTouchableWhileLocked());
        }
        EXPECT_EQ(sliders[0]->getZOrder(), 3);
        MenuButtonToggleSprite* checkbox = node->getVoicesCheckbox();
        ASSERT_NE(checkbox, nullptr);
        EXPECT_FLOAT_EQ(checkbox->getPositionX(), c.checkboxX);
        EXPECT_FLOAT_EQ(checkbox->getPositionY(), c.checkboxY);
        EXPECT_FLOAT_EQ(node->getVoicesIcon()->getPositionX(), 20.0f - 12.0f);
        node->setControlsEnabled(false);
        EXPECT_FALSE(sliders[2]->isEnabled());
        EXPECT_TRUE(checkbox->isEnabled()) << "the checkbox stays";
    }
}

TEST_F(BasicSettingsNodeTest, VolumesAreHeardWhileDraggingAndStoredOnRelease) {
    // Channel 0 is music and channel 1 the sounds. Engine and profile start with the same values,
    // so that a later difference between them can only come from the slider.
    engine()->setVolume(0, 0.8f);
    engine()->setVolume(1, 0.6f);
    profile()->setMusicVolume(0.8f);
    profile()->setSoundVolume(0.6f);
    BasicSettingsNode* node = BasicSettingsNode::create(false);
    EXPECT_FLOAT_EQ(node->getMusicSlider()->getValue(), 0.8f);
    EXPECT_FLOAT_EQ(node->getSoundSlider()->getValue(), 0.6f);
    // Taken after the setup, so that only saves made through the node are counted.
    const int saves = profile()->getSaveCount();

    node->getMusicSlider()->setValue(0.0f);
    // The handlers are called by hand, which lets the dragging and the release be checked apart.
    // Dragging goes to the engine alone.
    node->onSliderValueChanging(node->getMusicSlider());
    EXPECT_FLOAT_EQ(engine()->getVolume(0), 0.0f) << "silent at once";
    EXPECT_FLOAT_EQ(profile()->getMusicVolume(), 0.8f) << "the profile keeps the old value";
    EXPECT_EQ(profile()->getSaveCount(), saves);
    // The release writes the profile and saves once. The sound volume must come through unchanged,
    // although just one of the two sliders was moved.
    node->onSliderValueChanged(node->getMusicSlider());
    EXPECT_FLOAT_EQ(profile()->getMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(profile()->getSoundVolume(), 0.6f);
    EXPECT_EQ(profile()->getSaveCount(), saves + 1);

    node->getSoundSlider()->setValue(0.25f);
    node->onSliderValueChanging(node->getSoundSlider());
    EXPECT_FLOAT_EQ(engine()->getVolume(1), 0.25f);
    // Speed shares the handler with the volumes, so this guards against its value ending up in a
    // sound channel.
    node->getSpeedSlider()->setValue(0.7f);
    node->onSliderValueChanging(node->getSpeedSlider());
    EXPECT_FLOAT_EQ(engine()->getVolume(1), 0.25f) << "the speed slider leaves the volumes";
    EXPECT_FLOAT_EQ(profile()->getAnimationSpeed(), 0.0f) << "nor stores anything while dragged";
    // A step has no release to follow it, so it has to store the value itself.
    node->onSliderStepped(node->getSoundSlider(), 1);
    EXPECT_FLOAT_EQ(profile()->getSoundVolume(), 0.25f) << "a step stores like a release";
}

TEST_F(BasicSettingsNodeTest, AFingerDraggingMusicToZeroSilencesItAtOnceAndStoresItOnRelease) {
    engine()->setVolume(0, 0.8f);
    profile()->setMusicVolume(0.8f);
    BasicSettingsNode* node = BasicSettingsNode::create(false);
    // The music slider's track spans x 0 to 200 and y 185 to 205 of the window.
    node->setPosition(gannet::GNPoint(0.0f, 50.0f));
    scene = gannet::GNScene::create();
    scene->addChild(node);
    // The node must be in an entered scene before the first finger goes down, or the dispatcher
    // has no slider to pass the touch to.
    scene->onEnter();
    kmtest::TouchFingers fingers(
        static_cast<gannet::EGLTouchDelegate*>(gannet::GNDirector::sharedDirector()->getTouchDispatcher()));
    const float height = gannet::GNDirector::sharedDirector()->getWinSize().height;
    // Fingers are given from the top of the window, hence height - 195 for a point 195 above the
    // bottom. That is the middle of the track, since the slider hangs 20 down from its position at
    // 50 + 155 = 205.
    fingers.down({{0, 150.0f, height - 195.0f}});
    // The left end of the track must give exactly 0, as a small rest would leave the music faintly
    // audible.
    fingers.move({{0, 0.0f, height - 195.0f}});
    EXPECT_FLOAT_EQ(node->getMusicSlider()->getValue(), 0.0f);
    EXPECT_FLOAT_EQ(engine()->getVolume(0), 0.0f) << "silent while the finger is down";
    EXPECT_FLOAT_EQ(profile()->getMusicVolume(), 0.8f) << "the profile waits for the release";
    fingers.up({0});
    EXPECT_FLOAT_EQ(profile()->getMusicVolume(), 0.0f);
}

TEST_F(BasicSettingsNodeTest, TheSpeedSliderShowsTwiceTheProfileValueAndStoresHalfItsOwn) {
    profile()->setAnimationSpeed(0.3f);
    BasicSettingsNode* node = BasicSettingsNode::create(true);
    EXPECT_FLOAT_EQ(node->getSpeedSlider()->getValue(), 0.6f);
    struct Case {
        float slider;
        float stored;
        float context;
    };
    // The profile gets half the slider and the context one minus that: a slider at 0.5 stores 0.25
    // and sets 0.75. A full slider therefore stores no more than 0.5.
    for (const Case& c : {Case{1.0f, 0.5f, 0.5f}, Case{0.0f, 0.0f, 1.0f}, Case{0.5f, 0.25f, 0.75f}}) {
        node->getSpeedSlider()->setValue(c.slider);
        node->onSliderValueChanged(node->getSpeedSlider());
        EXPECT_FLOAT_EQ(profile()->getAnimationSpeed(), c.stored) << c.slider;
        EXPECT_FLOAT_EQ(getGameContext()->getFloat("animation.speed"), c.context) << c.slider;
    }
    // The slider can't reach this value, so the limit is tested on the setter. Below 1, one minus
    // the speed stays above 0.
    profile()->setAnimationSpeed(1.0f);
    EXPECT_FLOAT_EQ(profile()->getAnimationSpeed(), 0.9999f) << "kept below 1";
}

TEST_F(BasicSettingsNodeTest, TheVoicesCheckboxTogglesTheFlagAndPlaysOrStopsTheSample) {
    // The kit's sounds, so that the sound system knows the voice sample.
    SoundSystem::purgeSharedInstance();
    gannet::GNFileUtils::purgeFileUtils();
    // Set after both purges and before the node is created, so that the sounds are looked up
    // afresh in the kit and not in what was loaded earlier.
    gannet::gnSetResourceRootPath(KM_RESOURCE_KIT_DIR);
    profile()->setVoicesEnabled(false);
    BasicSettingsNode* node = BasicSettingsNode::create(false);
    MenuButtonToggleSprite* checkbox = node->getVoicesCheckbox();
    EXPECT_FALSE(checkbox->isToggled());
    EXPECT_FALSE(node->getCheckMark()->isVisible());
    mvutil::AudioPlayer* voice = node->getVoiceSample();
    ASSERT_NE(voice, nullptr);
    EXPECT_FALSE(voice->isLooping());
    // Compared at the end: neither press may write the profile to disk, although the flag itself
    // changes at once.
    const int saves = profile()->getSaveCount();

    checkbox->activate();
    EXPECT_TRUE(profile()->isVoicesEnabled());
    EXPECT_TRUE(node->getCheckMark()->isVisible());
    EXPECT_TRUE(checkbox->isToggled());
    EXPECT_EQ(voice->getState(), mvutil::AudioPlayer::kStatePlaying);

    // The second press must undo the first completely, and that includes stopping a sample that is
    // still playing.
    checkbox->activate();
    EXPECT_FALSE(profile()->isVoicesEnabled());
    EXPECT_FALSE(node->getCheckMark()->isVisible());
    EXPECT_EQ(voice->getState(), mvutil::AudioPlayer::kStateStopped);
    EXPECT_EQ(profile()->getSaveCount(), saves) << "the flag waits for the next save";
}

} // namespace
