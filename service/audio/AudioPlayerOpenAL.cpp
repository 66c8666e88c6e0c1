#include "service/audio/AudioPlayerOpenAL.h"

#include "service/audio/OpenALErrors.h"
#include "service/audio/SoundEngine.h"
#include "service/audio/SoundPool.h"
#include "service/audio/SoundResourceOpenAL.h"

#include <AL/al.h>

namespace mvutil {

AudioPlayerOpenAL::~AudioPlayerOpenAL() {
    closeStream();
    if (mSource) {
        alSourcei(mSource, AL_BUFFER, 0);
        alDeleteSources(1, &mSource);
    }
    if (SoundEngine* engine = getEngine()) {
        engine->removeAudioResource(this);
    }
}

bool AudioPlayerOpenAL::init(const std::string& poolName, const std::string& soundName) {
    if (!AudioPlayer::init(poolName, soundName)) {
        return false;
    }
    SoundEngine* engine = getEngine();
    if (!engine) {
        return false;
    }
    engine->loadSound(poolName, soundName);
    setSoundResource(engine->getSoundResource(poolName, soundName));
    alGetError();
    if (!createSource()) {
        return false;
    }
    engine->addAudioResource(this);
    return true;
}

bool AudioPlayerOpenAL::createSource() {
    if (mSource) {
        return true;
    }
    alGenSources(1, &mSource);
    if (mvinternal::reportOpenALError("Cannot create OpenAL source")) {
        mSource = 0;
        return false;
    }
    auto* resource = dynamic_cast<SoundResourceOpenAL*>(mSoundResource);
    if (!resource) {
        return false;
    }
    alSourcei(mSource, AL_BUFFER, static_cast<ALint>(resource->getBuffer()));
    return !mvinternal::reportOpenALError("Cannot attach OpenAL buffer");
}

void AudioPlayerOpenAL::play() {
    SoundPool* pool = getPool();
    if (!isChannelEnabled() || !pool || !mSoundResource) {
        return;
    }
    if (mState != kStateStopped) {
        resume();
        return;
    }
    if (!pool->canPlay()) {
        return;
    }
    alGetError();
    setVolume(mVolume);
    setPan(mPan);
    alSourcei(mSource, AL_BYTE_OFFSET, 0);
    alSourcePlay(mSource);
    alSourcei(mSource, AL_LOOPING, mLooping ? AL_TRUE : AL_FALSE);
    mState = kStatePlaying;
    pool->onPlayerStarted(this);
}

void AudioPlayerOpenAL::pause() {
    if (mSource && mState == kStatePlaying) {
        alSourcePause(mSource);
        mState = kStatePaused;
    }
}

void AudioPlayerOpenAL::resume() {
    if (isChannelEnabled() && mSource && mState == kStatePaused) {
        alSourcePlay(mSource);
        mState = kStatePlaying;
    }
}

void AudioPlayerOpenAL::stop() {
    if (mSource) {
        alSourceStop(mSource);
    }
    if (mState != kStateStopped) {
        mState = kStateStopped;
        // Last: the pool may let go of the engine's reference to this player.
        if (SoundPool* pool = getPool()) {
            pool->onPlayerStopped(this);
        }
    }
}

float AudioPlayerOpenAL::getDuration() {
    if (!mSource) {
        return 0.0f;
    }
    ALint buffer = 0;
    alGetSourcei(mSource, AL_BUFFER, &buffer);
    ALint size = 0;
    ALint frequency = 0;
    ALint channels = 0;
    ALint bits = 0;
    const auto name = static_cast<ALuint>(buffer);
    alGetBufferi(name, AL_SIZE, &size);
    alGetBufferi(name, AL_FREQUENCY, &frequency);
    alGetBufferi(name, AL_CHANNELS, &channels);
    alGetBufferi(name, AL_BITS, &bits);
    const int bytesPerSample = bits / 8;
    if (alGetError() != AL_NO_ERROR || frequency <= 0 || channels <= 0 || bytesPerSample <= 0) {
        return 0.0f;
    }
    return static_cast<float>(static_cast<double>(size) /
                              (static_cast<double>(frequency) * channels * bytesPerSample));
}

void AudioPlayerOpenAL::setVolume(float volume) {
    AudioPlayer::setVolume(volume);
    mOutputGain = getOutputGain();
    if (mSource) {
        alSourcef(mSource, AL_GAIN, mOutputGain);
    }
}

void AudioPlayerOpenAL::setPan(float pan) {
    AudioPlayer::setPan(pan);
    if (mSource) {
        float position[3];
        getPanPosition(position);
        alSourcefv(mSource, AL_POSITION, position);
    }
}

void AudioPlayerOpenAL::notifyCompletion() {
    closeStream();
    AudioPlayer::notifyCompletion();
}

void AudioPlayerOpenAL::updatePlayback() {
    if (mState != kStatePlaying || !mSource) {
        return;
    }
    ALint sourceState = 0;
    alGetSourcei(mSource, AL_SOURCE_STATE, &sourceState);
    if (sourceState == AL_STOPPED) {
        mState = kStateStopped;
        queuePlaybackFinished();
    }
}

void AudioPlayerOpenAL::releaseResource() {
    if (!mSource) {
        return;
    }
    ALint offset = 0;
    alGetSourcei(mSource, AL_SAMPLE_OFFSET, &offset);
    mSavedOffset = offset;
    alSourceStop(mSource);
    alSourcei(mSource, AL_BUFFER, 0);
    alDeleteSources(1, &mSource);
    mSource = 0;
    mReleased = true;
}

void AudioPlayerOpenAL::restoreResource() {
    if (!mReleased) {
        return;
    }
    mReleased = false;
    alGenSources(1, &mSource);
    if (auto* resource = dynamic_cast<SoundResourceOpenAL*>(mSoundResource)) {
        resource->restoreBuffer();
        mvinternal::reportOpenALError("Cannot restore OpenAL buffer");
        alSourcei(mSource, AL_BUFFER, static_cast<ALint>(resource->getBuffer()));
        mvinternal::reportOpenALError("Cannot add OpenAL buffer");
        alSourcei(mSource, AL_SAMPLE_OFFSET, mSavedOffset);
        mvinternal::reportOpenALError("Cannot set OpenAL buffer position");
    }
    setVolume(mVolume);
    setPan(mPan);
    alSourcei(mSource, AL_LOOPING, mLooping ? AL_TRUE : AL_FALSE);
}

} // namespace mvutil
