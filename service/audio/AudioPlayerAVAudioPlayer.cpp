/*
 * Plays one sound through a NativeAudioPlayer, made in init from a sound file or from the sound
 * resource's data. The state moves between stopped, playing and paused here, and the pool is told
 * of starts and stops so that its count stays right. A natural end comes in through the finished
 * handler and takes the base class's onPlaybackFinished route, while stop reports to the pool
 * directly. Without a platform player the controls change no playback, and the duration is 0.
 */
#include "service/audio/AudioPlayerAVAudioPlayer.h"

#include "gannet/support/GNFileUtils.h"
#include "service/audio/SoundBackend.h"
#include "service/audio/SoundEngine.h"
#include "service/audio/SoundPool.h"
#include "service/audio/SoundResourceAVAudioPlayer_Buffer.h"
#include "service/platform/NativeAudioPlayer.h"

namespace mvutil {

AudioPlayerAVAudioPlayer::AudioPlayerAVAudioPlayer() = default;

AudioPlayerAVAudioPlayer::~AudioPlayerAVAudioPlayer() {
    if (mPlatformPlayer) {
        // The handler captures this player by bare pointer, so it is removed before anything else
        // can trigger it.
        mPlatformPlayer->setFinishedHandler(nullptr);
        mPlatformPlayer->stop();
    }
}

bool AudioPlayerAVAudioPlayer::init(const std::string& poolName, const std::string& soundName) {
    if (!AudioPlayer::init(poolName, soundName)) {
        return false;
    }
    if (soundFileExists(soundName)) {
        const std::string path = gannet::GNFileUtils::sharedFileUtils()->fullPathForFilename(
            ("sounds/" + soundName + ".m4a").c_str());
        mPlatformPlayer = mvinternal::NativeAudioPlayer::createWithContentsOfFile(path);
    } else if (SoundEngine* engine = getEngine()) {
        engine->loadSound(poolName, soundName);
        // The cast gives null when the sound didn't load or its resource is of another kind; the
        // player is then left without a platform player.
        if (auto* resource = dynamic_cast<SoundResourceAVAudioPlayer_Buffer*>(
                engine->getSoundResource(poolName, soundName))) {
            setSoundResource(resource);
            mPlatformPlayer = mvinternal::NativeAudioPlayer::createWithData(resource->getData(),
                                                                            resource->getConvertedSamples());
        }
    }
    if (mPlatformPlayer) {
        mPlatformPlayer->setFinishedHandler(
            [this](bool successfully) { audioPlayerDidFinishPlaying(successfully); });
    }
    return true;
}

void AudioPlayerAVAudioPlayer::play() {
    if (!isChannelEnabled()) {
        return;
    }
    // Comes before the pool's canPlay check: a paused player was already reported as started and
    // must not be counted twice.
    if (mState == kStatePaused) {
        resume();
        return;
    }
    SoundPool* pool = getPool();
    if (mState != kStateStopped || !mPlatformPlayer || !pool || !pool->canPlay()) {
        return;
    }
    // Setting the stored values again picks up channel volume, mute and stereo swap changes made
    // since they were last applied.
    setVolume(mVolume);
    setPan(mPan);
    if (mLooping) {
        mPlatformPlayer->setNumberOfLoops(-1);
    }
    // Only a start the platform accepted changes the state and reaches the pool; a refused one
    // leaves the player stopped and uncounted.
    if (mPlatformPlayer->play()) {
        mState = kStatePlaying;
        pool->onPlayerStarted(this);
    }
}

void AudioPlayerAVAudioPlayer::pause() {
    if (mPlatformPlayer && mState == kStatePlaying) {
        mPlatformPlayer->pause();
        mState = kStatePaused;
    }
}

void AudioPlayerAVAudioPlayer::resume() {
    if (isChannelEnabled() && mPlatformPlayer && mState == kStatePaused) {
        mPlatformPlayer->play();
        mState = kStatePlaying;
    }
}

void AudioPlayerAVAudioPlayer::stop() {
    if (mPlatformPlayer) {
        mPlatformPlayer->stop();
        mPlatformPlayer->rewind();
    }
    // The platform player is stopped and rewound in any state, but the pool hears of it only once:
    // a second stop finds the state already stopped.
    if (mState != kStateStopped) {
        mState = kStateStopped;
        // Last: the pool may let go of the engine's reference to this player.
        if (SoundPool* pool = getPool()) {
            pool->onPlayerStopped(this);
        }
    }
}

float AudioPlayerAVAudioPlayer::getDuration() {
    return mPlatformPlayer ? static_cast<float>(mPlatformPlayer->getDuration()) : 0.0f;
}

void AudioPlayerAVAudioPlayer::setVolume(float volume) {
    AudioPlayer::setVolume(volume);
    // mVolume keeps the player's own setting; only the product with the channel volume goes to the
    // platform, so unmuting can bring the old level back.
    mOutputVolume = getOutputGain();
    if (mPlatformPlayer) {
        mPlatformPlayer->setVolume(mOutputVolume);
    }
}

void AudioPlayerAVAudioPlayer::setPan(float pan) {
    AudioPlayer::setPan(pan);
    if (mPlatformPlayer) {
        mPlatformPlayer->setPan(getOutputPan());
    }
}

void AudioPlayerAVAudioPlayer::audioPlayerDidFinishPlaying(bool successfully) {
    (void)successfully;
    // A player paused after the platform noticed its end still ends: it would stay paused and counted.
    if (mState == kStateStopped) {
        return;
    }
    // Balanced by onPlaybackFinished, as for every queued end.
    retain();
    onPlaybackFinished();
}

} // namespace mvutil
