#pragma once

#include "service/audio/AudioPlayerOpenALBase.h"

#include <memory>

namespace mvinternal {
class OggVorbisDecoder;
}

namespace mvutil {

// A long sound streamed through one OpenAL source: its own decoder over the resource's bytes fills a ring
// of eight buffers, refilled by the per-frame poll as the source finishes them. A looping stream rewinds
// as it reaches the end and never ends by itself. Main thread only.
class AudioPlayerOpenALStream : public AudioPlayerOpenALBase {
public:
    static constexpr int kBufferCount = 8;

    AudioPlayerOpenALStream();
    ~AudioPlayerOpenALStream() override;

    // Loads the sound and creates the buffers and the source; false (logged) on an OpenAL error.
    bool init(const std::string& poolName, const std::string& soundName) override;
    // Opens a new decoder and queues the chunks it fills.
    void play() override;
    float getDuration() override;
    // Refills finished buffers, restarts a starved source, and reports the end once nothing is queued.
    void updatePlayback() override;
    // Closes the decoder (the next play starts from the beginning) and takes back whatever buffers are
    // queued.
    void closeStream() override;
    void releaseResource() override;
    void restoreResource() override;

    // Buffers queued on the source now.
    int getQueuedBufferCount() const;

private:
    void fillBuffers();

    unsigned mBuffers[kBufferCount] = {};
    std::unique_ptr<mvinternal::OggVorbisDecoder> mDecoder;
};

} // namespace mvutil
