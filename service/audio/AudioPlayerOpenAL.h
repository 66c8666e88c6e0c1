#pragma once

#include "service/audio/AudioPlayerOpenALBase.h"

namespace mvutil {

// An effect played from its resource's OpenAL buffer through one source of its own. The end is noticed
// by the per-frame poll and delivered one frame later. Main thread only.
class AudioPlayerOpenAL : public AudioPlayerOpenALBase {
public:
    // Loads the sound and attaches its buffer to a new source; false (logged) without a resource or on an
    // OpenAL error.
    bool init(const std::string& poolName, const std::string& soundName) override;
    void play() override;
    // From the buffer's size and format.
    float getDuration() override;
    void updatePlayback() override;
    // Keeps the playing position; a restore does not start playing again.
    void releaseResource() override;
    void restoreResource() override;

private:
    bool createSource();

    int mSavedOffset = 0;
};

} // namespace mvutil
