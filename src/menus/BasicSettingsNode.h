#pragma once

// The everyday settings inside the menus' settings popup and the battle's pause popup: music, effect and
// animation-speed sliders and the unit-voices checkbox. Volumes are heard while a slider is dragged; every
// change reaches the profile when the finger is lifted, the animation speed also the game context. Main
// thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNodeRGBA.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "service/audio/AudioPlayer.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/menus/VolumeSlider.h"

#include <vector>

namespace kestrelmoor {

class BasicSettingsNode : public gannet::GNNodeRGBA, public VolumeSliderDelegate {
public:
    static constexpr float kBattleHeight = 165.5f;
    static constexpr float kMenuHeight = 155.0f;

    // inBattle: the pause popup's layout, else the menus'. Autoreleased.
    static BasicSettingsNode* create(bool inBattle);
    ~BasicSettingsNode() override;

    // Music, sound, speed.
    std::vector<VolumeSlider*> getSliders() const;
    MenuButtonToggleSprite* getVoicesCheckbox() const { return mVoicesCheckbox.get(); }
    // The sliders only, not the checkbox.
    void setControlsEnabled(bool enabled);

    void onSliderValueChanging(VolumeSlider* slider) override;
    void onSliderValueChanged(VolumeSlider* slider) override;
    void onSliderStepped(VolumeSlider* slider, int direction) override;

    VolumeSlider* getMusicSlider() const { return mMusicSlider.get(); }
    VolumeSlider* getSoundSlider() const { return mSoundSlider.get(); }
    VolumeSlider* getSpeedSlider() const { return mSpeedSlider.get(); }
    gannet::GNSprite* getCheckMark() const { return mCheckMark.get(); }
    gannet::GNSprite* getVoicesIcon() const { return mVoicesIcon.get(); }
    mvutil::AudioPlayer* getShotSample() const { return mShotSample.get(); }
    mvutil::AudioPlayer* getVoiceSample() const { return mVoiceSample.get(); }

private:
    bool initSettings(bool inBattle);
    VolumeSlider* makeSlider(const char* icon, float value);
    void onVoicesPressed();

    gannet::GNRetained<VolumeSlider> mMusicSlider;
    gannet::GNRetained<VolumeSlider> mSoundSlider;
    gannet::GNRetained<VolumeSlider> mSpeedSlider;
    gannet::GNRetained<MenuButtonToggleSprite> mVoicesCheckbox;
    gannet::GNRetained<gannet::GNSprite> mCheckMark;
    gannet::GNRetained<gannet::GNSprite> mVoicesIcon;
    gannet::GNRetained<mvutil::AudioPlayer> mShotSample;
    gannet::GNRetained<mvutil::AudioPlayer> mVoiceSample;
};

} // namespace kestrelmoor
