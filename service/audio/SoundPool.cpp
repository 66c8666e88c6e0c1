/*
 * Counts the playing players of a pool against its limit and passes starts, stops and finishes on
 * to the engine.
 */
#include "service/audio/SoundPool.h"

#include "service/audio/SoundEngine.h"

namespace mvutil {

bool SoundPool::init(const std::string& name, int maxPlayers, int channel, int sampleRate, int channelCount) {
    mName = name;
    mMaxPlayers = maxPlayers;
    mChannel = channel;
    mSampleRate = sampleRate;
    mChannelCount = channelCount;
    return true;
}

bool SoundPool::canPlay() {
    // With a limit of 2, counts 0 and 1 pass and 2 is refused; asking reserves no place.
    return mPlayingCount < mMaxPlayers;
}

void SoundPool::onPlayerStarted(AudioPlayer* player) {
    ++mPlayingCount;
    if (SoundEngine* engine = SoundEngine::peekSharedInstance()) {
        engine->addActivePlayer(player);
    }
}

void SoundPool::onPlayerStopped(AudioPlayer* player) {
    --mPlayingCount;
    if (SoundEngine* engine = SoundEngine::peekSharedInstance()) {
        engine->removeActivePlayer(player);
    }
}

// Ends a start in place of onPlayerStopped; calling both would lower the count twice.
void SoundPool::onPlayerFinished(AudioPlayer* player) {
    --mPlayingCount;
    if (SoundEngine* engine = SoundEngine::peekSharedInstance()) {
        engine->finishActivePlayer(player);
    }
}

} // namespace mvutil
