/*
 * Keeps pools, resources, players and backends alive through manual reference counts, and applies
 * channel settings to the active players. Pools report starts and ends of playback here, which
 * moves players in and out of the active list; changes of volume, mute and stereo swap are then
 * pushed through that list. Resources are found by sound name first and by pool second, so a sound
 * loaded into two pools has two entries. The engine must be initialised before pools or players
 * are made, because the backends that supply them are created there. Calls into players can change
 * the active list, which shapes most of the loops below.
 */
#include "service/audio/SoundEngine.h"

#include "gannet/support/GNLog.h"
#include "service/audio/AudioPlayer.h"
#include "service/audio/SoundBackend.h"
#include "service/audio/SoundBackendAVAudioPlayer.h"
#include "service/audio/SoundBackendOpenAL.h"
#include "service/audio/SoundEnginePlatform.h"
#include "service/audio/SoundPool.h"
#include "service/audio/SoundResource.h"

#include <algorithm>

namespace mvutil {

namespace {

// Owned here: null before the first use and again after a purge.
SoundEngine* sharedEngine = nullptr;

const char* const kMusicBackendName = "SoundBackendAVAudioPlayer";
const char* const kEffectsBackendName = "SoundBackendOpenAL";
const char* const kMusicFallbackName = "SoundBackendAVAudioPlayer";
const char* const kEffectsFallbackName = "SoundBackendAVAudioPlayer";

} // namespace

SoundEngine* SoundEngine::sharedInstance() {
    if (!sharedEngine) {
        sharedEngine = new SoundEnginePlatform();
    }
    return sharedEngine;
}

SoundEngine* SoundEngine::peekSharedInstance() {
    return sharedEngine;
}

void SoundEngine::purgeSharedInstance() {
    // Cleared only afterwards: the players stopped by the destructor still report to this engine.
    delete sharedEngine;
    sharedEngine = nullptr;
}

SoundEngine::SoundEngine() {
    // The counter outlives each engine, so after a purge the next one gets 2 where the first had
    // 1.
    static uint64_t engineCount = 0;
    mInstanceId = ++engineCount;
}

SoundEngine::~SoundEngine() {
    while (!mActivePlayers.empty()) {
        AudioPlayer* player = mActivePlayers.back();
        // Both the stop and the removal can drop the list's reference, so this extra one keeps the
        // player valid until the end of the pass. If the stop already took the player out, the
        // removal below finds nothing and does nothing.
        player->retain();
        player->stop();
        // A player whose pool is gone is not taken out by its stop.
        removeActivePlayer(player);
        player->release();
    }
    // Moving the list into a temporary empties the member first, so nothing called by a release
    // can meet a pointer that was already released.
    for (AudioPlayer* player : std::vector<AudioPlayer*>(std::move(mPausedPlayers))) {
        player->release();
    }
    // Undoes the two references each entry took in registerSoundResource. The pools' own
    // references go afterwards and the backends' last, so a resource destroyed here still has its
    // pool and backend. An OpenAL resource also unregisters itself from this engine while the loop
    // runs.
    for (auto& [name, byPool] : mResources) {
        for (auto& [pool, resource] : byPool) {
            resource->release();
            pool->release();
        }
    }
    mResources.clear();
    for (auto& [name, pool] : mPools) {
        pool->release();
    }
    mPools.clear();
    if (mBackends[kSoundChannelEffects]) {
        mBackends[kSoundChannelEffects]->release();
    }
    if (mBackends[kSoundChannelMusic]) {
        mBackends[kSoundChannelMusic]->release();
    }
    mBackends = {};
}

bool SoundEngine::init() {
    if (mInitialised) {
        return true;
    }
    // Set before the backends are made, so a missing backend is not tried again by a later call.
    mInitialised = true;
    mVolumes = {0.75f, 0.75f};
    mMuted = {false, false};
    mEnabled = {true, true};
    mStereoSwapped = false;
    mBackends = {};
    // This only stores the pointers; the retains below make the engine an owner. A backend serving
    // both channels is retained twice, which matches the two releases in the destructor.
    createBackends();
    if (mBackends[kSoundChannelEffects]) {
        mBackends[kSoundChannelEffects]->retain();
    } else {
        gannet::gnLogError("%s", "MVAUDIO: failed to create sfx sound backend");
    }
    if (mBackends[kSoundChannelMusic]) {
        mBackends[kSoundChannelMusic]->retain();
    } else {
        gannet::gnLogError("%s", "MVAUDIO: failed to create music sound backend");
    }
    return true;
}

SoundBackend* SoundEngine::createBackendNamed(const std::string& name) {
    if (name == "SoundBackendOpenAL") {
        return gannet::gnCreateAutoreleased<SoundBackendOpenAL>(
            [](SoundBackend* backend) { return backend->init(); });
    }
    if (name == "SoundBackendAVAudioPlayer") {
        return gannet::gnCreateAutoreleased<SoundBackendAVAudioPlayer>(
            [](SoundBackend* backend) { return backend->init(); });
    }
    return nullptr;
}

void SoundEngine::createBackends() {
    SoundBackend* music = createBackendNamed(kMusicBackendName);
    // Equal names share one object instead of creating the backend twice.
    SoundBackend* effects = std::string(kEffectsBackendName) == kMusicBackendName
                                ? music
                                : createBackendNamed(kEffectsBackendName);
    std::string musicName = kMusicBackendName;
    if (!music) {
        music = createBackendNamed(kMusicFallbackName);
        musicName = kMusicFallbackName;
        mMusicFromFallback = true;
    }
    if (!effects) {
        // If OpenAL fails while music works, musicName equals the effects fallback name and both
        // channels get the same object. If music failed twice, musicName still matches, so effects
        // become null too without a third attempt.
        effects = musicName == kEffectsFallbackName ? music : createBackendNamed(kEffectsFallbackName);
    }
    mBackends[kSoundChannelMusic] = music;
    mBackends[kSoundChannelEffects] = effects;
}

void SoundEngine::removeSoundPool(const std::string& name) {
    const auto found = mPools.find(name);
    if (found == mPools.end()) {
        return;
    }
    // The names come as a separate set, so unloading may erase from mResources during the loop.
    // The pool must still be registered here, because unloadSound looks it up by name.
    for (const std::string& sound : getSoundNamesOfPool(name)) {
        unloadSound(name, sound);
    }
    SoundPool* pool = found->second;
    mPools.erase(found);
    pool->release();
}

void SoundEngine::unloadSound(const std::string& poolName, const std::string& soundName) {
    SoundPool* pool = getSoundPool(poolName);
    if (!pool) {
        return;
    }
    // The index advances only when nothing was erased: with A, B, C, erasing A puts B at index 0,
    // which has to be checked next.
    for (size_t i = 0; i < mPausedPlayers.size();) {
        AudioPlayer* player = mPausedPlayers[i];
        SoundResource* resource = player->getSoundResource();
        if (player->getPoolName() == poolName && resource && resource->getSoundName() == soundName) {
            mPausedPlayers.erase(mPausedPlayers.begin() + static_cast<std::ptrdiff_t>(i));
            player->release();
        } else {
            ++i;
        }
    }
    // The stop changes mActivePlayers, so the walk uses a copy. The copy holds no references, and
    // the loop ends right after the stop, before another of its pointers is used.
    const std::vector<AudioPlayer*> active = mActivePlayers;
    for (AudioPlayer* player : active) {
        SoundResource* resource = player->getSoundResource();
        if (player->getPoolName() == poolName && (!resource || resource->getSoundName() == soundName)) {
            player->stop();
            break;
        }
    }
    const auto byName = mResources.find(soundName);
    if (byName == mResources.end()) {
        return;
    }
    const auto entry = byName->second.find(pool);
    if (entry != byName->second.end()) {
        SoundResource* resource = entry->second;
        // Taken out of the map before the releases, since either may destroy its object.
        byName->second.erase(entry);
        resource->release();
        pool->release();
    }
    // Without this, getSoundNames would go on listing a sound that no pool holds.
    if (byName->second.empty()) {
        mResources.erase(byName);
    }
}

SoundPool* SoundEngine::getSoundPool(const std::string& name) const {
    const auto found = mPools.find(name);
    return found == mPools.end() ? nullptr : found->second;
}

SoundResource* SoundEngine::getSoundResource(const std::string& poolName,
                                             const std::string& soundName) const {
    SoundPool* pool = getSoundPool(poolName);
    const auto byName = mResources.find(soundName);
    if (!pool || byName == mResources.end()) {
        return nullptr;
    }
    const auto entry = byName->second.find(pool);
    return entry == byName->second.end() ? nullptr : entry->second;
}

// The outer key is the sound, so finding a pool's sounds means looking through every name. An
// unknown pool gives an empty set.
std::set<std::string> SoundEngine::getSoundNamesOfPool(const std::string& poolName) const {
    std::set<std::string> names;
    SoundPool* pool = getSoundPool(poolName);
    for (const auto& [name, byPool] : mResources) {
        if (pool && byPool.count(pool)) {
            names.insert(name);
        }
    }
    return names;
}

std::set<std::string> SoundEngine::getSoundPoolNames() const {
    std::set<std::string> names;
    for (const auto& entry : mPools) {
        names.insert(entry.first);
    }
    return names;
}

std::set<std::string> SoundEngine::getSoundNames() const {
    std::set<std::string> names;
    for (const auto& entry : mResources) {
        names.insert(entry.first);
    }
    return names;
}

SoundBackend* SoundEngine::getBackend(int channel) const {
    return isChannel(channel) ? mBackends[static_cast<size_t>(channel)] : nullptr;
}

float SoundEngine::getVolume(int channel) const {
    return isChannel(channel) ? mVolumes[static_cast<size_t>(channel)] : 0.0f;
}

void SoundEngine::setVolume(int channel, float volume) {
    if (!isChannel(channel)) {
        return;
    }
    // Clamping comes before the comparison: a request for 1.5 on a channel already at 1.0 becomes
    // 1.0 and reaches no player.
    const float clamped = std::clamp(volume, 0.0f, 1.0f);
    if (clamped != mVolumes[static_cast<size_t>(channel)]) {
        mVolumes[static_cast<size_t>(channel)] = clamped;
        applyVolumes();
    }
}

bool SoundEngine::isMuted(int channel) const {
    return !isChannel(channel) || mMuted[static_cast<size_t>(channel)];
}

void SoundEngine::setMuted(int channel, bool muted) {
    if (isChannel(channel) && mMuted[static_cast<size_t>(channel)] != muted) {
        mMuted[static_cast<size_t>(channel)] = muted;
        applyVolumes();
    }
}

bool SoundEngine::isEnabled(int channel) const {
    return isChannel(channel) && mEnabled[static_cast<size_t>(channel)];
}

// Enabling only changes the flag; players stopped by an earlier disable are not started again.
void SoundEngine::setEnabled(int channel, bool enabled) {
    if (!isChannel(channel) || mEnabled[static_cast<size_t>(channel)] == enabled) {
        return;
    }
    mEnabled[static_cast<size_t>(channel)] = enabled;
    if (enabled) {
        return;
    }
    // From the back: a stop takes the player out of the list.
    for (size_t i = mActivePlayers.size(); i-- > 0;) {
        // The bound is checked again because one stop may remove several players. With three
        // players, if the stop at index 2 leaves one, index 1 is skipped and index 0 is still
        // checked.
        if (i < mActivePlayers.size() && mActivePlayers[i]->getChannel() == channel) {
            mActivePlayers[i]->stop();
        }
    }
}

void SoundEngine::setStereoSwapped(bool swapped) {
    if (mStereoSwapped != swapped) {
        mStereoSwapped = swapped;
        applyPans();
    }
}

// Hands each player its own volume back: the value stays the same, but setting it makes the player
// work out its gain from the engine's current settings. applyPans does the same for the position.
void SoundEngine::applyVolumes() {
    for (size_t i = 0; i < mActivePlayers.size(); ++i) {
        mActivePlayers[i]->setVolume(mActivePlayers[i]->getVolume());
    }
}

void SoundEngine::applyPans() {
    for (size_t i = 0; i < mActivePlayers.size(); ++i) {
        mActivePlayers[i]->setPan(mActivePlayers[i]->getPan());
    }
}

void SoundEngine::pauseAll() {
    mPausedPlayers.reserve(mPausedPlayers.size() + mActivePlayers.size());
    // States are read in a pass of their own, before any pause changes them. The retain keeps a
    // player alive for resumePausedPlayers even if it leaves the active list. New entries are
    // appended, so players remembered by an earlier pauseAll are kept.
    for (AudioPlayer* player : mActivePlayers) {
        if (player->getState() == AudioPlayer::kStatePlaying) {
            player->retain();
            mPausedPlayers.push_back(player);
        }
    }
    for (size_t i = 0; i < mActivePlayers.size(); ++i) {
        mActivePlayers[i]->pause();
    }
}

void SoundEngine::resumeAll() {}

void SoundEngine::resumePausedPlayers() {
    // The list is detached first, so an unload or a new pause triggered by a resume works on the
    // member and cannot disturb this loop. The reference from pauseAll is given back after the
    // resume.
    const std::vector<AudioPlayer*> paused = std::move(mPausedPlayers);
    mPausedPlayers.clear();
    for (AudioPlayer* player : paused) {
        player->resume();
        player->release();
    }
}

void SoundEngine::updatePlayers() {
    // Walks by index and reads the size on each pass, because an update that ends a player erases
    // it from this vector and would invalidate iterators.
    for (size_t i = 0; i < mActivePlayers.size(); ++i) {
        mActivePlayers[i]->updatePlayback();
    }
}

void SoundEngine::addActivePlayer(AudioPlayer* player) {
    // Refusing duplicates keeps one reference per player, which the single release in
    // removeActivePlayer relies on.
    if (!player || std::find(mActivePlayers.begin(), mActivePlayers.end(), player) != mActivePlayers.end()) {
        return;
    }
    player->retain();
    mActivePlayers.push_back(player);
}

void SoundEngine::removeActivePlayer(AudioPlayer* player) {
    const auto found = std::find(mActivePlayers.begin(), mActivePlayers.end(), player);
    if (found == mActivePlayers.end()) {
        return;
    }
    // Erased before the release, which may destroy the player; a caller that still needs it must
    // hold its own reference, as finishActivePlayer does.
    mActivePlayers.erase(found);
    player->release();
}

void SoundEngine::finishActivePlayer(AudioPlayer* player) {
    // The list's reference may be the last one, so this one carries the player through its
    // listener. The listener runs when the player is already out of the active list.
    player->retain();
    removeActivePlayer(player);
    player->notifyCompletion();
    player->release();
}

void SoundEngine::registerSoundPool(SoundPool* pool) {
    // The first pool of a name stays; a null from a backend that made none is ignored.
    if (!pool || mPools.count(pool->getName())) {
        return;
    }
    pool->retain();
    mPools[pool->getName()] = pool;
}

void SoundEngine::registerSoundResource(SoundResource* resource, SoundPool* pool) {
    if (!resource || !pool) {
        return;
    }
    std::map<SoundPool*, SoundResource*>& byPool = mResources[resource->getSoundName()];
    // The new references are taken before the old ones are dropped. Registering the same resource
    // again with a count of 1 goes to 2 and back to 1, never through 0. A replaced entry already
    // holds its pool, so the extra pool reference is returned.
    resource->retain();
    pool->retain();
    const auto existing = byPool.find(pool);
    if (existing != byPool.end()) {
        existing->second->release();
        pool->release();
        existing->second = resource;
    } else {
        byPool[pool] = resource;
    }
}

void SoundEngine::addAudioResource(IAudioResource* resource) {
    if (resource &&
        std::find(mAudioResources.begin(), mAudioResources.end(), resource) == mAudioResources.end()) {
        mAudioResources.push_back(resource);
    }
}

// Does nothing for an object that was never added, such as an OpenAL resource whose load failed
// and which still calls this from its destructor.
void SoundEngine::removeAudioResource(IAudioResource* resource) {
    mAudioResources.erase(std::remove(mAudioResources.begin(), mAudioResources.end(), resource),
                          mAudioResources.end());
}

} // namespace mvutil
