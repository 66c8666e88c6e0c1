#pragma once

#include "gannet/base/GNObject.h"

#include <cstdint>
#include <string>

namespace mvutil {

class SoundEngine;
class SoundPool;
class SoundResource;

// One playback of one sound of one pool: volume, pan, looping and a completion listener; started, paused,
// resumed and stopped by the game. It asks its pool before starting, reports start, stop and end to it,
// and applies the sound engine's channel volume, mute, enable and stereo swap. The end of a playback
// always reaches the listener on the main thread, one frame after it happened. Main thread only.
class AudioPlayer : public gannet::GNObject {
public:
    enum State { kStateStopped = 0, kStatePlaying = 1, kStatePaused = 2 };

    // A member function of the listener's class taking the player.
    using CompletionSelector = void (gannet::GNObject::*)(AudioPlayer*);
    template <typename Target>
    static CompletionSelector completionSelector(void (Target::*method)(AudioPlayer*)) {
        return static_cast<CompletionSelector>(method);
    }

    ~AudioPlayer() override;

    // Stores both names and copies the channel of the engine's pool of that name.
    virtual bool init(const std::string& poolName, const std::string& soundName);
    // From stopped to playing (a paused player resumes instead).
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;
    // Seconds; 0 when unknown.
    virtual float getDuration() { return 0.0f; }
    // Clamped to 0..1 and stored; players then apply the output gain.
    virtual void setVolume(float volume);
    // Clamped to -1..1 (left to right) and stored; players then apply the output position.
    virtual void setPan(float pan);
    // Stopped, then the listener with this player.
    virtual void notifyCompletion();
    // The per-frame poll while active.
    virtual void updatePlayback() {}
    // The end of playback on the main thread: the pool hears of it (and through the engine the listener
    // runs), then the reference taken when the end was queued is released.
    virtual void onPlaybackFinished();
    virtual void closeStream() {}

    const std::string& getSoundName() const { return mSoundName; }
    const std::string& getPoolName() const { return mPoolName; }
    float getVolume() const { return mVolume; }
    float getPan() const { return mPan; }
    bool isLooping() const { return mLooping; }
    void setLooping(bool looping) { mLooping = looping; }
    int getChannel() const { return mChannel; }
    int getState() const { return mState; }
    // Retains the new resource, releases the old one.
    void setSoundResource(SoundResource* resource);
    SoundResource* getSoundResource() const { return mSoundResource; }
    // The target is not retained; a null target or selector removes the listener.
    void setCompletionListener(gannet::GNObject* target, CompletionSelector selector);

protected:
    // The engine this player was made for; null once it is gone (even when a new one exists).
    SoundEngine* getEngine() const;
    // Volume x the channel's volume, 0 while the channel is muted.
    float getOutputGain() const;
    // The pan, negated while the engine swaps stereo.
    float getOutputPan() const;
    SoundPool* getPool() const;
    bool isChannelEnabled() const;
    // Retains the player and queues onPlaybackFinished on the main-thread queue.
    void queuePlaybackFinished();
    // Position of an OpenAL source for the output pan: (-1, 0, 0) left, (0, 0, 1) centre, (1, 0, 0) right.
    void getPanPosition(float position[3]) const;

    std::string mSoundName;
    std::string mPoolName;
    float mVolume = 1.0f;
    float mPan = 0.0f;
    bool mLooping = false;
    int mState = kStateStopped;
    int mChannel = 1;
    uint64_t mEngineId = 0;
    SoundResource* mSoundResource = nullptr;
    gannet::GNObject* mListenerTarget = nullptr;
    CompletionSelector mListenerSelector = nullptr;
};

} // namespace mvutil
