/*
 * Plays a long sound in pieces: a decoder fills a small ring of buffers, and the source plays them
 * from its queue. play opens a fresh decoder and fills the buffers, then updatePlayback takes off
 * the played ones each frame, refills them and queues them again. When the decoder has no more
 * data the queue empties, and that is the end of playback. mBuffers[0] stands for the whole set: 0
 * means no buffers exist.
 */
#include "service/audio/AudioPlayerOpenALStream.h"

#include "service/audio/OggVorbisData.h"
#include "service/audio/OpenALErrors.h"
#include "service/audio/SoundEngine.h"
#include "service/audio/SoundPool.h"
#include "service/audio/SoundResourceOpenALStream.h"

#include <AL/al.h>

namespace mvutil {

AudioPlayerOpenALStream::AudioPlayerOpenALStream() = default;

AudioPlayerOpenALStream::~AudioPlayerOpenALStream() {
    // The buffers come off the source first: queued ones cannot be deleted.
    closeStream();
    if (mBuffers[0]) {
        alDeleteBuffers(kBufferCount, mBuffers);
    }
}

bool AudioPlayerOpenALStream::init(const std::string& poolName, const std::string& soundName) {
    if (!initWithSound(poolName, soundName)) {
        return false;
    }
    alGenBuffers(kBufferCount, mBuffers);
    if (mvinternal::reportOpenALError("Cannot create OpenAL buffers")) {
        // Marks the set as absent, so the destructor won't try to delete names that were never
        // made.
        mBuffers[0] = 0;
        return false;
    }
    if (!generateSource()) {
        return false;
    }
    registerAudioResource();
    return true;
}

void AudioPlayerOpenALStream::play() {
    SoundPool* pool = prepareStart();
    if (!pool) {
        return;
    }
    alGetError();
    if (!pool->canPlay()) {
        return;
    }
    if (auto* resource = dynamic_cast<SoundResourceOpenALStream*>(mSoundResource)) {
        // A decoder left from an earlier playback still has buffers queued.
        closeStream();
        // A new decoder reads from the start of the sound; it must be open before fillBuffers,
        // which reads through it.
        mDecoder = resource->openDecoder();
    }
    fillBuffers();
    setVolume(mVolume);
    setPan(mPan);
    alSourcePlay(mSource);
    mvinternal::reportOpenALError("Error starting playback");
    mState = kStatePlaying;
    pool->onPlayerStarted(this);
}

void AudioPlayerOpenALStream::fillBuffers() {
    auto* resource = dynamic_cast<SoundResourceOpenALStream*>(mSoundResource);
    if (!resource) {
        return;
    }
    int filled = 0;
    // Stops at the first chunk without data, so the filled buffers are always the front of the
    // array: if the third read gives 0, filled is 2 and only the first two are queued. No buffer
    // may still be in the queue when this runs.
    while (filled < kBufferCount && resource->readChunk(mDecoder.get(), mBuffers[filled], mLooping) > 0) {
        ++filled;
    }
    mvinternal::reportOpenALError("Error buffering for playback");
    if (filled > 0) {
        alSourceQueueBuffers(mSource, filled, mBuffers);
    }
}

void AudioPlayerOpenALStream::closeStream() {
    mDecoder.reset();
    if (!mSource) {
        return;
    }
    // Only what is queued: unqueueing more fails and leaves the queue as it was.
    const int queued = getQueuedBufferCount();
    if (queued > 0) {
        // Stopping marks all queued buffers as processed, which is what allows them to be unqueued
        // together.
        alSourceStop(mSource);
        ALuint unqueued[kBufferCount];
        alSourceUnqueueBuffers(mSource, queued, unqueued);
    }
}

int AudioPlayerOpenALStream::getQueuedBufferCount() const {
    ALint queued = 0;
    if (mSource) {
        alGetSourcei(mSource, AL_BUFFERS_QUEUED, &queued);
    }
    // Kept within the array size, as closeStream unqueues this many names into a fixed array.
    return queued < 0 ? 0 : (queued > kBufferCount ? kBufferCount : queued);
}

float AudioPlayerOpenALStream::getDuration() {
    auto* resource = dynamic_cast<SoundResourceOpenALStream*>(mSoundResource);
    return resource ? resource->getDuration() : 0.0f;
}

void AudioPlayerOpenALStream::updatePlayback() {
    if (mState != kStatePlaying || !mSource) {
        return;
    }
    ALint sourceState = 0;
    ALint processed = 0;
    // Read before the refill: a source seen playing here is left alone, and if it runs out
    // meanwhile the next poll deals with it.
    alGetSourcei(mSource, AL_SOURCE_STATE, &sourceState);
    alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
    alGetError();
    auto* resource = dynamic_cast<SoundResourceOpenALStream*>(mSoundResource);
    for (; processed > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(mSource, 1, &buffer);
        // A buffer that gets no data stays off the queue. With two processed and data for one, the
        // queue shrinks by one; near the end it shrinks to nothing.
        if (resource && resource->readChunk(mDecoder.get(), buffer, mLooping) > 0) {
            alSourceQueueBuffers(mSource, 1, &buffer);
        }
    }
    mvinternal::reportOpenALError("Error buffering data");
    if (sourceState == AL_PLAYING || sourceState == AL_PAUSED) {
        return;
    }
    // A stopped source alone isn't the end, as it may only have run out of queued data; the sound
    // is over when nothing could be refilled either.
    if (getQueuedBufferCount() == 0) {
        mState = kStateStopped;
        queuePlaybackFinished();
        return;
    }
    // The source ran dry between two frames: go on with what was refilled.
    alSourcePlay(mSource);
    mvinternal::reportOpenALError("Error restarting playback");
}

void AudioPlayerOpenALStream::releaseResource() {
    if (mSource) {
        alSourceStop(mSource);
        // The source lets go of its queue and is deleted first, because buffers still attached to
        // a source can't be deleted. The decoder is kept.
        alSourcei(mSource, AL_BUFFER, 0);
        alDeleteSources(1, &mSource);
        mSource = 0;
        mReleased = true;
    }
    if (mBuffers[0]) {
        alDeleteBuffers(kBufferCount, mBuffers);
        mBuffers[0] = 0;
    }
}

void AudioPlayerOpenALStream::restoreResource() {
    // Buffers that were never released stay: new ones would leak them.
    if (!mBuffers[0]) {
        alGenBuffers(kBufferCount, mBuffers);
    }
    if (!mReleased) {
        return;
    }
    alGenSources(1, &mSource);
    // Reads on from where the kept decoder stood, so audio that was queued but unheard at the
    // release is not played. The source is filled but not started.
    fillBuffers();
    setVolume(mVolume);
    setPan(mPan);
    mReleased = false;
}

} // namespace mvutil
