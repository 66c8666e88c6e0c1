#pragma once

// The in-memory audio file the platform audio player is made from: a CAF (Core Audio Format) file of
// interleaved signed 16-bit little-endian PCM, every header field big-endian:
//   "caff", version 1, flags 0; "desc" chunk of 32 bytes (sample rate as a 64-bit float, "lpcm", format
//   flags 2, bytes per packet = channels x 2, 1 frame per packet, channels, 16 bits); "data" chunk of
//   sample bytes + 4 (an edit count of 1, then the samples).
// Any thread.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mvinternal {

constexpr size_t kCafHeaderSize = 68;

// The whole file for frames x channels interleaved samples.
std::vector<unsigned char> buildCaf(const short* samples, int frames, int channels, int sampleRate);

struct CafAudio {
    double sampleRate = 0.0;
    int channels = 0;
    // Points into the parsed bytes.
    const unsigned char* samples = nullptr;
    size_t sampleBytes = 0;
};

// Finds the "desc" and "data" chunks of a CAF file. False for anything but 16-bit little-endian integer
// PCM of one or two channels at a positive rate, with whole frames of samples inside the bytes.
bool parseCaf(const unsigned char* data, size_t size, CafAudio* audio);

} // namespace mvinternal
