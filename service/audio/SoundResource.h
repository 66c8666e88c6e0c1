#pragma once

#include "gannet/base/GNObject.h"

#include <cstdint>
#include <memory>
#include <string>

namespace mvutil {

// The loaded data of one sound for one pool; the engine registers it under its sound name. Main thread
// only.
class SoundResource : public gannet::GNObject {
public:
    // Stores the sound name.
    virtual bool init(const std::string& poolName, const std::string& soundName);

    const std::string& getSoundName() const { return mSoundName; }

    // A sound file longer than this is refused unread.
    static constexpr uint64_t kMaxFileBytes = 32u * 1024u * 1024u;

protected:
    // The Ogg Vorbis file every sound is decoded from.
    static std::string soundFilePath(const std::string& soundName) { return "sounds/" + soundName + ".ogg"; }

    // The whole file of the sound (at most kMaxFileBytes) and its size; null, with the file and why in
    // problem, when it cannot be had.
    static std::unique_ptr<unsigned char[]> readSoundFile(const std::string& soundName, int64_t* size,
                                                          std::string* problem);

    std::string mSoundName;
};

} // namespace mvutil
