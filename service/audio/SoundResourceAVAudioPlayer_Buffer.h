#pragma once

#include "service/audio/SoundResource.h"

#include <memory>
#include <vector>

namespace mvinternal {
struct NativeAudioSamples;
}

namespace mvutil {

// A sound for the platform audio player: its ".ogg" file decoded into a complete in-memory CAF file of
// 16-bit PCM at the file's own rate and channel count. Main thread only.
class SoundResourceAVAudioPlayer_Buffer : public SoundResource {
public:
    // False (logged) for a missing, empty or undecodable file.
    bool init(const std::string& poolName, const std::string& soundName) override;

    const std::vector<unsigned char>& getData() const { return mData; }
    // The data converted for the output by the first platform player of the sound, for the ones after it.
    std::shared_ptr<const mvinternal::NativeAudioSamples>& getConvertedSamples() { return mConverted; }

private:
    std::vector<unsigned char> mData;
    std::shared_ptr<const mvinternal::NativeAudioSamples> mConverted;
};

} // namespace mvutil
