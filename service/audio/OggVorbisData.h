#pragma once

// Ogg Vorbis decoding over stb_vorbis. Every decoder works in an arena of its own: the library then
// neither allocates nor frees anything itself, which keeps its failure paths on malformed streams (lost
// blocks, frees of blocks it never allocated) out of the program. Any thread (each decoder is used by one).

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct stb_vorbis;

namespace mvinternal {

class OggVorbisDecoder {
public:
    // A decoder over the bytes, which must outlive it; null when they are not whole Ogg pages with right
    // checksums or not a readable Vorbis stream.
    static std::unique_ptr<OggVorbisDecoder> open(const unsigned char* data, int64_t size);
    ~OggVorbisDecoder();

    OggVorbisDecoder(const OggVorbisDecoder&) = delete;
    OggVorbisDecoder& operator=(const OggVorbisDecoder&) = delete;

    int getChannels() const;
    int getSampleRate() const;
    // Up to valueCount interleaved 16-bit values in the stream's channel layout; frames read, 0 at the end.
    int read(short* values, int valueCount);
    // Samples per channel decoded so far; -1 when unknown.
    int getSampleOffset() const;
    void seekStart();
    // Samples per channel of the whole stream (0 when unknown), and seconds.
    unsigned getLengthInSamples() const;
    float getLengthInSeconds() const;

private:
    OggVorbisDecoder() = default;

    stb_vorbis* mVorbis = nullptr;
    std::unique_ptr<char[]> mArena;
    int mArenaBytes = 0;
};

struct DecodedSound {
    int channels = 0;
    int sampleRate = 0;
    // Frames: samples per channel.
    int frames = 0;
    std::vector<short> samples;

    int64_t byteSize() const { return static_cast<int64_t>(frames) * channels * 2; }
};

// The longest sounds decoded whole, as bytes of 16-bit samples: an effect, 30 seconds of 48 kHz stereo,
// and a music track (the platform player holds it whole), 6 minutes of 48 kHz stereo. A mono or slower
// sound may last longer.
constexpr int64_t kMaxEffectSampleBytes = 30 * 48000 * 2 * 2;
constexpr int64_t kMaxMusicSampleBytes = 6 * 60 * 48000 * 2 * 2;

// The whole stream as interleaved samples. False for bytes the decoder cannot read, for a stream without
// samples, for one of other than one or two channels (it could be played neither as mono nor as stereo)
// and for one whose samples would take more than maxSampleBytes (found out while decoding, whatever
// the stream claims); the sound is then left empty and the reason, when asked for, in reason.
bool decodeOggVorbis(const unsigned char* data, int64_t size, DecodedSound* sound,
                     int64_t maxSampleBytes = INT_MAX, std::string* reason = nullptr);

} // namespace mvinternal
