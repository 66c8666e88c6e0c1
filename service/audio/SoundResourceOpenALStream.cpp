/*
 * Keeps a compressed sound in memory and decodes it piece by piece into OpenAL buffers. init loads
 * the bytes, openDecoder gives each caller a separate decoder over them, and readChunk moves that
 * decoder on by one buffer per call. Looping relies on mLengthInSamples, which openDecoder sets.
 */
#include "service/audio/SoundResourceOpenALStream.h"

#include "gannet/support/GNLog.h"
#include "service/audio/OggVorbisData.h"
#include "service/util/ReadFileData.h"

#include <AL/al.h>

namespace mvutil {

bool SoundResourceOpenALStream::init(const std::string& poolName, const std::string& soundName) {
    SoundResource::init(poolName, soundName);
    std::string problem;
    mFileBytes = readFileData(soundFilePath(soundName), &mFileSize, true, kMaxFileBytes, &problem);
    // A missing file stays unmentioned; what stands in its place, or a file too long, is named.
    if (!problem.empty()) {
        gannet::gnLogError("MVAUDIO: cannot stream %s: %s", soundName.c_str(), problem.c_str());
    }
    return mFileBytes && mFileSize > 0;
}

std::unique_ptr<mvinternal::OggVorbisDecoder> SoundResourceOpenALStream::openDecoder() {
    std::unique_ptr<mvinternal::OggVorbisDecoder> decoder =
        mvinternal::OggVorbisDecoder::open(mFileBytes.get(), mFileSize);
    if (decoder) {
        mLengthInSamples = decoder->getLengthInSamples();
        mDuration = decoder->getLengthInSeconds();
    }
    return decoder;
}

int SoundResourceOpenALStream::readChunk(mvinternal::OggVorbisDecoder* decoder, unsigned buffer, bool loop) {
    if (!decoder) {
        return 0;
    }
    const int channels = decoder->getChannels();
    // Other layouts would be uploaded as the wrong format.
    if (channels != 1 && channels != 2) {
        return 0;
    }
    short values[kChunkValues];
    const int frames = decoder->read(values, kChunkValues);
    if (loop) {
        const int offset = decoder->getSampleOffset();
        // The sign is checked before the cast, since -1 as unsigned would exceed any length and
        // force a rewind. The chunk just read is still uploaded; only the next call starts from
        // the beginning.
        if (offset >= 0 && static_cast<unsigned>(offset) >= mLengthInSamples) {
            decoder->seekStart();
        }
    }
    if (frames > 0) {
        // The size is in bytes: a full stereo read of 8192 values is 4096 frames, and 4096 * 2 * 2
        // gives 16384.
        alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, values,
                     frames * channels * 2, decoder->getSampleRate());
    }
    return frames;
}

} // namespace mvutil
