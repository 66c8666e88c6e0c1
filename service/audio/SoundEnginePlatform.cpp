/*
 * Routes requests for players, pools and sounds to the right backend: a pool name leads to the
 * pool, its channel and that channel's backend. Whatever the backend makes is registered with the
 * base engine, which takes its own references. A pool therefore has to exist before its sounds are
 * loaded.
 */
#include "service/audio/SoundEnginePlatform.h"

#include "service/audio/AudioPlayerOpenAL.h"
#include "service/audio/SoundBackend.h"
#include "service/audio/SoundPool.h"
#include "service/audio/SoundResource.h"

namespace mvutil {

AudioPlayer* SoundEnginePlatform::createPlayer(const std::string& poolName, const std::string& soundName) {
    SoundPool* pool = getSoundPool(poolName);
    SoundBackend* backend = pool ? getBackend(pool->getChannel()) : nullptr;
    return backend ? backend->createPlayer(poolName, soundName) : nullptr;
}

void SoundEnginePlatform::createSoundPool(const std::string& name, int maxPlayers, int channel,
                                          int sampleRate, int channelCount) {
    // Checked first so that the backend does not build a pool that registerSoundPool would turn
    // away.
    if (getSoundPool(name)) {
        return;
    }
    if (SoundBackend* backend = getBackend(channel)) {
        registerSoundPool(backend->createSoundPool(name, maxPlayers, channel, sampleRate, channelCount));
    }
}

void SoundEnginePlatform::loadSound(const std::string& poolName, const std::string& soundName) {
    // A sound already in this pool is not created again.
    if (getSoundResource(poolName, soundName)) {
        return;
    }
    SoundPool* pool = getSoundPool(poolName);
    SoundBackend* backend = pool ? getBackend(pool->getChannel()) : nullptr;
    if (!backend) {
        return;
    }
    if (SoundResource* resource = backend->createSoundResource(poolName, soundName)) {
        registerSoundResource(resource, pool);
    }
}

void SoundEnginePlatform::updateOpenALPlayers() {
    // A reference to the live list, so the loop sees players leave during an update.
    const std::vector<AudioPlayer*>& players = getActivePlayers();
    for (size_t i = 0; i < players.size(); ++i) {
        if (auto* player = dynamic_cast<AudioPlayerOpenAL*>(players[i])) {
            player->updatePlayback();
        }
    }
}

} // namespace mvutil
