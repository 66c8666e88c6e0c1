#pragma once

#include "src/hud/ButtonComponent.h"

#include <string>

namespace kestrelmoor {

// A menu button's click: plays a sound through the sound system when the button fires. Main thread only.
class SoundComponent : public ButtonComponent {
public:
    static constexpr const char* kDefaultSound = "sfx_button_small_";

    // "sfx_button_small_" followed by 2.
    explicit SoundComponent(int priority);
    // A number of 0 or below plays the name unchanged, any other the name followed by the number.
    SoundComponent(int priority, const std::string& soundName, int number);

    void onSelected() override {}
    void onControllerSelected() override {}
    void onUnselected(bool activated) override { (void)activated; }
    void onActivated() override;

    // The name the click plays.
    std::string getSoundToPlay() const;

private:
    std::string mSoundName;
    int mNumber;
};

} // namespace kestrelmoor
