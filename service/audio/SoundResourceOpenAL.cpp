/*
 * Loads an effect into an OpenAL buffer and can drop and rebuild that buffer later. A buffer of 0
 * means there is none, while a format other than 0 records that an upload was once reached;
 * restoring depends on both. The engine lists the resource without owning it, so the destructor
 * has to take it out.
 */
#include "service/audio/SoundResourceOpenAL.h"

#include "gannet/support/GNLog.h"
#include "service/audio/OggVorbisData.h"
#include "service/audio/OpenALErrors.h"
#include "service/audio/SoundEngine.h"
#include "service/audio/SoundPool.h"

#include <AL/al.h>

namespace mvutil {

SoundResourceOpenAL::~SoundResourceOpenAL() {
    if (mBuffer) {
        alDeleteBuffers(1, &mBuffer);
    }
    if (SoundEngine* engine = SoundEngine::peekSharedInstance()) {
        engine->removeAudioResource(this);
    }
}

bool SoundResourceOpenAL::init(const std::string& poolName, const std::string& soundName) {
    SoundResource::init(poolName, soundName);
    SoundEngine* engine = SoundEngine::peekSharedInstance();
    if (SoundPool* pool = engine ? engine->getSoundPool(poolName) : nullptr) {
        // Starting values only; a successful decode replaces them with the file's own.
        mChannelCount = pool->getChannelCount();
        mFrequency = pool->getSampleRate();
    }
    if (!loadBuffer()) {
        return false;
    }
    // Listed only after a successful load, so the engine holds no pointer to a resource that
    // failed.
    if (engine) {
        engine->addAudioResource(this);
    }
    return true;
}

bool SoundResourceOpenAL::loadBuffer() {
    int64_t size = 0;
    std::string problem;
    const std::unique_ptr<unsigned char[]> file = readSoundFile(mSoundName, &size, &problem);
    if (!file) {
        gannet::gnLogError("%s",
                           ("MVAUDIO: unable to load file: " + mSoundName + " (" + problem + ")").c_str());
        return false;
    }
    // Clears an error left by earlier OpenAL calls, which would otherwise be reported as this
    // load's.
    alGetError();
    mvinternal::DecodedSound sound;
    if (!mvinternal::decodeOggVorbis(file.get(), size, &sound, mvinternal::kMaxEffectSampleBytes, &problem)) {
        gannet::gnLogError("%s",
                           (mvinternal::openALErrorText("Cannot create OpenAL buffer data", alGetError()) +
                            " for " + soundFilePath(mSoundName) + ": " + problem)
                               .c_str());
        return false;
    }
    alGenBuffers(1, &mBuffer);
    if (mvinternal::reportOpenALError("Cannot allocate OpenAL buffer for sound " + mSoundName)) {
        // Keeps the destructor from deleting a buffer that was never allocated.
        mBuffer = 0;
        return false;
    }
    mChannelCount = sound.channels;
    mFrequency = sound.sampleRate;
    mDataSize = static_cast<int>(sound.byteSize());
    mFormat = sound.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    alBufferData(mBuffer, mFormat, sound.samples.data(), mDataSize, mFrequency);
    // After a failed upload the buffer stays in mBuffer, and releaseBuffer or the destructor
    // deletes it.
    return !mvinternal::reportOpenALError("Cannot create OpenAL buffer data");
}

void SoundResourceOpenAL::releaseBuffer() {
    if (mBuffer) {
        alDeleteBuffers(1, &mBuffer);
        // Zero prevents a second delete and tells restoreBuffer that there is something to
        // rebuild.
        mBuffer = 0;
    }
}

void SoundResourceOpenAL::restoreBuffer() {
    // The samples were freed after the first upload, so a restore decodes the file again.
    if (mBuffer == 0 && mFormat != 0) {
        loadBuffer();
    }
}

} // namespace mvutil
