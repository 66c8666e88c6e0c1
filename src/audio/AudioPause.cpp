/*
 * Counts open pauses: each pauseAudio() mutes and pauses again, and only the resumeAudio() that
 * closes the last one restores the sound.
 */
#include "src/audio/AudioPause.h"

#include "service/audio/SoundEngine.h"
#include "src/audio/SoundSystem.h"
#include "src/profile/PlayerProfile.h"

#include <cstdint>

namespace kestrelmoor {

namespace {

int32_t audioPauses = 0;

} // namespace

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
    // With two pauses open, previous is 2 and the sound stays off; the next call sees 1 and
    // resumes. An unmatched call would leave -1, hence the reset to 0.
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
