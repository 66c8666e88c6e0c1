#include "service/audio/SoundResourceAVAudioPlayer_Buffer.h"

#include "gannet/support/GNLog.h"
#include "service/audio/CafData.h"
#include "service/audio/OggVorbisData.h"
#include "service/util/ReadFileData.h"

namespace mvutil {

bool SoundResourceAVAudioPlayer_Buffer::init(const std::string& poolName, const std::string& soundName) {
    SoundResource::init(poolName, soundName);
    int64_t size = 0;
    const std::unique_ptr<unsigned char[]> file = readFileData(soundFilePath(soundName), &size, true);
    mvinternal::DecodedSound sound;
    if (!file || size <= 0 || !mvinternal::decodeOggVorbis(file.get(), size, &sound)) {
        gannet::GNLog("MVAUDIO: unable to load file: %s", soundName.c_str());
        return false;
    }
    mData = mvinternal::buildCaf(sound.samples.data(), sound.frames, sound.channels, sound.sampleRate);
    return true;
}

} // namespace mvutil
