#include "service/audio/SoundResourceOpenALStream.h"

#include "service/util/ReadFileData.h"

#include <AL/al.h>
#include <stb_vorbis.h>

#include <climits>

namespace mvutil {

bool SoundResourceOpenALStream::init(const std::string& poolName, const std::string& soundName) {
    SoundResource::init(poolName, soundName);
    mFileBytes = readFileData(soundFilePath(soundName), &mFileSize, true);
    return mFileBytes && mFileSize > 0;
}

stb_vorbis* SoundResourceOpenALStream::openDecoder() {
    if (!mFileBytes || mFileSize > INT_MAX) {
        return nullptr;
    }
    int error = 0;
    stb_vorbis* decoder = stb_vorbis_open_memory(mFileBytes.get(), static_cast<int>(mFileSize), &error, nullptr);
    if (decoder) {
        mLengthInSamples = stb_vorbis_stream_length_in_samples(decoder);
        mDuration = stb_vorbis_stream_length_in_seconds(decoder);
    }
    return decoder;
}

int SoundResourceOpenALStream::readChunk(stb_vorbis* decoder, unsigned buffer, bool loop) {
    if (!decoder) {
        return 0;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(decoder);
    // Other layouts would be uploaded as the wrong format.
    if (info.channels != 1 && info.channels != 2) {
        return 0;
    }
    short values[kChunkValues];
    const int frames = stb_vorbis_get_samples_short_interleaved(decoder, info.channels, values, kChunkValues);
    if (loop) {
        const int offset = stb_vorbis_get_sample_offset(decoder);
        if (offset >= 0 && static_cast<unsigned>(offset) >= mLengthInSamples) {
            stb_vorbis_seek_start(decoder);
        }
    }
    if (frames > 0) {
        alBufferData(buffer, info.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, values,
                     frames * info.channels * 2, static_cast<ALsizei>(info.sample_rate));
    }
    return frames;
}

} // namespace mvutil
