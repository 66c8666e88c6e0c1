/*
 * Plays a fully loaded sound by attaching its resource's buffer to a single source. init loads the
 * sound, makes the source and then registers the player with the engine, so that releaseResource
 * and restoreResource can take the source away and build it again. While playing, updatePlayback
 * polls the source, and a stopped one leads to the queued end of playback.
 */
#include "service/audio/AudioPlayerOpenAL.h"

#include "service/audio/OpenALErrors.h"
#include "service/audio/SoundEngine.h"
#include "service/audio/SoundPool.h"
#include "service/audio/SoundResourceOpenAL.h"

#include <AL/al.h>

namespace mvutil {

bool AudioPlayerOpenAL::init(const std::string& poolName, const std::string& soundName) {
    if (!initWithSound(poolName, soundName) || !createSource()) {
        return false;
    }
    registerAudioResource();
    return true;
}

bool AudioPlayerOpenAL::createSource() {
    if (mSource) {
        return true;
    }
    if (!generateSource()) {
        return false;
    }
    auto* resource = dynamic_cast<SoundResourceOpenAL*>(mSoundResource);
    // The new source stays in mSource on this failure and on the next; the base destructor deletes
    // it.
    if (!resource) {
        return false;
    }
    alSourcei(mSource, AL_BUFFER, static_cast<ALint>(resource->getBuffer()));
    return !mvinternal::reportOpenALError("Cannot attach OpenAL buffer");
}

void AudioPlayerOpenAL::play() {
    SoundPool* pool = prepareStart();
    if (!pool || !pool->canPlay()) {
        return;
    }
    // Drops errors left by earlier OpenAL calls, so they aren't blamed on this start.
    alGetError();
    setVolume(mVolume);
    setPan(mPan);
    // A source keeps its own offset; this makes each start from stopped begin at the first byte.
    alSourcei(mSource, AL_BYTE_OFFSET, 0);
    alSourcePlay(mSource);
    alSourcei(mSource, AL_LOOPING, mLooping ? AL_TRUE : AL_FALSE);
    mState = kStatePlaying;
    pool->onPlayerStarted(this);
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
    // 176400 bytes at 44100 Hz, 2 channels and 16 bits are 176400 / (44100 x 2 x 2) = 1 second.
    // The zero checks above guard this division, and the double keeps the product from overflowing
    // an int.
    return static_cast<float>(static_cast<double>(size) /
                              (static_cast<double>(frequency) * channels * bytesPerSample));
}

void AudioPlayerOpenAL::updatePlayback() {
    if (mState != kStatePlaying || !mSource) {
        return;
    }
    ALint sourceState = 0;
    alGetSourcei(mSource, AL_SOURCE_STATE, &sourceState);
    if (sourceState == AL_STOPPED) {
        // Set at once, so the next poll doesn't queue the same end a second time.
        mState = kStateStopped;
        queuePlaybackFinished();
    }
}

void AudioPlayerOpenAL::releaseResource() {
    if (!mSource) {
        return;
    }
    ALint offset = 0;
    // Read before the stop, since a stopped source no longer reports where it was.
    alGetSourcei(mSource, AL_SAMPLE_OFFSET, &offset);
    mSavedOffset = offset;
    alSourceStop(mSource);
    // Detached so that the buffer is no longer in use and can be deleted by its owner.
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
        // Comes before getBuffer, because the buffer's name may be a new one after the restore.
        resource->restoreBuffer();
        mvinternal::reportOpenALError("Cannot restore OpenAL buffer");
        alSourcei(mSource, AL_BUFFER, static_cast<ALint>(resource->getBuffer()));
        mvinternal::reportOpenALError("Cannot add OpenAL buffer");
        alSourcei(mSource, AL_SAMPLE_OFFSET, mSavedOffset);
        mvinternal::reportOpenALError("Cannot set OpenAL buffer position");
    }
    // A new source starts with OpenAL's defaults, so gain, position and looping have to be set
    // again.
    setVolume(mVolume);
    setPan(mPan);
    alSourcei(mSource, AL_LOOPING, mLooping ? AL_TRUE : AL_FALSE);
}

} // namespace mvutil
