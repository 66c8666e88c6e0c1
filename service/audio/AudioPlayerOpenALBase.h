#pragma once

#include "service/audio/AudioPlayer.h"
#include "service/audio/IAudioResource.h"

namespace mvutil {

// What the two OpenAL players share: one source of their own, its pause and resume, its gain and position,
// and the stop that closes whatever stream the player has. Main thread only.
class AudioPlayerOpenALBase : public AudioPlayer, public IAudioResource {
public:
    ~AudioPlayerOpenALBase() override;

    void pause() override;
    void resume() override;
    void stop() override;
    void setVolume(float volume) override;
    void setPan(float pan) override;
    void notifyCompletion() override;

    unsigned getSource() const { return mSource; }

protected:
    // The base init, then the sound loaded into the pool and kept as the resource; false without an
    // engine.
    bool initWithSound(const std::string& poolName, const std::string& soundName);
    // The pool a start goes to; null when the channel is off, the pool or the resource is missing, or the
    // player was not stopped (a paused one resumes instead).
    SoundPool* prepareStart();
    // A source when there is none yet; false (logged) on an OpenAL error.
    bool generateSource();
    // After a successful set-up: the engine's list of objects that own OpenAL objects.
    void registerAudioResource();

    unsigned mSource = 0;
    float mOutputGain = 0.0f;
    bool mReleased = false;
};

} // namespace mvutil
