#pragma once

#include "service/audio/AudioPlayer.h"
#include "service/audio/IAudioResource.h"

namespace mvutil {

// An effect played from its resource's OpenAL buffer through one source of its own. The end is noticed
// by the per-frame poll and delivered one frame later. Main thread only.
class AudioPlayerOpenAL : public AudioPlayer, public IAudioResource {
public:
    ~AudioPlayerOpenAL() override;

    // Loads the sound and attaches its buffer to a new source; false (logged) without a resource or on an
    // OpenAL error.
    bool init(const std::string& poolName, const std::string& soundName) override;
    void play() override;
    void pause() override;
    void resume() override;
    void stop() override;
    // From the buffer's size and format.
    float getDuration() override;
    void setVolume(float volume) override;
    void setPan(float pan) override;
    void notifyCompletion() override;
    void updatePlayback() override;
    // Keeps the playing position; a restore does not start playing again.
    void releaseResource() override;
    void restoreResource() override;

    unsigned getSource() const { return mSource; }

protected:
    bool createSource();

private:
    unsigned mSource = 0;
    float mOutputGain = 0.0f;
    int mSavedOffset = 0;
    bool mReleased = false;
};

} // namespace mvutil
