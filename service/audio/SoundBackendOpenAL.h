#pragma once

#include "service/audio/SoundBackend.h"

typedef struct ALCdevice_struct ALCdevice;
typedef struct ALCcontext_struct ALCcontext;

namespace mvutil {

// The effects backend: owns the OpenAL default device and its context, and polls the sound engine's
// players once per frame through the main-thread queue's sound function while it lives. Pools of channel
// 0 get streaming players and resources, every other channel buffered ones. Main thread only.
class SoundBackendOpenAL : public SoundBackend {
public:
    ~SoundBackendOpenAL() override;

    // Opens the device, creates and selects the context, installs the per-frame poll; false (logged) when
    // a step fails, with nothing left open.
    bool init() override;
    AudioPlayer* createPlayer(const std::string& poolName, const std::string& soundName) override;
    SoundResource* createSoundResource(const std::string& poolName, const std::string& soundName) override;

private:
    ALCdevice* mDevice = nullptr;
    ALCcontext* mContext = nullptr;
};

} // namespace mvutil
