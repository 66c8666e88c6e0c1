/*
 * Holds the sound's name and reads its encoded file for the subclasses to decode.
 */
#include "service/audio/SoundResource.h"

#include "service/util/ReadFileData.h"

namespace mvutil {

bool SoundResource::init(const std::string& poolName, const std::string& soundName) {
    (void)poolName;
    mSoundName = soundName;
    return true;
}

std::unique_ptr<unsigned char[]> SoundResource::readSoundFile(const std::string& soundName, int64_t* size,
                                                              std::string* problem) {
    const std::string path = soundFilePath(soundName);
    std::string reason;
    std::unique_ptr<unsigned char[]> file = readFileData(path, size, true, kMaxFileBytes, &reason);
    // An empty file counts as a failure just like an unreadable one. The problem text is written
    // only on failure, and both output pointers must be valid.
    if (!file || *size <= 0) {
        // A missing file gives no reason of its own.
        *problem = reason.empty() ? path + ": missing or empty" : reason;
        return nullptr;
    }
    return file;
}

} // namespace mvutil
