#pragma once

#include "service/audio/SoundResource.h"

#include <vector>

namespace mvutil {

// A sound for the platform audio player: its ".ogg" file decoded into a complete in-memory CAF file of
// 16-bit PCM at the file's own rate and channel count. Main thread only.
class SoundResourceAVAudioPlayer_Buffer : public SoundResource {
public:
    // False (logged) for a missing, empty or undecodable file.
    bool init(const std::string& poolName, const std::string& soundName) override;

    const std::vector<unsigned char>& getData() const { return mData; }

private:
    std::vector<unsigned char> mData;
};

} // namespace mvutil
