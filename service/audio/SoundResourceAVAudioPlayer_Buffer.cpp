/*
 * Turns a sound file into an in-memory CAF: read, decode, wrap. Only the CAF is kept; the file
 * bytes and decoded samples are freed on return.
 */
#include "service/audio/SoundResourceAVAudioPlayer_Buffer.h"

#include "gannet/support/GNLog.h"
#include "service/audio/CafData.h"
#include "service/audio/OggVorbisData.h"

namespace mvutil {

bool SoundResourceAVAudioPlayer_Buffer::init(const std::string& poolName, const std::string& soundName) {
    SoundResource::init(poolName, soundName);
    int64_t size = 0;
    std::string problem;
    const std::unique_ptr<unsigned char[]> file = readSoundFile(soundName, &size, &problem);
    mvinternal::DecodedSound sound;
    // The platform player holds the whole track: a longer one is refused rather than decoded.
    if (file &&
        !mvinternal::decodeOggVorbis(file.get(), size, &sound, mvinternal::kMaxMusicSampleBytes, &problem)) {
        problem = soundFilePath(soundName) + ": " + problem;
    }
    // The decoder's result only shapes the message; the frame count decides, so a file that
    // decodes to no frames is refused too.
    if (!file || sound.frames == 0) {
        gannet::GNLog("MVAUDIO: unable to load file: %s (%s)", soundName.c_str(), problem.c_str());
        return false;
    }
    mData = mvinternal::buildCaf(sound.samples.data(), sound.frames, sound.channels, sound.sampleRate);
    return true;
}

} // namespace mvutil
