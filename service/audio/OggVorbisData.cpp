/*
 * Turns Ogg Vorbis bytes into 16-bit samples, either piece by piece through a decoder or whole
 * through decodeOggVorbis. open first walks the pages and their checksums, then tries stb_vorbis
 * in arenas of doubling size until the stream sets up or fails for a reason other than memory.
 * decodeOggVorbis builds on that: it opens a decoder, checks channels and rate, then reads chunk
 * after chunk under a byte limit. Decoders on one thread pass a first-size arena on through
 * spareArena.
 */
#include "service/audio/OggVorbisData.h"

#include <stb_vorbis.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

namespace mvinternal {

namespace {

// Arenas tried in turn: most sounds set up in the first; a stream asking for more than the last is
// refused.
constexpr int kFirstArenaBytes = 256 * 1024;
constexpr int kLastArenaBytes = 16 * 1024 * 1024;
constexpr int kReadValues = 8192;
constexpr size_t kPageHeaderSize = 27;

// Ogg's page checksum: high bit first, polynomial 0x04c11db7, no final inversion. The crc passed
// in is the running value, so a page can be summed in several calls; the table is built on the
// first call.
uint32_t oggCrc(const unsigned char* bytes, size_t count, uint32_t crc) {
    static const auto table = [] {
        std::array<uint32_t, 256> entries{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t value = i << 24;
            for (int bit = 0; bit < 8; ++bit) {
                value = (value & 0x80000000u) ? (value << 1) ^ 0x04c11db7u : value << 1;
            }
            entries[i] = value;
        }
        return entries;
    }();
    for (size_t i = 0; i < count; ++i) {
        crc = (crc << 8) ^ table[((crc >> 24) ^ bytes[i]) & 0xff];
    }
    return crc;
}

// Whether the bytes are whole Ogg pages, each with its checksum right. The decoder trusts the sizes it
// reads from a stream, so a damaged file never reaches it.
bool isIntactOggStream(const unsigned char* data, size_t size) {
    size_t position = 0;
    while (position < size) {
        const unsigned char* page = data + position;
        const size_t left = size - position;
        // The length test comes first, so that the header, page[26] included, is inside the bytes
        // before it is read; the last test then covers the segment table.
        if (left < kPageHeaderSize || std::memcmp(page, "OggS", 4) != 0 || page[4] != 0 ||
            left < kPageHeaderSize + page[26]) {
            return false;
        }
        const size_t segmentCount = page[26];
        // Header, segment table and the sum of the table's entries: two segments of 255 and 10
        // bytes give 27 + 2 + 265 = 294.
        size_t pageSize = kPageHeaderSize + segmentCount;
        for (size_t i = 0; i < segmentCount; ++i) {
            pageSize += page[kPageHeaderSize + i];
        }
        if (pageSize > left) {
            return false;
        }
        const uint32_t stored = static_cast<uint32_t>(page[22]) | static_cast<uint32_t>(page[23]) << 8 |
                                static_cast<uint32_t>(page[24]) << 16 | static_cast<uint32_t>(page[25]) << 24;
        static const unsigned char zeros[4] = {0, 0, 0, 0};
        // The checksum is defined over the page with its own field, bytes 22 to 25, set to zero,
        // so four zeros stand in for it here.
        uint32_t crc = oggCrc(page, 22, 0);
        crc = oggCrc(zeros, 4, crc);
        crc = oggCrc(page + 26, pageSize - 26, crc);
        if (crc != stored) {
            return false;
        }
        position += pageSize;
    }
    return size > 0;
}

} // namespace

// The first-size arena of the last decoder closed on this thread, kept for the next one: fresh pages
// would cost more than the decoding of a short sound.
thread_local std::unique_ptr<char[]> spareArena;

std::unique_ptr<OggVorbisDecoder> OggVorbisDecoder::open(const unsigned char* data, int64_t size) {
    // stb_vorbis takes the length as an int, hence the upper bound.
    if (!data || size <= 0 || size > INT_MAX || !isIntactOggStream(data, static_cast<size_t>(size))) {
        return nullptr;
    }
    std::unique_ptr<OggVorbisDecoder> decoder(new OggVorbisDecoder());
    // Seven sizes, from 256 KiB to 16 MiB. Only running out of arena leads to the next one; reset
    // then frees the smaller arena.
    for (int arenaBytes = kFirstArenaBytes; arenaBytes <= kLastArenaBytes; arenaBytes *= 2) {
        // Left uninitialised: the decoder writes before it reads.
        if (arenaBytes == kFirstArenaBytes && spareArena) {
            decoder->mArena = std::move(spareArena);
        } else {
            decoder->mArena.reset(new char[static_cast<size_t>(arenaBytes)]);
        }
        decoder->mArenaBytes = arenaBytes;
        stb_vorbis_alloc arena{decoder->mArena.get(), arenaBytes};
        int error = 0;
        decoder->mVorbis = stb_vorbis_open_memory(data, static_cast<int>(size), &error, &arena);
        if (decoder->mVorbis) {
            return decoder;
        }
        if (error != VORBIS_outofmem) {
            return nullptr;
        }
    }
    return nullptr;
}

OggVorbisDecoder::~OggVorbisDecoder() {
    // Closing comes before the arena is handed on, as the decoder's state lies inside it. A larger
    // arena is freed with the object.
    if (mVorbis) {
        stb_vorbis_close(mVorbis);
    }
    if (mArenaBytes == kFirstArenaBytes) {
        spareArena = std::move(mArena);
    }
}

int OggVorbisDecoder::getChannels() const {
    return stb_vorbis_get_info(mVorbis).channels;
}

int OggVorbisDecoder::getSampleRate() const {
    return static_cast<int>(stb_vorbis_get_info(mVorbis).sample_rate);
}

int OggVorbisDecoder::read(short* values, int valueCount) {
    // The library takes valueCount in shorts but returns frames: a full stereo read of 8192 values
    // returns 4096.
    return stb_vorbis_get_samples_short_interleaved(mVorbis, getChannels(), values, valueCount);
}

int OggVorbisDecoder::getSampleOffset() const {
    return stb_vorbis_get_sample_offset(mVorbis);
}

void OggVorbisDecoder::seekStart() {
    stb_vorbis_seek_start(mVorbis);
}

unsigned OggVorbisDecoder::getLengthInSamples() const {
    return stb_vorbis_stream_length_in_samples(mVorbis);
}

float OggVorbisDecoder::getLengthInSeconds() const {
    return stb_vorbis_stream_length_in_seconds(mVorbis);
}

bool decodeOggVorbis(const unsigned char* data, int64_t size, DecodedSound* sound, int64_t maxSampleBytes,
                     std::string* reason) {
    *sound = DecodedSound();
    auto fail = [reason](const std::string& why) {
        if (reason) {
            *reason = why;
        }
        return false;
    };
    const std::unique_ptr<OggVorbisDecoder> decoder = OggVorbisDecoder::open(data, size);
    if (!decoder) {
        return fail("not an intact Ogg Vorbis stream");
    }
    const int channels = decoder->getChannels();
    const int sampleRate = decoder->getSampleRate();
    if ((channels != 1 && channels != 2) || sampleRate <= 0) {
        return fail(std::to_string(channels) + " channels at " + std::to_string(sampleRate) +
                    " Hz; only mono and stereo play");
    }
    // OpenAL takes the byte count as an int.
    const int64_t limit = std::min<int64_t>(maxSampleBytes, INT_MAX);
    const auto tooLong = [&] {
        // Bytes to seconds: 5760000 bytes of 48000 Hz stereo are 5760000 / 4 / 48000 = 30.
        return fail("its samples take more than " + std::to_string(limit) + " bytes (" +
                    std::to_string(limit / (2 * channels) / sampleRate) + " seconds of this sound)");
    };
    // The stream's own length, when it tells one, saves the growing; a claim beyond the limit is not
    // believed (decoding finds out).
    std::vector<short> samples;
    const int64_t announced = decoder->getLengthInSamples();
    if (announced > 0 && announced * channels * 2 <= limit) {
        samples.reserve(static_cast<size_t>(announced * channels));
    }
    short chunk[kReadValues];
    int64_t frames = 0;
    for (int read; (read = decoder->read(chunk, kReadValues)) > 0;) {
        frames += read;
        // Tested before the chunk is appended, so samples never grows past the limit, and frames
        // fits the int it is cast to below.
        if (frames * channels * 2 > limit) {
            return tooLong();
        }
        samples.insert(samples.end(), chunk, chunk + static_cast<ptrdiff_t>(read) * channels);
    }
    if (frames == 0) {
        return fail("the stream holds no samples");
    }
    // sound is filled only once everything has succeeded, so the failures above leave it empty.
    sound->channels = channels;
    sound->sampleRate = sampleRate;
    sound->frames = static_cast<int>(frames);
    sound->samples = std::move(samples);
    return true;
}

} // namespace mvinternal
