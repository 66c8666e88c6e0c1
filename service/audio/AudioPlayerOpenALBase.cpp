/*
 * Manages the OpenAL source for the derived players, with mSource at 0 meaning there is none. A
 * derived init calls initWithSound, then generateSource, then registerAudioResource; a derived
 * play begins with prepareStart, which settles whether this is a fresh start, a resume or nothing.
 * Volume and pan are stored by the base class first and then sent to the source if it exists.
 */
#include "service/audio/AudioPlayerOpenALBase.h"

#include "service/audio/OpenALErrors.h"
#include "service/audio/SoundEngine.h"
#include "service/audio/SoundPool.h"

#include <AL/al.h>

namespace mvutil {

AudioPlayerOpenALBase::~AudioPlayerOpenALBase() {
    if (mSource) {
        alSourcei(mSource, AL_BUFFER, 0);
        alDeleteSources(1, &mSource);
    }
    // Also runs for a player whose init failed before it was registered. The engine is null here
    // once the player's own one is gone.
    if (SoundEngine* engine = getEngine()) {
        engine->removeAudioResource(this);
    }
}

bool AudioPlayerOpenALBase::initWithSound(const std::string& poolName, const std::string& soundName) {
    SoundEngine* engine = AudioPlayer::init(poolName, soundName) ? getEngine() : nullptr;
    if (!engine) {
        return false;
    }
    engine->loadSound(poolName, soundName);
    // This may leave the resource null while the function still returns true, so callers must
    // check the resource before using it.
    setSoundResource(engine->getSoundResource(poolName, soundName));
    alGetError();
    return true;
}

SoundPool* AudioPlayerOpenALBase::prepareStart() {
    SoundPool* pool = getPool();
    if (!isChannelEnabled() || !pool || !mSoundResource) {
        return nullptr;
    }
    if (mState != kStateStopped) {
        // Does nothing for a player that is already playing, so a second play neither restarts it
        // nor reports it again.
        resume();
        return nullptr;
    }
    return pool;
}

bool AudioPlayerOpenALBase::generateSource() {
    if (mSource) {
        return true;
    }
    alGenSources(1, &mSource);
    if (mvinternal::reportOpenALError("Cannot create OpenAL source")) {
        mSource = 0;
        return false;
    }
    return true;
}

void AudioPlayerOpenALBase::registerAudioResource() {
    if (SoundEngine* engine = getEngine()) {
        engine->addAudioResource(this);
    }
}

void AudioPlayerOpenALBase::pause() {
    if (mSource && mState == kStatePlaying) {
        alSourcePause(mSource);
        mState = kStatePaused;
    }
}

void AudioPlayerOpenALBase::resume() {
    if (isChannelEnabled() && mSource && mState == kStatePaused) {
        alSourcePlay(mSource);
        mState = kStatePlaying;
    }
}

void AudioPlayerOpenALBase::stop() {
    if (mSource) {
        alSourceStop(mSource);
        // After the source has stopped, since buffers still waiting to play can't be unqueued.
        closeStream();
    }
    if (mState != kStateStopped) {
        mState = kStateStopped;
        // Last: the pool may let go of the engine's reference to this player.
        if (SoundPool* pool = getPool()) {
            pool->onPlayerStopped(this);
        }
    }
}

void AudioPlayerOpenALBase::setVolume(float volume) {
    AudioPlayer::setVolume(volume);
    mOutputGain = getOutputGain();
    if (mSource) {
        alSourcef(mSource, AL_GAIN, mOutputGain);
    }
}

void AudioPlayerOpenALBase::setPan(float pan) {
    AudioPlayer::setPan(pan);
    if (mSource) {
        float position[3];
        getPanPosition(position);
        alSourcefv(mSource, AL_POSITION, position);
    }
}

void AudioPlayerOpenALBase::notifyCompletion() {
    // Before the listener, which may start the player again: closing afterwards would tear down
    // the new stream.
    closeStream();
    AudioPlayer::notifyCompletion();
}

} // namespace mvutil
