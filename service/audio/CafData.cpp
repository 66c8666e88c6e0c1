/*
 * Wraps 16-bit PCM samples in a CAF container and reads such a container back. buildCaf sizes one
 * buffer up front, lets HeaderWriter advance through the header in file order and then adds the
 * samples low byte first. parseCaf walks the chunks, checks the description against the sample
 * layouts it accepts and hands back a pointer into the caller's bytes rather than a copy.
 */
#include "service/audio/CafData.h"

#include <cmath>
#include <cstring>

namespace mvinternal {

namespace {

constexpr uint32_t kFormatFlagFloat = 1;
constexpr uint32_t kFormatFlagLittleEndian = 2;
constexpr double kHighestSampleRate = 384000.0;

// Writes the header fields one after the other.
class HeaderWriter {
public:
    explicit HeaderWriter(unsigned char* bytes) : mBytes(bytes) {}
    // Most significant byte first, by shifting: 32 in 8 bytes becomes seven zeros and 0x20. The
    // pointer just advances, so the fields written must add up to kCafHeaderSize.
    void bigEndian(uint64_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            *mBytes++ = static_cast<unsigned char>(value >> (8 * i));
        }
    }
    void tag(const char* tag) {
        std::memcpy(mBytes, tag, 4);
        mBytes += 4;
    }

private:
    unsigned char* mBytes;
};

uint64_t readBigEndian(const unsigned char* bytes, int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

bool isTag(const unsigned char* bytes, const char* tag) {
    return std::memcmp(bytes, tag, 4) == 0;
}

} // namespace

std::vector<unsigned char> buildCaf(const short* samples, int frames, int channels, int sampleRate) {
    const uint64_t sampleCount = static_cast<uint64_t>(frames) * static_cast<uint64_t>(channels);
    // The header's 68 bytes are 8 for the file header, 12 + 32 for the description chunk and 12 +
    // 4 for the data chunk up to its edit count.
    std::vector<unsigned char> bytes(kCafHeaderSize + sampleCount * 2);
    HeaderWriter header(bytes.data());
    header.tag("caff");
    header.bigEndian(1, 2);
    header.bigEndian(0, 2);
    header.tag("desc");
    header.bigEndian(32, 8);
    uint64_t rateBits;
    const double rate = sampleRate;
    // Copies the bit pattern of the double into an integer, so that the writer can put its bytes
    // in order.
    std::memcpy(&rateBits, &rate, sizeof(rateBits));
    header.bigEndian(rateBits, 8);
    header.tag("lpcm");
    header.bigEndian(kFormatFlagLittleEndian, 4);
    header.bigEndian(static_cast<uint64_t>(channels) * 2, 4);
    header.bigEndian(1, 4);
    header.bigEndian(static_cast<uint64_t>(channels), 4);
    header.bigEndian(16, 4);
    header.tag("data");
    // The chunk size counts the 4-byte edit count too: 100 stereo frames are 200 samples, so 404.
    header.bigEndian(sampleCount * 2 + 4, 8);
    header.bigEndian(1, 4);
    unsigned char* out = bytes.data() + kCafHeaderSize;
    for (uint64_t i = 0; i < sampleCount; ++i) {
        const auto value = static_cast<uint16_t>(samples[i]);
        out[2 * i] = static_cast<unsigned char>(value & 0xff);
        out[2 * i + 1] = static_cast<unsigned char>(value >> 8);
    }
    return bytes;
}

bool parseCaf(const unsigned char* data, size_t size, CafAudio* audio) {
    *audio = CafAudio();
    if (!data || size < 8 || !isTag(data, "caff") || readBigEndian(data + 4, 2) != 1) {
        return false;
    }
    bool haveDescription = false;
    bool haveData = false;
    size_t position = 8;
    // position never passes size, because each length is held to what is left after the 12-byte
    // chunk header; the unsigned subtraction therefore cannot wrap.
    while (size - position >= 12) {
        const unsigned char* chunk = data + position;
        const auto declared = static_cast<int64_t>(readBigEndian(chunk + 4, 8));
        const size_t available = size - position - 12;
        // Only the data chunk may leave its size open (-1): it then runs to the end of the file.
        size_t length;
        if (declared == -1 && isTag(chunk, "data")) {
            length = available;
        } else if (declared < 0 || static_cast<uint64_t>(declared) > available) {
            return false;
        } else {
            length = static_cast<size_t>(declared);
        }
        const unsigned char* body = chunk + 12;
        if (isTag(chunk, "desc")) {
            if (length < 32) {
                return false;
            }
            uint64_t rateBits = readBigEndian(body, 8);
            std::memcpy(&audio->sampleRate, &rateBits, sizeof(rateBits));
            const auto flags = static_cast<uint32_t>(readBigEndian(body + 12, 4));
            const auto bytesPerPacket = readBigEndian(body + 16, 4);
            const auto framesPerPacket = readBigEndian(body + 20, 4);
            const auto channels = readBigEndian(body + 24, 4);
            const auto bits = readBigEndian(body + 28, 4);
            if (!isTag(body + 8, "lpcm") || (flags & kFormatFlagFloat) ||
                !(flags & kFormatFlagLittleEndian) || bits != 16 || (channels != 1 && channels != 2) ||
                bytesPerPacket != channels * 2 || framesPerPacket != 1 || !std::isfinite(audio->sampleRate) ||
                audio->sampleRate < 1.0 || audio->sampleRate > kHighestSampleRate) {
                return false;
            }
            audio->channels = static_cast<int>(channels);
            haveDescription = true;
        } else if (isTag(chunk, "data")) {
            if (length < 4) {
                return false;
            }
            audio->samples = body + 4;
            audio->sampleBytes = length - 4;
            haveData = true;
        }
        // Chunks of other types are stepped over, and the two needed ones may come in either
        // order.
        position += 12 + length;
    }
    // The description test comes first, so that channels is 1 or 2 by the time of the modulo. Six
    // bytes of stereo fail here, as 6 % 4 leaves 2.
    if (!haveDescription || !haveData ||
        audio->sampleBytes % (static_cast<size_t>(audio->channels) * 2) != 0) {
        *audio = CafAudio();
        return false;
    }
    return true;
}

} // namespace mvinternal
