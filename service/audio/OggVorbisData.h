#pragma once

// Whole Ogg Vorbis files decoded into interleaved signed 16-bit samples. Any thread (each call has its
// own decoder).

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace mvinternal {

struct DecodedSound {
    struct FreeSamples {
        void operator()(short* samples) const { std::free(samples); }
    };

    int channels = 0;
    int sampleRate = 0;
    // Frames: samples per channel.
    int frames = 0;
    std::unique_ptr<short, FreeSamples> samples;

    int64_t byteSize() const { return static_cast<int64_t>(frames) * channels * 2; }
};

// False for bytes the decoder cannot read, for a stream without samples and for one of other than one or
// two channels (it could be played neither as mono nor as stereo); the sound is then left empty.
bool decodeOggVorbis(const unsigned char* data, int64_t size, DecodedSound* sound);

} // namespace mvinternal
