#include "src/util/PauseCounters.h"

#include "service/audio/SoundEngine.h"
#include "service/input/InputManager.h"
#include "src/audio/SoundSystem.h"
#include "src/profile/PlayerProfile.h"

#include <cstdint>

namespace kestrelmoor {

namespace {

int32_t inputBlock = 0;
int32_t stashedInputBlock = 0;
int32_t inputManagerPauses = 0;
int32_t audioPauses = 0;

} // namespace

void blockInput() {
    ++inputBlock;
}

void unblockInput() {
    if (inputBlock > 0) {
        --inputBlock;
    }
}

bool isInputBlocked() {
    return inputBlock > 0;
}

void resetInputBlock() {
    inputBlock = 0;
    stashedInputBlock = 0;
}

void suspendInputBlock() {
    stashedInputBlock = inputBlock;
    inputBlock = 0;
}

void restoreInputBlock() {
    inputBlock = stashedInputBlock;
}

void pauseInputManager() {
    ++inputManagerPauses;
    mvutil::InputManager::sharedInstance()->setEnabled(false);
}

void resumeInputManager() {
    const int32_t previous = inputManagerPauses--;
    if (previous > 1) {
        return;
    }
    mvutil::InputManager* manager = mvutil::InputManager::sharedInstance();
    if (previous == 1) {
        for (const std::string& name : manager->getDeviceNames()) {
            if (mvutil::InputDevice* device = manager->getDevice(name)) {
                device->reset();
            }
        }
    }
    inputManagerPauses = 0;
    manager->setEnabled(true);
}

bool isInputManagerPaused() {
    return inputManagerPauses > 0;
}

void pauseAudio() {
    ++audioPauses;
    if (SoundSystem::isInitialised()) {
        mvutil::SoundEngine* engine = mvutil::SoundEngine::sharedInstance();
        engine->setVolume(mvutil::kSoundChannelMusic, 0.0f);
        engine->setVolume(mvutil::kSoundChannelEffects, 0.0f);
    }
    SoundSystem::pauseAll();
}

bool isAudioPaused() {
    return audioPauses > 0;
}

void resumeAudio() {
    const int32_t previous = audioPauses--;
    if (previous > 1) {
        return;
    }
    audioPauses = 0;
    SoundSystem::resumeAll();
    if (SoundSystem::isInitialised()) {
        PlayerProfile* profile = PlayerProfile::sharedInstance();
        mvutil::SoundEngine* engine = mvutil::SoundEngine::sharedInstance();
        engine->setVolume(mvutil::kSoundChannelMusic, profile->getMusicVolume());
        engine->setVolume(mvutil::kSoundChannelEffects, profile->getSoundVolume());
    }
}

} // namespace kestrelmoor
