/*
 * Makes plain sound pools for the backends and tells whether a sound has an .m4a file of its own.
 */
#include "service/audio/SoundBackend.h"

#include "gannet/support/GNFileUtils.h"
#include "service/audio/SoundPool.h"

#include <unistd.h>

namespace mvutil {

SoundPool* SoundBackend::createSoundPool(const std::string& name, int maxPlayers, int channel, int sampleRate,
                                         int channelCount) {
    return gannet::gnCreateAutoreleased<SoundPool>(
        [&](SoundPool* pool) { return pool->init(name, maxPlayers, channel, sampleRate, channelCount); });
}

bool soundFileExists(const std::string& soundName) {
    const std::string path =
        gannet::GNFileUtils::sharedFileUtils()->fullPathForFilename(("sounds/" + soundName + ".m4a").c_str());
    // Opening the file is the test itself; the descriptor is closed again at once, since the
    // caller gets just the answer.
    const int descriptor = gannet::GNFileUtils::openRegularFile(path, nullptr);
    if (descriptor < 0) {
        return false;
    }
    ::close(descriptor);
    return true;
}

} // namespace mvutil
