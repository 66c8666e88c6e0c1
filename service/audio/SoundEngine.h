#pragma once

// The service library's audio hub: two output channels (0 music, 1 effects) with volume, mute, enable and
// stereo swap, one sound backend per channel, the named sound pools, the loaded sound resources and the
// players that are playing or that it paused for the application. Main thread only: the game's calls, the
// per-frame update and the ends of playback (delivered through the main-thread queue) all run there.

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace mvutil {

class AudioPlayer;
class IAudioResource;
class SoundBackend;
class SoundPool;
class SoundResource;

enum { kSoundChannelMusic = 0, kSoundChannelEffects = 1, kSoundChannelCount = 2 };

class SoundEngine {
public:
    // Creates the platform's engine on first use, without initialising it.
    static SoundEngine* sharedInstance();
    // The engine when there is one; never creates one. For objects that may outlive the engine.
    static SoundEngine* peekSharedInstance();
    // Deletes the engine; the next sharedInstance makes a new, uninitialised one.
    static void purgeSharedInstance();

    virtual ~SoundEngine();

    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    // Volumes 0.75, not muted, enabled, no stereo swap, then the backends. Later calls change nothing.
    // Always true: a missing backend is only logged and leaves its channel silent.
    bool init();
    bool isInitialised() const { return mInitialised; }

    // A new autoreleased player, set up but not started; null for an unknown pool or a pool whose channel
    // has no backend.
    virtual AudioPlayer* createPlayer(const std::string& poolName, const std::string& soundName) = 0;
    // Nothing when a pool of the name exists (it keeps its parameters) or the channel has no backend.
    virtual void createSoundPool(const std::string& name, int maxPlayers, int channel, int sampleRate,
                                 int channelCount) = 0;
    // Unloads the pool's sounds, then lets the pool go.
    virtual void removeSoundPool(const std::string& name);
    // Makes sure the sound has its resource in the pool (a backend may decline: then there is none).
    virtual void loadSound(const std::string& poolName, const std::string& soundName) = 0;
    // Drops paused players of the sound, stops the first active one and lets the resource go.
    virtual void unloadSound(const std::string& poolName, const std::string& soundName);
    // Music on the platform audio player, effects on OpenAL, else effects share the music backend.
    virtual void createBackends();

    SoundPool* getSoundPool(const std::string& name) const;
    SoundResource* getSoundResource(const std::string& poolName, const std::string& soundName) const;
    std::set<std::string> getSoundNamesOfPool(const std::string& poolName) const;
    std::set<std::string> getSoundPoolNames() const;
    std::set<std::string> getSoundNames() const;
    // Null for a channel without a backend (and for channels other than 0 and 1).
    SoundBackend* getBackend(int channel) const;

    // Channels other than 0 and 1 read as volume 0, muted and disabled, and cannot be changed.
    float getVolume(int channel) const;
    // Clamped to 0..1; the players are told only when the stored value changes.
    void setVolume(int channel, float volume);
    bool isMuted(int channel) const;
    void setMuted(int channel, bool muted);
    bool isEnabled(int channel) const;
    // Disabling stops the channel's active players, the last started first.
    void setEnabled(int channel, bool enabled);
    bool isStereoSwapped() const { return mStereoSwapped; }
    void setStereoSwapped(bool swapped);
    // Every active player recomputes its output gain, or its output position.
    void applyVolumes();
    void applyPans();

    // Pauses every active player, remembering those that were playing.
    void pauseAll();
    // Nothing on this platform: the game resumes through resumePausedPlayers.
    void resumeAll();
    // Resumes the players pauseAll found playing (a player on a disabled channel stays paused).
    void resumePausedPlayers();
    // The per-frame poll of every active player (ends of effects, stream refills).
    void updatePlayers();

    // Called by players and pools only.
    void addActivePlayer(AudioPlayer* player);
    void removeActivePlayer(AudioPlayer* player);
    // Out of the active list, then the player's completion listener.
    void finishActivePlayer(AudioPlayer* player);
    void registerSoundPool(SoundPool* pool);
    void registerSoundResource(SoundResource* resource, SoundPool* pool);
    // Objects that own OpenAL objects; not retained.
    void addAudioResource(IAudioResource* resource);
    void removeAudioResource(IAudioResource* resource);

    const std::vector<AudioPlayer*>& getActivePlayers() const { return mActivePlayers; }
    const std::vector<AudioPlayer*>& getPausedPlayers() const { return mPausedPlayers; }
    const std::vector<IAudioResource*>& getAudioResources() const { return mAudioResources; }
    // Whether the music backend is the fallback one.
    bool isMusicBackendFallback() const { return mMusicFromFallback; }
    // Different for every engine of the process, so that a player can tell the engine it was made for.
    uint64_t getInstanceId() const { return mInstanceId; }

protected:
    SoundEngine();

    // Constructs and initialises the backend of that name; null when its set-up fails.
    SoundBackend* createBackendNamed(const std::string& name);

private:
    static bool isChannel(int channel) { return channel >= 0 && channel < kSoundChannelCount; }

    std::array<float, kSoundChannelCount> mVolumes{};
    std::array<bool, kSoundChannelCount> mMuted{};
    std::array<bool, kSoundChannelCount> mEnabled{};
    bool mStereoSwapped = false;
    bool mInitialised = false;
    bool mMusicFromFallback = false;
    // Each player retained once by the list.
    std::vector<AudioPlayer*> mActivePlayers;
    std::vector<AudioPlayer*> mPausedPlayers;
    // Each pool retained once.
    std::map<std::string, SoundPool*> mPools;
    // Sound name -> pool -> resource; both the resource and the pool retained by each entry.
    std::map<std::string, std::map<SoundPool*, SoundResource*>> mResources;
    // Index = channel; both may be the same object, each entry holding one reference.
    std::array<SoundBackend*, kSoundChannelCount> mBackends{};
    std::vector<IAudioResource*> mAudioResources;
    uint64_t mInstanceId;
};

} // namespace mvutil
