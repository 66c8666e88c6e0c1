/*
 * Checks how sound files become resources: buffers of samples for OpenAL and in-memory CAF files
 * for the platform players. Encoded tones and damaged bytes are registered as files, loaded
 * through a pool, and the outcome is read from the resource, the log or OpenAL. The CAF writer and
 * reader are tested against each other and against fixed byte offsets. A failed load must leave no
 * resource behind, so tests look at both the message and the missing entry.
 */
#include "service/audio/CafData.h"
#include "service/audio/OggVorbisData.h"
#include "service/audio/SoundPool.h"
#include "service/audio/SoundResourceAVAudioPlayer_Buffer.h"
#include "service/audio/SoundResourceOpenAL.h"
#include "support/LogCapture.h"
#include "support/SoundFixture.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using mvutil::SoundEngine;
using mvutil::SoundPool;
using mvutil::SoundResourceOpenAL;

namespace {

// Reads count bytes, most significant first, by shifting the earlier ones up: the bytes 0x0f and
// 0xa4 give 15 * 256 + 164 = 4004. The caller keeps offset + count within the vector and count at
// eight or less, as more would push the first bytes out.
uint64_t bigEndian(const std::vector<unsigned char>& bytes, size_t offset, int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = (value << 8) | bytes[offset + static_cast<size_t>(i)];
    }
    return value;
}

class SoundResourceTest : public kmtest::SoundFixture {};

} // namespace

TEST_F(SoundResourceTest, PoolRefusesTheNinthPlayerOfEightUntilOneStops) {
    SoundEngine* sound = engine();
    sound->createSoundPool("units", 8, 1, 22050, 1);
    SoundPool* pool = sound->getSoundPool("units");
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(pool->canPlay()) << i;
        // The pool only counts here, so null stands in for a player and the limit is tested
        // without making any sound.
        pool->onPlayerStarted(nullptr);
    }
    EXPECT_FALSE(pool->canPlay());
    pool->onPlayerStopped(nullptr);
    EXPECT_TRUE(pool->canPlay());
}

TEST_F(SoundResourceTest, OpenALBufferKeepsTheFormatOfItsFile) {
    const struct {
        const char* name;
        int frames;
        int channels;
        int rate;
        int format;
    } cases[] = {{"mono", 2205, 1, 22050, AL_FORMAT_MONO16}, {"stereo", 4410, 2, 44100, AL_FORMAT_STEREO16}};
    SoundEngine* sound = engine();
    // Both in a pool declared mono at 22050 Hz: the file decides.
    sound->createSoundPool("units", 8, 1, 22050, 1);
    for (const auto& entry : cases) {
        addSound(entry.name, entry.frames, entry.channels, entry.rate);
        sound->loadSound("units", entry.name);
        auto* resource = dynamic_cast<SoundResourceOpenAL*>(sound->getSoundResource("units", entry.name));
        ASSERT_NE(resource, nullptr) << entry.name;
        EXPECT_EQ(resource->getFormat(), entry.format) << entry.name;
        EXPECT_EQ(resource->getFrequency(), entry.rate) << entry.name;
        // Two bytes per 16-bit sample: 2205 * 1 * 2 = 4410 for the mono file and 4410 * 2 * 2 =
        // 17640 for the stereo one.
        EXPECT_EQ(resource->getDataSize(), entry.frames * entry.channels * 2) << entry.name;
        ALint frequency = 0;
        alGetBufferi(resource->getBuffer(), AL_FREQUENCY, &frequency);
        EXPECT_EQ(frequency, entry.rate) << entry.name;
    }
}

