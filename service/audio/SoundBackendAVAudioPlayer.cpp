/*
 * Makes players over the platform audio player, and in-memory resources for the sounds that need
 * decoding.
 */
#include "service/audio/SoundBackendAVAudioPlayer.h"

#include "service/audio/AudioPlayerAVAudioPlayer.h"
#include "service/audio/SoundResourceAVAudioPlayer_Buffer.h"

namespace mvutil {

AudioPlayer* SoundBackendAVAudioPlayer::createPlayer(const std::string& poolName,
                                                     const std::string& soundName) {
    return createInitialised<AudioPlayerAVAudioPlayer>(poolName, soundName);
}

SoundResource* SoundBackendAVAudioPlayer::createSoundResource(const std::string& poolName,
                                                              const std::string& soundName) {
    // Null here means that no resource is needed, not that something failed; createInitialised
    // also returns null, when the init fails.
    if (soundFileExists(soundName)) {
        return nullptr;
    }
    return createInitialised<SoundResourceAVAudioPlayer_Buffer>(poolName, soundName);
}

} // namespace mvutil
