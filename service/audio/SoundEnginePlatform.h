#pragma once

#include "service/audio/SoundEngine.h"

namespace mvutil {

// The sound engine of this platform: pools, players and resources come from the backend of the pool's
// channel. Main thread only.
class SoundEnginePlatform : public SoundEngine {
public:
    AudioPlayer* createPlayer(const std::string& poolName, const std::string& soundName) override;
    void createSoundPool(const std::string& name, int maxPlayers, int channel, int sampleRate,
                         int channelCount) override;
    void loadSound(const std::string& poolName, const std::string& soundName) override;

    // The per-frame poll of the active OpenAL effect players only.
    void updateOpenALPlayers();

private:
    friend class SoundEngine;
    SoundEnginePlatform() = default;
};

} // namespace mvutil