TEST_F(SoundResourceTest, UnloadableFilesLeaveNoResource) {
    const std::vector<unsigned char> garbage(300, 0x5a);
    const std::vector<unsigned char> surround =
        kmtone::encodeOggVorbis(kmtone::sineFrames(2205, 3, 22050, 440.0), 3, 22050, 3);
    // An encoder failure would give empty bytes, which are refused for another reason than the
    // three channels meant here.
    ASSERT_FALSE(surround.empty());
    addSoundBytes("garbage", garbage);
    addSoundBytes("surround", surround);
    // A missing file is reported alike by both backends, but one that cannot be decoded gets a
    // different message from each, so both texts are listed.
    const struct {
        const char* name;
        const char* effectsLog;
        const char* musicLog;
    } cases[] = {
        {"missing", "Error: MVAUDIO: unable to load file: missing",
         "Gannet: MVAUDIO: unable to load file: missing"},
        {"garbage", "Error: Cannot create OpenAL buffer data (Error: 0x0)",
         "MVAUDIO: unable to load file: garbage"},
        {"surround", "Error: Cannot create OpenAL buffer data (Error: 0x0)",
         "MVAUDIO: unable to load file: surround"},
    };
    SoundEngine* sound = engine();
    sound->createSoundPool("units", 8, 1, 22050, 1);
    sound->createSoundPool("music", 2, 0, 44100, 2);
    for (const auto& entry : cases) {
        // A new capture for each case keeps the messages of an earlier one from satisfying the
        // search.
        kmtest::LogCapture capture;
        sound->loadSound("units", entry.name);
        sound->loadSound("music", entry.name);
        const std::string log = capture.take();
        EXPECT_NE(log.find(entry.effectsLog), std::string::npos) << log;
        EXPECT_NE(log.find(entry.musicLog), std::string::npos) << log;
        EXPECT_EQ(sound->getSoundResource("units", entry.name), nullptr) << entry.name;
        EXPECT_EQ(sound->getSoundResource("music", entry.name), nullptr) << entry.name;
    }
    EXPECT_TRUE(sound->getSoundNames().empty());
}

TEST_F(SoundResourceTest, SoundsLongerThanTheirLimitAreRefusedWhateverTheirFileClaims) {
    const std::vector<unsigned char> second =
        kmtone::encodeOggVorbis(kmtone::sineFrames(48000, 2, 48000, 440.0), 2, 48000, 7);
    // The limit is inclusive: 48000 frames * 2 channels * 2 bytes is exactly 192,000 and passes,
    // while one byte less refuses the sound. The seconds in the reason are rounded down, so 191999
    // / 192000 reads as 0.
    struct Case {
        int64_t limit;
        bool decoded;
        const char* reason;
    };
    // One second of 48 kHz stereo takes 192,000 bytes.
    const Case cases[] = {
        {192000, true, ""},
        {191999, false, "its samples take more than 191999 bytes (0 seconds of this sound)"},
        {100000, false, "its samples take more than 100000 bytes (0 seconds of this sound)"},
    };
    for (const Case& c : cases) {
        mvinternal::DecodedSound sound;
        std::string reason;
        EXPECT_EQ(mvinternal::decodeOggVorbis(second.data(), static_cast<int64_t>(second.size()), &sound,
                                              c.limit, &reason),
                  c.decoded)
            << c.limit;
        EXPECT_EQ(reason, c.reason) << c.limit;
        // A refused sound leaves no partial result, so its frame count stays 0.
        EXPECT_EQ(sound.frames, c.decoded ? 48000 : 0) << c.limit;
    }

    // An effect of 31 seconds of 48 kHz stereo is over its limit of 30.
    addSoundBytes("long",
                  kmtone::encodeOggVorbis(kmtone::sineFrames(31 * 48000, 2, 48000, 440.0), 2, 48000, 8));
    SoundEngine* sound = engine();
    sound->createSoundPool("units", 8, 1, 22050, 1);
    kmtest::LogCapture capture;
    sound->loadSound("units", "long");
    // 31 seconds take 5,952,000 bytes, above the 30 * 192,000 = 5,760,000 allowed. The limit
    // follows the rate and channels of the file, not the mono 22050 Hz declared for the pool.
    EXPECT_NE(
        capture.take().find("Cannot create OpenAL buffer data (Error: 0x0) for sounds/long.ogg: its samples "
                            "take more than 5760000 bytes (30 seconds of this sound)"),
        std::string::npos);
    EXPECT_EQ(sound->getSoundResource("units", "long"), nullptr);
}

TEST_F(SoundResourceTest, ReleasedBufferIsDecodedAgainOnRestore) {
    addSound("beep", 2205, 1, 22050);
    SoundEngine* sound = engine();
    sound->createSoundPool("units", 8, 1, 22050, 1);
    sound->loadSound("units", "beep");
    auto* resource = dynamic_cast<SoundResourceOpenAL*>(sound->getSoundResource("units", "beep"));
    ASSERT_NE(resource, nullptr);
    ASSERT_EQ(sound->getAudioResources().size(), 1u);
    // Releasing drops the OpenAL buffer but keeps the resource object, so the same pointer can be
    // used to restore it.
    resource->releaseResource();
    EXPECT_EQ(resource->getBuffer(), 0u);
    resource->restoreResource();
    ASSERT_NE(resource->getBuffer(), 0u);
    ALint size = 0;
    alGetBufferi(resource->getBuffer(), AL_SIZE, &size);
    // 2205 mono frames of two bytes each, so the whole sound is back and not just a buffer name.
    EXPECT_EQ(size, 2205 * 2);
}

