#pragma once

#include "service/audio/SoundBackend.h"

namespace mvutil {

// The music backend, and the effects backend when OpenAL cannot be set up: players over the platform
// audio player. A sound with a "sounds/<name>.m4a" file is played from that file and gets no resource;
// any other is decoded from its ".ogg" file into an in-memory audio file. Main thread only.
class SoundBackendAVAudioPlayer : public SoundBackend {
public:
    bool init() override { return true; }
    AudioPlayer* createPlayer(const std::string& poolName, const std::string& soundName) override;
    SoundResource* createSoundResource(const std::string& poolName, const std::string& soundName) override;
};

} // namespace mvutil
