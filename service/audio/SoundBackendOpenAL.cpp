/*
 * Opens the OpenAL device and context, installs the per-frame player poll and picks the kind of
 * player or resource a pool gets. init takes its steps in order and undoes the earlier ones when
 * one fails; the destructor tears down in reverse. createPlayer and createSoundResource both go
 * through createForChannel, which looks the pool up in the engine, so the pool must be there
 * before either is called.
 */
#include "service/audio/SoundBackendOpenAL.h"

#include "gannet/support/GNLog.h"
#include "service/audio/AudioPlayerOpenAL.h"
#include "service/audio/AudioPlayerOpenALStream.h"
#include "service/audio/SoundEngine.h"
#include "service/audio/SoundPool.h"
#include "service/audio/SoundResourceOpenAL.h"
#include "service/audio/SoundResourceOpenALStream.h"
#include "service/core/Framework.h"

#include <AL/alc.h>

namespace mvutil {

namespace {

// The streaming kind for a pool of the music channel, the buffered one for any other; null when the
// engine has no pool of that name.
template <typename Made, typename Streaming, typename Buffered>
Made* createForChannel(const std::string& poolName, const std::string& soundName) {
    SoundEngine* engine = SoundEngine::peekSharedInstance();
    SoundPool* pool = engine ? engine->getSoundPool(poolName) : nullptr;
    if (!pool) {
        return nullptr;
    }
    // One choice serves both factories, which keeps a streaming player paired with a streaming
    // resource for the same pool.
    if (pool->getChannel() == kSoundChannelMusic) {
        return SoundBackend::createInitialised<Streaming>(poolName, soundName);
    }
    return SoundBackend::createInitialised<Buffered>(poolName, soundName);
}

} // namespace

SoundBackendOpenAL::~SoundBackendOpenAL() {
    // The poll goes first, so that no frame polls players through it once the context is gone.
    Framework::setSoundUpdateFunction(nullptr);
    if (mContext) {
        // A context must not be current when it is destroyed, and the device can be closed only
        // once its contexts are gone.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(mContext);
    }
    if (mDevice) {
        alcCloseDevice(mDevice);
    }
}

bool SoundBackendOpenAL::init() {
    mDevice = alcOpenDevice(nullptr);
    if (!mDevice) {
        gannet::gnLogError("%s", "Failed to open OpenAL default device");
        return false;
    }
    mContext = alcCreateContext(mDevice, nullptr);
    if (!mContext) {
        alcCloseDevice(mDevice);
        mDevice = nullptr;
        gannet::gnLogError("%s", "Failed to create OpenAL context");
        return false;
    }
    if (!alcMakeContextCurrent(mContext)) {
        alcDestroyContext(mContext);
        alcCloseDevice(mDevice);
        // Both members go back to null, so that the destructor does not free them a second time.
        mContext = nullptr;
        mDevice = nullptr;
        gannet::gnLogError("%s", "Failed to set OpenAL context");
        return false;
    }
    // The engine may be gone before this backend (which the autorelease pool can still hold).
    Framework::setSoundUpdateFunction([] {
        if (SoundEngine* engine = SoundEngine::peekSharedInstance()) {
            engine->updatePlayers();
        }
    });
    return true;
}

AudioPlayer* SoundBackendOpenAL::createPlayer(const std::string& poolName, const std::string& soundName) {
    return createForChannel<AudioPlayer, AudioPlayerOpenALStream, AudioPlayerOpenAL>(poolName, soundName);
}

SoundResource* SoundBackendOpenAL::createSoundResource(const std::string& poolName,
                                                       const std::string& soundName) {
    return createForChannel<SoundResource, SoundResourceOpenALStream, SoundResourceOpenAL>(poolName,
                                                                                           soundName);
}

} // namespace mvutil
