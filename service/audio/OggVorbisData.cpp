#include "service/audio/OggVorbisData.h"

#include <stb_vorbis.h>

#include <climits>

namespace mvinternal {

bool decodeOggVorbis(const unsigned char* data, int64_t size, DecodedSound* sound) {
    *sound = DecodedSound();
    if (!data || size <= 0 || size > INT_MAX) {
        return false;
    }
    int channels = 0;
    int sampleRate = 0;
    short* samples = nullptr;
    const int frames = stb_vorbis_decode_memory(data, static_cast<int>(size), &channels, &sampleRate, &samples);
    std::unique_ptr<short, DecodedSound::FreeSamples> owned(samples);
    // OpenAL takes the byte count as an int.
    if (frames <= 0 || !samples || (channels != 1 && channels != 2) || sampleRate <= 0 ||
        static_cast<int64_t>(frames) * channels * 2 > INT_MAX) {
        return false;
    }
    sound->channels = channels;
    sound->sampleRate = sampleRate;
    sound->frames = frames;
    sound->samples = std::move(owned);
    return true;
}

} // namespace mvinternal
