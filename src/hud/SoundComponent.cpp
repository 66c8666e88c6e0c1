/*
 * Asks the sound system for one sound when the button fires, under a name put together at that
 * moment; the other button events are ignored.
 */
#include "src/hud/SoundComponent.h"

#include "src/audio/SoundSystem.h"

namespace kestrelmoor {

SoundComponent::SoundComponent(int priority) : SoundComponent(priority, kDefaultSound, 2) {}

SoundComponent::SoundComponent(int priority, const std::string& soundName, int number)
    : ButtonComponent(priority), mSoundName(soundName), mNumber(number) {}

// The default stem and number give "sfx_button_small_2".
std::string SoundComponent::getSoundToPlay() const {
    return mNumber <= 0 ? mSoundName : mSoundName + std::to_string(mNumber);
}

void SoundComponent::onActivated() {
    SoundSystem::sharedInstance()->playSound(getSoundToPlay());
}

} // namespace kestrelmoor