TEST_F(SoundResourceTest, InMemoryAudioFileOfAStereoSound) {
    addSound("stereo", 1000, 2, 44100);
    SoundEngine* sound = engine();
    sound->createSoundPool("music", 2, 0, 44100, 2);
    sound->loadSound("music", "stereo");
    auto* resource =
        dynamic_cast<mvutil::SoundResourceAVAudioPlayer_Buffer*>(sound->getSoundResource("music", "stereo"));
    ASSERT_NE(resource, nullptr);
    const std::vector<unsigned char>& caf = resource->getData();
    // 8 bytes of file header, 12 + 32 for the description chunk, 12 for the data chunk's header, 4
    // for its edit count and 1000 * 4 bytes of samples make 4068.
    ASSERT_EQ(caf.size(), 4068u);
    EXPECT_EQ(std::string(caf.begin(), caf.begin() + 4), "caff");
    EXPECT_EQ(bigEndian(caf, 4, 2), 1u);
    EXPECT_EQ(std::string(caf.begin() + 8, caf.begin() + 12), "desc");
    EXPECT_EQ(bigEndian(caf, 12, 8), 32u);
    // The rate is stored as a big-endian double. Its bits are gathered as an integer and copied
    // over, because reading them through a cast pointer would break the aliasing rules.
    const uint64_t rateBits = bigEndian(caf, 20, 8);
    double rate;
    std::memcpy(&rate, &rateBits, sizeof(rate));
    EXPECT_EQ(rate, 44100.0);
    EXPECT_EQ(std::string(caf.begin() + 28, caf.begin() + 32), "lpcm");
    // The flags value 2 marks little-endian integer samples. After it come 4 bytes per packet, 2
    // channels and 16 bits per sample.
    EXPECT_EQ(bigEndian(caf, 32, 4), 2u);
    EXPECT_EQ(bigEndian(caf, 36, 4), 4u);
    EXPECT_EQ(bigEndian(caf, 44, 4), 2u);
    EXPECT_EQ(bigEndian(caf, 48, 4), 16u);
    EXPECT_EQ(std::string(caf.begin() + 52, caf.begin() + 56), "data");
    // The chunk's size includes the 4-byte edit count in front of the samples: 4 + 4000.
    EXPECT_EQ(bigEndian(caf, 56, 8), 4004u);
    EXPECT_EQ(bigEndian(caf, 64, 4), 1u);
    mvinternal::CafAudio audio;
    ASSERT_TRUE(mvinternal::parseCaf(caf.data(), caf.size(), &audio));
    EXPECT_EQ(audio.channels, 2);
    EXPECT_EQ(audio.sampleBytes, 4000u);
    // The reader returns a pointer into the given bytes, not a copy, so the file data has to
    // outlive the result.
    EXPECT_EQ(audio.samples, caf.data() + 68);
}

TEST_F(SoundResourceTest, CafReaderRefusesWhatItCannotPlay) {
    const short samples[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Four stereo frames are 16 bytes of samples, which makes a file of 68 + 16 = 84 bytes.
    const std::vector<unsigned char> good = mvinternal::buildCaf(samples, 4, 2, 22050);
    const struct {
        const char* what;
        size_t offset;
        unsigned char value;
        size_t size;
    } cases[] = {
        {"not caff", 0, 'x', good.size()},          {"float samples", 35, 3, good.size()},
        {"big-endian samples", 35, 0, good.size()}, {"eight bits", 51, 8, good.size()},
        {"three channels", 47, 3, good.size()},     {"desc larger than the file", 19, 0xff, good.size()},
        {"cut inside the header", 0, 'c', 40},      {"half a frame of samples", 0, 'c', good.size() - 2},
    };
    mvinternal::CafAudio audio;
    // The untouched file has to parse first, otherwise the refusals below could have a cause
    // common to all cases.
    ASSERT_TRUE(mvinternal::parseCaf(good.data(), good.size(), &audio));
    for (const auto& entry : cases) {
        std::vector<unsigned char> bytes = good;
        bytes[entry.offset] = entry.value;
        bytes.resize(entry.size);
        // A data chunk that runs to the end keeps its declared size, so a cut file needs an open size.
        if (entry.size == good.size() - 2) {
            // All ones mean that the data runs to the end of the file. That leaves 82 - 68 = 14
            // bytes of samples, three and a half frames, so the refusal comes from the broken
            // frame and not from the declared size.
            std::memset(bytes.data() + 56, 0xff, 8);
        }
        EXPECT_FALSE(mvinternal::parseCaf(bytes.data(), bytes.size(), &audio)) << entry.what;
    }
}
