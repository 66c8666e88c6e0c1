/*
 * Lays out three sliders and a checkbox and carries their values to the sound engine, the player
 * profile and the game context. initSettings takes the starting values from the engine and the
 * profile. During a drag onSliderValueChanging touches the engine alone; onSliderValueChanged then
 * writes all three values to the profile and saves it. The checkbox goes its own way through
 * onVoicesPressed.
 */
#include "src/menus/BasicSettingsNode.h"

#include "service/audio/SoundEngine.h"
#include "src/audio/SoundSystem.h"
#include "src/object/Context.h"
#include "src/profile/PlayerProfile.h"
#include "src/util/FrameSprite.h"

namespace kestrelmoor {

namespace {

// The engine's channel numbers, used both to read the starting volumes and to set them during a
// drag.
constexpr int kMusicChannel = 0;
constexpr int kSoundChannel = 1;
// Above the popup's own buttons.
constexpr int kControlTouchPriority = -2;

// A preview player, or null for a sound the system does not know.
mvutil::AudioPlayer* sample(const char* name) {
    mvutil::AudioPlayer* player = SoundSystem::sharedInstance()->getSound(name);
    if (player) {
        // With looping off, a preview ends by itself after one run.
        player->setLooping(false);
    }
    return player;
}

} // namespace

BasicSettingsNode* BasicSettingsNode::create(bool inBattle) {
    return gannet::gnCreateAutoreleased<BasicSettingsNode>(
        [inBattle](BasicSettingsNode* node) { return node->initSettings(inBattle); });
}

BasicSettingsNode::~BasicSettingsNode() {
    for (VolumeSlider* slider : getSliders()) {
        slider->setDelegate(nullptr);
    }
}

VolumeSlider* BasicSettingsNode::makeSlider(const char* icon, float value) {
    VolumeSlider* slider = VolumeSlider::create(icon, value);
    if (slider) {
        slider->setDelegate(this);
        // Anchored at the middle of the top edge, so the y values in initSettings are the upper
        // edges of the rows.
        slider->setAnchorPoint(gannet::GNPoint(0.5f, 1.0f));
        slider->setTouchPriority(kControlTouchPriority);
        slider->setTouchableWhileLocked(true);
    }
    return slider;
}

bool BasicSettingsNode::initSettings(bool inBattle) {
    if (!init()) {
        return false;
    }
    mvutil::SoundEngine* engine = mvutil::SoundEngine::sharedInstance();
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    mMusicSlider = makeSlider("IconMusic", engine->getVolume(kMusicChannel));
    mSoundSlider = makeSlider("IconSounds", engine->getVolume(kSoundChannel));
    // The slider shows twice the stored speed: 0.3 in the profile appears as 0.6.
    // onSliderValueChanged halves it again, and the two factors must stay each other's inverse.
    mSpeedSlider = makeSlider("IconSpeed", 2.0f * profile->getAnimationSpeed());
    mVoicesCheckbox = MenuButtonToggleSprite::create("Checkbox", "Checkbox", "CheckboxSelect",
                                                     [this](MenuButton*) { onVoicesPressed(); });
    if (!mMusicSlider || !mSoundSlider || !mSpeedSlider || !mVoicesCheckbox) {
        return false;
    }

    const float height = inBattle ? kBattleHeight : kMenuHeight;
    const float quarter = height / 4.0f;
    // Spreads the menu rows further apart than a quarter. For 155 the quarter is 38.75 and the
    // correction -9.6875, so the rows lie at 155, 106.56, 58.13 and 9.69, about 48.44 apart. In
    // battle the sliders keep plain quarters of 165.5: 165.5, 124.125 and 82.75.
    const float correction = inBattle ? 0.0f : -quarter / 4.0f;
    const float sliderWidth = mMusicSlider->getContentSize().width;
    const float x = sliderWidth * 0.5f;
    setContentSize(gannet::GNSize(sliderWidth, height));
    mMusicSlider->setPosition(gannet::GNPoint(x, 4.0f * quarter));
    mSoundSlider->setPosition(gannet::GNPoint(x, 3.0f * quarter + correction));
    mSpeedSlider->setPosition(gannet::GNPoint(x, 2.0f * quarter + 2.0f * correction));
    addChild(mMusicSlider.get(), 3);
    addChild(mSoundSlider.get(), 2);
    addChild(mSpeedSlider.get(), 1);

    const gannet::GNSize box = mVoicesCheckbox->getContentSize();
    mCheckMark = frameSprite("CheckboxChecked");
    mCheckMark->setPosition(gannet::GNPoint(box.width * 0.5f, box.height * 0.5f));
    mCheckMark->setVisible(profile->isVoicesEnabled());
    mVoicesCheckbox->addChild(mCheckMark.get());
    mVoicesIcon = frameSprite("IconVoices");
    // One icon width left of the box's middle: a box of 40 and an icon of 30 give x = -10, outside
    // the box.
    mVoicesIcon->setPosition(
        gannet::GNPoint(box.width * 0.5f - mVoicesIcon->getContentSize().width, box.height * 0.5f));
    mVoicesCheckbox->addChild(mVoicesIcon.get());
    mVoicesCheckbox->setToggled(profile->isVoicesEnabled());
    // Anchored at the right edge: in the menus x * 2 is the full slider width, so the box ends
    // flush with the sliders; in battle it ends one check mark's width right of the middle.
    mVoicesCheckbox->setAnchorPoint(gannet::GNPoint(1.0f, 0.5f));
    mVoicesCheckbox->setPosition(inBattle ? gannet::GNPoint(x + mCheckMark->getContentSize().width, quarter - 22.0f)
                                          : gannet::GNPoint(x * 2.0f, quarter + 3.0f * correction));
    mVoicesCheckbox->setTouchPriority(kControlTouchPriority);
    mVoicesCheckbox->setTouchableWhileLocked(true);
    addChild(mVoicesCheckbox.get(), 1);

    // Either sample may be null; the handlers test for that before playing.
    mShotSample = sample("sfx_shot_mg");
    mVoiceSample = sample("voc_infantry_1");
    return true;
}

std::vector<VolumeSlider*> BasicSettingsNode::getSliders() const {
    return {mMusicSlider.get(), mSoundSlider.get(), mSpeedSlider.get()};
}

void BasicSettingsNode::setControlsEnabled(bool enabled) {
    for (VolumeSlider* slider : getSliders()) {
        slider->setEnabled(enabled);
    }
}

// The speed slider matches neither branch, as it has no volume to preview; its value takes effect
// in onSliderValueChanged.
void BasicSettingsNode::onSliderValueChanging(VolumeSlider* slider) {
    mvutil::SoundEngine* engine = mvutil::SoundEngine::sharedInstance();
    if (slider == mMusicSlider.get()) {
        engine->setVolume(kMusicChannel, slider->getValue());
    } else if (slider == mSoundSlider.get()) {
        engine->setVolume(kSoundChannel, slider->getValue());
    }
}

void BasicSettingsNode::onSliderValueChanged(VolumeSlider* slider) {
    if (slider == mSoundSlider.get() && mShotSample) {
        // Stopped first, so that a sample still sounding from the previous change starts over.
        mShotSample->stop();
        mShotSample->play();
    }
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    // All three values are written whichever slider moved, so the profile matches the whole panel
    // before it is saved.
    profile->setMusicVolume(mMusicSlider->getValue());
    profile->setSoundVolume(mSoundSlider->getValue());
    profile->setAnimationSpeed(mSpeedSlider->getValue() * 0.5f);
    // The context holds the complement of the speed: a slider at 0.6 stores 0.3 in the profile and
    // 0.7 here.
    getGameContext()->setFloat("animation.speed", 1.0f - profile->getAnimationSpeed());
    profile->save();
}

// A step is handled like a lifted finger and so is saved at once. The direction is not used; the
// value is taken from the slider as it stands.
void BasicSettingsNode::onSliderStepped(VolumeSlider* slider, int /*direction*/) {
    slider->setValue(slider->getValue());
    onSliderValueChanged(slider);
}

void BasicSettingsNode::onVoicesPressed() {
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    profile->setVoicesEnabled(!profile->isVoicesEnabled());
    // The mark follows the profile's value after the flip and not the button's own toggle state.
    mCheckMark->setVisible(profile->isVoicesEnabled());
    if (mVoiceSample) {
        // Stopping comes first in both cases: switching the voices off silences a running sample,
        // switching them on starts it afresh.
        mVoiceSample->stop();
        if (profile->isVoicesEnabled()) {
            mVoiceSample->play();
        }
    }
}

} // namespace kestrelmoor
