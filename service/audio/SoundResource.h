#pragma once

#include "gannet/base/GNObject.h"

#include <string>

namespace mvutil {

// The loaded data of one sound for one pool; the engine registers it under its sound name. Main thread
// only.
class SoundResource : public gannet::GNObject {
public:
    // Stores the sound name.
    virtual bool init(const std::string& poolName, const std::string& soundName);

    const std::string& getSoundName() const { return mSoundName; }

protected:
    // The Ogg Vorbis file every sound is decoded from.
    static std::string soundFilePath(const std::string& soundName) { return "sounds/" + soundName + ".ogg"; }

    std::string mSoundName;
};

} // namespace mvutil
