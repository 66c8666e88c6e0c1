#pragma once

#include "service/audio/SoundResource.h"

#include <cstdint>
#include <memory>

namespace mvinternal {
class OggVorbisDecoder;
}

namespace mvutil {

// A long sound kept compressed in memory; every streaming player opens its own decoder over the bytes
// and reads it piece by piece. Main thread only.
class SoundResourceOpenALStream : public SoundResource {
public:
    // Most interleaved values one read asks for: a buffer holds at most 16384 bytes.
    static constexpr int kChunkValues = 8192;

    // Reads "sounds/<name>.ogg" whole; false, silently, for a missing or empty file.
    bool init(const std::string& poolName, const std::string& soundName) override;
    // A new decoder over the bytes; stores the stream's length. Null for bytes that
    // cannot be opened, leaving the lengths as they were.
    std::unique_ptr<mvinternal::OggVorbisDecoder> openDecoder();
    // Reads the next chunk into the OpenAL buffer; frames read, 0 at the end or without a decoder. With
    // loop set, a read that reaches the end rewinds the decoder for the next one. Streams of other than one
    // or two channels give nothing.
    int readChunk(mvinternal::OggVorbisDecoder* decoder, unsigned buffer, bool loop);
    // Seconds, known once a decoder was opened.
    float getDuration() const { return mDuration; }
    int64_t getFileSize() const { return mFileSize; }

private:
    int64_t mFileSize = 0;
    std::unique_ptr<unsigned char[]> mFileBytes;
    unsigned mLengthInSamples = 0;
    float mDuration = 0.0f;
};

} // namespace mvutil
