/*
 * Builds PVR files of versions 2 and 3 in memory and checks how they are parsed, refused and
 * uploaded. Parsing tests hand the bytes straight to the unpackers of GNTexturePVR and compare
 * level tables or header fields. Loading tests write the bytes to a temporary folder and go
 * through GNTexture2D or GNTexturePVR::create, then look at the log, the GL state or the texels.
 * Two settings outlive a single load, the class-wide premultiplied switch and the gathered GPU
 * facts, so tests set them before the load that depends on them.
 */
#include "gannet/textures/GNTexturePVR.h"

#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/TextureFixture.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

#include "support/AppendBytes.h"
#include "support/Deflate.h"
#include <GLES2/gl2.h>
#include <gmock/gmock.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace gannet;
using kmtest::Bytes;
using kmtest::putLittleEndian32;
using testing::HasSubstr;

namespace {

// Pixel format codes of a version 2 header. They are passed as its flags, and higher bits such as
// 0x10000 for a flipped image can be added with a bitwise or.
constexpr uint32_t kCodeRGBA4444 = 0x10;
constexpr uint32_t kCodeRGBA8888 = 0x12;
constexpr uint32_t kCodeRGB565 = 0x13;
constexpr uint32_t kCodeA8 = 0x1B;
constexpr uint32_t kCodePVRTC4 = 0x19;
constexpr uint32_t kCodeBGRA8888 = 0x1A;

// A version 2 file: the header (with the stated data length) followed by the given bytes.
Bytes version2File(uint32_t width, uint32_t height, uint32_t flags, uint32_t dataLength, const Bytes& data,
                   uint32_t alphaMask = 0) {
    // The header is 52 bytes with height before width. The stated data length is a separate
    // argument from the data, so a test can announce 64 bytes and supply 20.
    Bytes file(52, 0);
    putLittleEndian32(file, 0, 52);
    putLittleEndian32(file, 4, height);
    putLittleEndian32(file, 8, width);
    putLittleEndian32(file, 16, flags);
    putLittleEndian32(file, 20, dataLength);
    putLittleEndian32(file, 40, alphaMask);
    // The version 2 magic stands near the end of the header, while a version 3 file starts with
    // its version word.
    std::memcpy(&file[44], "PVR!", 4);
    putLittleEndian32(file, 48, 1);
    kmtest::appendBytes(file, data);
    return file;
}

Bytes version2File(uint32_t width, uint32_t height, uint32_t flags, const Bytes& data,
                   uint32_t alphaMask = 0) {
    // States the true data length, for the tests that are not about a wrong one.
    return version2File(width, height, flags, static_cast<uint32_t>(data.size()), data, alphaMask);
}

// A version 3 format is 64 bits: the low half names the channels and the high half gives their bit
// counts, both from the lowest byte up. RGB565 therefore has 05 06 05 00 in its high half. A small
// value such as 2 or 7 leaves the high half zero and is a format number instead.
constexpr uint64_t kV3RGBA8888 = 0x08080808'61626772ull;
constexpr uint64_t kV3RGB565 = 0x00050605'00626772ull;
constexpr uint64_t kV3BGRA8888 = 0x08080808'61726762ull;

Bytes version3File(uint64_t pixelFormat, uint32_t width, uint32_t height, uint32_t levels,
                   uint32_t metadataLength, const Bytes& data, uint32_t flags = 0) {
    Bytes file(52, 0);
    // Stored low byte first, this is PVR followed by the byte 3, so changing byte 3 of the file
    // alone makes a version mismatch.
    putLittleEndian32(file, 0, 0x03525650);
    putLittleEndian32(file, 4, flags);
    // The low half of the format comes first, which keeps the 64-bit value little endian as a
    // whole.
    putLittleEndian32(file, 8, static_cast<uint32_t>(pixelFormat));
    putLittleEndian32(file, 12, static_cast<uint32_t>(pixelFormat >> 32));
    putLittleEndian32(file, 24, height);
    putLittleEndian32(file, 28, width);
    putLittleEndian32(file, 32, 1);
    putLittleEndian32(file, 36, 1);
    putLittleEndian32(file, 40, 1);
    putLittleEndian32(file, 44, levels);
    putLittleEndian32(file, 48, metadataLength);
    // Metadata lies between header and texels, so the first level starts at 52 + metadataLength:
    // offset 72 for 20 bytes.
    file.insert(file.end(), metadataLength, 0xEE);
    kmtest::appendBytes(file, data);
    return file;
}

Bytes filled(size_t size, unsigned char value = 0x80) {
    return Bytes(size, value);
}

using kmtest::deflated;

// Wraps a payload in a 16-byte header, whose last four bytes are the unpacked size, followed by
// the compressed data.
Bytes gnzFile(const Bytes& payload) {
    Bytes file = {'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0};
    const auto size = static_cast<uint32_t>(payload.size());
    // This size is written from the highest byte down, unlike the PVR fields: a 56-byte payload
    // gives 0, 0, 0, 56.
    for (int shift = 24; shift >= 0; shift -= 8) {
        file.push_back(static_cast<unsigned char>(size >> shift));
    }
    // By zlib's convention window bits of 15 give a zlib stream, and 31, used below for the .GZ
    // case, a gzip one.
    const Bytes compressed = deflated(payload, 15);
    kmtest::appendBytes(file, compressed);
    return file;
}

// The offset counts from the start of the file, header and metadata included.
struct Level {
    size_t offset;
    unsigned int length;
};

class GNTexturePVRTest : public kmtest::TextureFixture {
protected:
    // The level table of the bytes, as offsets into them; empty when they were refused.
    std::vector<Level> levelsOf(const Bytes& file, bool* accepted = nullptr) {
        auto* pvr = new GNTexturePVR();
        // Version 3 is tried only when the version 2 unpacker has refused the bytes, so one helper
        // serves both kinds of file.
        const bool ok =
            pvr->unpackPVRv2Data(file.data(), file.size()) || pvr->unpackPVRv3Data(file.data(), file.size());
        std::vector<Level> levels;
        // With ok false the loop never runs, and a refused file gives an empty table whatever the
        // object holds.
        for (unsigned int i = 0; ok && i < pvr->getNumberOfMipmaps(); ++i) {
            const gnPVRMipmap& mipmap = pvr->getMipmap(i);
            // The unpacked addresses point into the caller's bytes. Turning them into offsets here
            // makes them comparable with fixed numbers and leaves no pointer in the result.
            levels.push_back({static_cast<size_t>(mipmap.address - file.data()), mipmap.len});
        }
        if (accepted) {
            *accepted = ok;
        }
        pvr->release();
        return levels;
    }

    kmtest::TemporaryFolder folder;
};

} // namespace

TEST_F(GNTexturePVRTest, LevelTables) {
    struct Case {
        const char* name;
        Bytes file;
        std::vector<Level> levels;
    };
    // 4 x 4 RGBA8888: 64 bytes, then 2 x 2 (16), then 1 x 1 counted as 2 x 2 but cut to the 4 bytes left.
    const Bytes threeLevels = filled(64 + 16 + 4);
    // A side shorter than 2 is counted as 2, and a level is cut to the bytes left if they still
    // cover its real texels. In the first case 4 x 2 takes 32 of the 44 bytes; 2 x 1 counts as 2 x
    // 2, so 16, but gets the remaining 12, more than the 8 it needs. For A8, 8 x 2 takes 16 and 4
    // x 1 counts as 4 x 2, so 8.
    const Case cases[] = {
        {"v2 RGBA8888 4 x 2, second level cut to what is left",
         version2File(4, 2, kCodeRGBA8888, filled(44)),
         {{52, 32}, {84, 12}}},
        {"v2 RGB565 4 x 4 with three full levels",
         version2File(4, 4, kCodeRGB565, filled(32 + 8 + 8)),
         {{52, 32}, {84, 8}, {92, 8}}},
        {"v2 A8 8 x 2", version2File(8, 2, kCodeA8, filled(16 + 8)), {{52, 16}, {68, 8}}},
        {"v2 without data", version2File(4, 4, kCodeRGBA8888, Bytes()), {}},
        {"v3 with 20 bytes of metadata",
         version3File(kV3RGBA8888, 4, 4, 3, 20, threeLevels),
         {{72, 64}, {136, 16}, {152, 4}}},
        {"v3 without metadata", version3File(kV3RGB565, 2, 2, 1, 0, filled(8)), {{52, 8}}},
        {"v3 with no levels", version3File(kV3RGBA8888, 4, 4, 0, 0, Bytes()), {}},
        // Only the first announced level is in the file; the others are not recorded.
        {"v3 announcing more levels than it holds",
         version3File(kV3RGBA8888, 2, 2, 3, 0, filled(16)),
         {{52, 16}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kmtest::LogCapture quiet;
        bool accepted = false;
        const std::vector<Level> levels = levelsOf(c.file, &accepted);
        // Two cases expect an empty table, so the table alone could not tell a valid file without
        // levels from a refused one.
        EXPECT_TRUE(accepted);
        // An assertion, because the loop below indexes both tables with the same i.
        ASSERT_EQ(levels.size(), c.levels.size());
        for (size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(levels[i].offset, c.levels[i].offset) << "level " << i;
            EXPECT_EQ(levels[i].length, c.levels[i].length) << "level " << i;
        }
    }
}

TEST_F(GNTexturePVRTest, HeaderFieldsOfBothVersions) {
    auto* v2 = new GNTexturePVR();
    // Kept in a variable because the unpacked levels point into these bytes. The alpha mask 0xF is
    // what hasAlpha() is expected to reflect.
    const Bytes v2File = version2File(4, 2, kCodeRGBA4444, filled(16), 0xF);
    ASSERT_TRUE(v2->unpackPVRv2Data(v2File.data(), v2File.size()));
    EXPECT_EQ(v2->getWidth(), 4u);
    EXPECT_EQ(v2->getHeight(), 2u);
    EXPECT_EQ(v2->getFormat(), kGNTexture2DPixelFormat_RGBA4444);
    EXPECT_TRUE(v2->hasAlpha());
    EXPECT_FALSE(v2->isForcePremultipliedAlpha());
    v2->release();

    auto* v3 = new GNTexturePVR();
    // Flag 0x02 marks the data as premultiplied; the RGB565 format has no alpha channel.
    const Bytes v3File = version3File(kV3RGB565, 8, 2, 1, 0, filled(32), 0x02);
    ASSERT_TRUE(v3->unpackPVRv3Data(v3File.data(), v3File.size()));
    EXPECT_EQ(v3->getWidth(), 8u);
    EXPECT_EQ(v3->getHeight(), 2u);
    EXPECT_EQ(v3->getFormat(), kGNTexture2DPixelFormat_RGB565);
    EXPECT_FALSE(v3->hasAlpha());
    EXPECT_TRUE(v3->isForcePremultipliedAlpha());
    EXPECT_TRUE(v3->hasPremultipliedAlpha());
    v3->release();
}

TEST_F(GNTexturePVRTest, LevelTableNeverGrowsPastSixteen) {
    // 1 x 1 RGBA8888 levels count 16 bytes each: 300 bytes would make 19 of them.
    kmtest::LogCapture log;
    bool accepted = false;
    // Hitting the limit is logged as a failed assertion, yet the file is accepted with the first
    // sixteen levels.
    const std::vector<Level> v2Levels = levelsOf(version2File(1, 1, kCodeRGBA8888, filled(300)), &accepted);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(v2Levels.size(), 16u);
    EXPECT_THAT(log.take(),
                HasSubstr("Assert failed: TexturePVR: Maximum number of mipmaps reached. Increase the "
                          "GN_PVRMIPMAP_MAX value"));

    kmtest::LogCapture v3Log;
    // The announced count is the largest a 32-bit field can hold, so the loop has to stop at the
    // table's size. The data fills exactly sixteen levels of 16 bytes.
    const std::vector<Level> v3Levels =
        levelsOf(version3File(kV3RGBA8888, 1, 1, 0xFFFFFFFFu, 0, filled(16 * 16)), &accepted);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(v3Levels.size(), 16u);
    EXPECT_THAT(v3Log.take(),
                HasSubstr("Assert failed: TexturePVR: Maximum number of mimpaps reached. Increate the "
                          "GN_PVRMIPMAP_MAX value"));
}

// Outside input: every truncated or lying file is refused with a clear line, and nothing reads past it.
TEST_F(GNTexturePVRTest, BrokenFilesAreRefusedWithAReason) {
    const Bytes header = version2File(4, 4, kCodeRGBA8888, filled(64));
    const Bytes v3 = version3File(kV3RGBA8888, 2, 2, 1, 0, filled(16));
    Bytes v3WrongVersion = v3;
    v3WrongVersion[3] = 4;
    Bytes v3HugeMetadata = v3;
    // Added to the 52-byte header in 32 bits, this length would wrap round to 36 and seem to lie
    // inside the 68-byte file.
    putLittleEndian32(v3HugeMetadata, 48, 0xFFFFFFF0u);
    struct Case {
        const char* name;
        Bytes file;
        const char* message;
    };
    // Sizes must not wrap either: 0xFFFFFFFF x 0xFFFFFFFF texels of 4 bytes exceed 64 bits, and
    // the message shows the largest 64-bit value instead. The PVRTC and BGRA8888 cases rely on the
    // test's GL context supporting neither.
    const Case cases[] = {
        {"empty file", Bytes(), "Couldn't load PVR image"},
        {"v2 header cut short", Bytes(header.begin(), header.begin() + 51), "Couldn't load PVR image"},
        {"v2 data length beyond the file", version2File(4, 4, kCodeRGBA8888, 64, filled(20)),
         "gannet: TexturePVR: the header states 64 bytes of data but the file holds 20"},
        {"v2 first level cut short", version2File(4, 2, kCodeRGBA8888, filled(20)),
         "gannet: TexturePVR: mipmap level 0 holds 20 of its 32 bytes; it is not loaded"},
        {"v2 size beyond any file", version2File(0xFFFFFFFFu, 0xFFFFFFFFu, kCodeRGBA8888, filled(16)),
         "mipmap level 0 holds 16 of its 18446744073709551615 bytes"},
        {"v2 unknown code", version2File(4, 4, 0x30, filled(64)),
         "gannet: WARNING: Unsupported PVR Pixel Format: 0x30. Re-encode it with a OpenGL pixel format "
         "variant"},
        {"v2 PVRTC without PVRTC support", version2File(8, 8, kCodePVRTC4, filled(128)),
         "gannet: WARNING: Unsupported PVR Pixel Format: 0x19."},
        {"v2 BGRA8888 without BGRA support", version2File(2, 2, kCodeBGRA8888, filled(16)),
         "gannet: TexturePVR. BGRA8888 not supported on this device"},
        {"v3 header cut short", Bytes(v3.begin(), v3.begin() + 40), "Couldn't load PVR image"},
        {"v3 wrong version", v3WrongVersion, "gannet: WARNING: pvr file version mismatch"},
        {"v3 pixel format 7", version3File(7, 4, 4, 1, 0, filled(64)),
         "gannet: WARNING: unsupported pvr pixelformat: 7"},
        {"v3 PVRTC without PVRTC support", version3File(2, 8, 8, 1, 0, filled(32)),
         "gannet: WARNING: unsupported pvr pixelformat: 2"},
        {"v3 BGRA8888 without BGRA support", version3File(kV3BGRA8888, 2, 2, 1, 0, filled(16)),
         "gannet: TexturePVR. BGRA8888 not supported on this device"},
        {"v3 metadata beyond the file", v3HugeMetadata,
         "gannet: TexturePVR: the metadata runs past the end of the file"},
        {"v3 first level cut short", version3File(kV3RGBA8888, 4, 4, 1, 8, filled(60)),
         "gannet: TexturePVR: mipmap level 0 holds 60 of its 64 bytes; it is not loaded"},
        {"v3 only metadata", version3File(kV3RGBA8888, 4, 4, 2, 30, Bytes()),
         "gannet: TexturePVR: mipmap level 0 holds 0 of its 64 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write("broken.pvr", c.file);
        GNTexture2D texture;
        kmtest::LogCapture log;
        EXPECT_FALSE(texture.initWithPVRFile(path.c_str()));
        // The same file must fail through both entry points. Both write to the one log, so the
        // checks look for parts of the text.
        EXPECT_EQ(GNTexturePVR::create(path.c_str()), nullptr);
        const std::string text = log.take();
        EXPECT_THAT(text, HasSubstr(c.message));
        EXPECT_THAT(text, HasSubstr("Gannet: Error: gannet: Couldn't load PVR image " + path + "\n"));
        EXPECT_EQ(texture.getName(), 0u);
    }
}

TEST_F(GNTexturePVRTest, NPOTFilesNeedNPOTSupport) {
    const std::string path = folder.write("npot.pvr", version2File(100, 100, kCodeA8, filled(100 * 100)));
    // Without the gathered GPU facts NPOT support counts as absent, so the size check refuses the
    // file.
    forgetGPU();
    GNTexture2D refused;
    {
        kmtest::LogCapture log;
        EXPECT_FALSE(refused.initWithPVRFile(path.c_str()));
        EXPECT_THAT(log.take(),
                    HasSubstr("Gannet: Error: gannet: ERROR: Loading an NPOT texture (100x100) but is not "
                              "supported on this device\n"));
    }
    // The same file loads once the facts are back, which shows that the refusal came from the
    // configuration and not from the file.
    GNConfiguration::sharedConfiguration()->gatherGPUInfo();
    GNTexture2D loaded;
    kmtest::LogCapture quiet;
    EXPECT_TRUE(loaded.initWithPVRFile(path.c_str()));
}

TEST_F(GNTexturePVRTest, TextureTakesTheUploadedLevels) {
    // 2 x 2 RGB565: red, green / blue, white; then the 1 x 1 level.
    const Bytes data = {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF, 0x00, 0xF8};
    const std::string path = folder.write("quad.pvr", version2File(2, 2, kCodeRGB565, data));
    // The switch is set before the load because the texture is expected to take its premultiplied
    // state from it.
    GNTexture2D::PVRImagesHavePremultipliedAlpha(true);
    GNTexture2D texture;
    ASSERT_TRUE(texture.initWithPVRFile(path.c_str()));
    EXPECT_NE(texture.getName(), 0u);
    // The loader object must not delete the GL texture when it goes, since the GNTexture2D now
    // uses that name.
    EXPECT_TRUE(glIsTexture(texture.getName())) << "the loader must leave the GL texture to the texture";
    EXPECT_EQ(texture.getPixelsWide(), 2u);
    EXPECT_EQ(texture.getPixelsHigh(), 2u);
    EXPECT_FLOAT_EQ(texture.getMaxS(), 1.0f);
    EXPECT_FLOAT_EQ(texture.getContentSizeInPixels().width, 2.0f);
    EXPECT_EQ(texture.getPixelFormat(), kGNTexture2DPixelFormat_RGB565);
    EXPECT_TRUE(texture.hasPremultipliedAlpha());
    EXPECT_TRUE(texture.hasMipmaps());
    EXPECT_EQ(texture.getShaderProgram(), nullptr);
    gnGLBindTexture2D(texture.getName());
    GLint filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    // Two levels were uploaded, hence a mipmap filter; the single-level file below gets GL_LINEAR.
    EXPECT_EQ(filter, GL_LINEAR_MIPMAP_NEAREST);

    const std::vector<uint8_t> pixels = readTexture(texture.getName(), 2, 2);
    expectNear(texel(pixels, 2, 0, 0), {255, 0, 0, 255}, 0, "red");
    expectNear(texel(pixels, 2, 1, 0), {0, 255, 0, 255}, 0, "green");
    expectNear(texel(pixels, 2, 0, 1), {0, 0, 255, 255}, 0, "blue");
    expectNear(texel(pixels, 2, 1, 1), {255, 255, 255, 255}, 0, "white");

    // A version 3 file with premultiplied data still follows the class-wide switch.
    GNTexture2D::PVRImagesHavePremultipliedAlpha(false);
    const Bytes rgba = {10, 20, 30, 40};
    const std::string v3Path = folder.write("one.pvr", version3File(kV3RGBA8888, 1, 1, 1, 4, rgba, 0x02));
    GNTexture2D single;
    ASSERT_TRUE(single.initWithPVRFile(v3Path.c_str()));
    EXPECT_FALSE(single.hasPremultipliedAlpha());
    EXPECT_FALSE(single.hasMipmaps());
    gnGLBindTexture2D(single.getName());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR);
    expectNear(texel(readTexture(single.getName(), 1, 1), 1, 0, 0), {10, 20, 30, 40}, 0, "v3 texel");
}

TEST_F(GNTexturePVRTest, ALevelCutShortIsLeftOutAndTheRestLoads) {
    // 4 x 4 RGBA8888 (64 bytes) and a 2 x 2 level that holds only 10 of its 16 bytes.
    const std::string path = folder.write("cut.pvr", version2File(4, 4, kCodeRGBA8888, filled(74, 0xC0)));
    auto* pvr = GNTexturePVR::create(path.c_str());
    ASSERT_NE(pvr, nullptr);
    EXPECT_EQ(pvr->getNumberOfMipmaps(), 1u);
    // The address pointed into the file's buffer, so it has to be cleared once that buffer is
    // freed.
    EXPECT_EQ(pvr->getMipmap(0).address, nullptr) << "the file's bytes are gone after loading";
    EXPECT_NE(pvr->getName(), 0u);
}

TEST_F(GNTexturePVRTest, CompressedContainersAreChosenByName) {
    const Bytes pvr = version2File(1, 1, kCodeRGBA8888, Bytes{1, 2, 3, 4});
    struct Case {
        const char* name;
        Bytes file;
        bool loads;
    };
    // The ending of the name decides how the bytes are unpacked, upper or lower case alike, and
    // the content is not used to guess. The same gnz bytes therefore load under .pvr.gnz and fail
    // under .pvr.gz and .pvr.
    const Case cases[] = {
        {"image.pvr.gnz", gnzFile(pvr), true},
        {"image.PVR.GZ", deflated(pvr, 31), true},
        {"image.pvr.gz", gnzFile(pvr), false}, // not gzip data
        {"image.pvr", gnzFile(pvr), false},    // read as it is
        {"image.pvr", pvr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write(c.name, c.file);
        GNTexture2D texture;
        kmtest::LogCapture quiet;
        EXPECT_EQ(texture.initWithPVRFile(path.c_str()), c.loads);
        if (c.loads) {
            // Four different channel values would reveal a wrong channel order or a wrong start of
            // the data.
            expectNear(texel(readTexture(texture.getName(), 1, 1), 1, 0, 0), {1, 2, 3, 4}, 0, "texel");
        }
    }
}

TEST_F(GNTexturePVRTest, FlippedFilesLoadWithAWarning) {
    const std::string path =
        folder.write("flipped.pvr", version2File(1, 1, kCodeRGBA8888 | 0x10000, filled(4)));
    GNTexture2D texture;
    kmtest::LogCapture log;
    EXPECT_TRUE(texture.initWithPVRFile(path.c_str()));
    EXPECT_EQ(log.take(),
              "Gannet: Warning: gannet: WARNING: Image is flipped. Regenerate it using PVRTexTool\n");
}

TEST_F(GNTexturePVRTest, NonSquareMipmapsAreReported) {
    // 4 x 2 RGBA8888, then 2 x 1 and 1 x 1.
    const std::string path = folder.write("wide.pvr", version2File(4, 2, kCodeRGBA8888, filled(32 + 8 + 4)));
    GNTexture2D texture;
    kmtest::LogCapture log;
    EXPECT_TRUE(texture.initWithPVRFile(path.c_str()));
    const std::string text = log.take();
    EXPECT_THAT(text,
                HasSubstr("gannet: TexturePVR. WARNING. Mipmap level 1 is not squared. Texture won't render "
                          "correctly. width=2 != height=1\n"));
    EXPECT_THAT(text, testing::Not(HasSubstr("Mipmap level 2")));
}

TEST_F(GNTexturePVRTest, UploadErrorsFailTheLoad) {
    // Larger than any GL texture: the upload itself fails.
    const int limit = GNConfiguration::sharedConfiguration()->getMaxTextureSize();
    const auto width = static_cast<uint32_t>(limit) * 2;
    // A8 takes one byte per texel, so the file holds all the data its header states. It passes the
    // length checks, and it is GL that refuses the width with GL_INVALID_VALUE, 0x0501.
    const std::string path = folder.write("huge.pvr", version2File(width, 1, kCodeA8, filled(width)));
    GNTexture2D texture;
    kmtest::LogCapture log;
    EXPECT_FALSE(texture.initWithPVRFile(path.c_str()));
    EXPECT_THAT(log.take(),
                HasSubstr("gannet: TexturePVR: Error uploading compressed texture level: 0 . glError: "
                          "0x0501\n"));
}
