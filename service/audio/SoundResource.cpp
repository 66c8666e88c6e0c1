#include "service/audio/SoundResource.h"

namespace mvutil {

bool SoundResource::init(const std::string& poolName, const std::string& soundName) {
    (void)poolName;
    mSoundName = soundName;
    return true;
}

} // namespace mvutil
