/*
 * Builds DDS files in memory, writes them to a temporary folder and loads them through GNTexture2D
 * or directly through GNTextureDXT. A test starts from a header the loader accepts and changes the
 * fields it is about, so the outcome can be traced to them. Good files are judged by drawn pixels
 * and texture state, bad ones by the returned result and the log text. A log capture is created
 * before the load it observes and read with take() afterwards.
 */
#include "gannet/textures/GNTextureDXT.h"

#include "gannet/support/GNFileUtils.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureETC.h"
#include "gannet/textures/TextureFixture.h"
#include "support/AppendBytes.h"
#include "support/LogCapture.h"
#include "support/ResourceFolders.h"
#include "support/TemporaryFolder.h"

#include <GLES2/gl2.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace gannet;
using kmtest::Bytes;
using kmtest::putLittleEndian32;
using testing::HasSubstr;

namespace {

struct DDSHeader {
    // ddsFile copies exactly four bytes from here and drops the terminator, so a code needs four
    // characters.
    const char* code = "DXT1";
    uint32_t width = 4;
    uint32_t height = 4;
    uint32_t headerSize = 124;
    uint32_t pixelFormatSize = 32;
    // The flag that makes the loader look at the four-character code; without it a valid code is
    // refused too.
    uint32_t pixelFormatFlags = 0x4;
};

// Lays out 128 bytes, the 4-byte magic and a 124-byte header, and puts the data right after them.
// The data length is never compared with the width and height, which is what lets tests make files
// that promise more than they hold.
Bytes ddsFile(const DDSHeader& header, const Bytes& data) {
    Bytes file(128, 0);
    std::memcpy(&file[0], "DDS ", 4);
    putLittleEndian32(file, 4, header.headerSize);
    putLittleEndian32(file, 8, 0x1007);
    // Height comes before width in a DDS header. The 64 x 32 test below would notice if the two
    // were swapped.
    putLittleEndian32(file, 12, header.height);
    putLittleEndian32(file, 16, header.width);
    putLittleEndian32(file, 76, header.pixelFormatSize);
    putLittleEndian32(file, 80, header.pixelFormatFlags);
    // The pixel format block starts at offset 76, so its size, flags and code lie at 76, 80 and
    // 84.
    std::memcpy(&file[84], header.code, 4);
    kmtest::appendBytes(file, data);
    return file;
}

// A DXT1 block of one opaque colour (RGB565): colour 0 above colour 1 selects the four-colour mode, and
// every index 0 picks colour 0.
Bytes solidBlock(uint16_t rgb565) {
    // The low byte goes first: 0xF800 becomes 00 F8. Colour 1 and the four index bytes stay zero,
    // so the colour passed in must be above zero to keep the four-colour mode.
    return {static_cast<unsigned char>(rgb565), static_cast<unsigned char>(rgb565 >> 8), 0, 0, 0, 0, 0, 0};
}

// Keeps the order of the arguments, which matters twice: blocks are stored left to right from the
// top row down, and an alpha block must stand before its colour block.
Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        kmtest::appendBytes(all, part);
    }
    return all;
}

class GNTextureDXTTest : public kmtest::TextureFixture {
protected:
    // A fixture member, so GoogleTest gives each test its own; within a test the same file name
    // may be written again in a loop.
    kmtest::TemporaryFolder folder;
};

} // namespace

TEST_F(GNTextureDXTTest, DXT1QuadDrawsItsBlocks) {
    // 8 x 8: the top blocks red and green, the bottom ones blue and white.
    DDSHeader header;
    header.width = 8;
    header.height = 8;
    const Bytes blocks =
        joined({solidBlock(0xF800), solidBlock(0x07E0), solidBlock(0x001F), solidBlock(0xFFFF)});
    const std::string path = folder.write("quad.dds", ddsFile(header, blocks));

    GNTexture2D texture;
    ASSERT_TRUE(texture.initWithDXTFile(path.c_str()));
    EXPECT_EQ(texture.getPixelFormat(), kGNTexture2DPixelFormat_DXT1);
    // The 2 x 2 blocks stretch over 200 x 200 pixels, 100 x 100 each. The samples below sit at the
    // block centres, away from the edges where linear filtering mixes neighbours.
    const std::vector<uint8_t> pixels = drawn(&texture, GNRect(100, 100, 200, 200));
    kmtest::GLTestContext::saveForInspection("texture-quad-DXT1", pixels, 480, 320);
    // Window y counts from the bottom, so the first row of blocks in the file is found at y 250
    // and the second at y 150.
    expectNear(windowPixel(pixels, 150, 250), {255, 0, 0, 255}, 2, "top left", 3);
    expectNear(windowPixel(pixels, 250, 250), {0, 255, 0, 255}, 2, "top right", 3);
    expectNear(windowPixel(pixels, 150, 150), {0, 0, 255, 255}, 2, "bottom left", 3);
    expectNear(windowPixel(pixels, 250, 150), {255, 255, 255, 255}, 2, "bottom right", 3);
    // The background must be untouched, hence the tolerance of 0.
    expectNear(windowPixel(pixels, 50, 50), {0, 0, 255, 255}, 0, "outside", 3);
}

TEST_F(GNTextureDXTTest, FourCharacterCodesChooseTheFormat) {
    // Red colour blocks under half alpha, blended over blue: only the right alpha decoding gives purple.
    const Bytes dxt3Alpha = {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88};
    // Alpha 0 is 128 and every index 0 picks it, so red over blue gives 128 and 255 - 128 = 127.
    // The DXT3 block stores 4 bits per texel: 8 widens to 8 * 17 = 136, which leaves 119 of the
    // blue. The two results differ by more than the tolerance of 3, so a mix-up of the decoders
    // shows.
    const Bytes dxt5Alpha = {128, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        const char* code;
        Bytes block;
        GNTexture2DPixelFormat format;
        const char* formatText;
        kmtest::Rgba blended;
    };
    // DXT2 and DXT4 share the block layout of DXT3 and DXT5 and are expected to end up as those
    // formats.
    const Case cases[] = {
        {"DXT1", solidBlock(0xF800), kGNTexture2DPixelFormat_DXT1, "DTX1", {255, 0, 0, 255}},
        {"DXT2",
         joined({dxt3Alpha, solidBlock(0xF800)}),
         kGNTexture2DPixelFormat_DXT3,
         "DTX3",
         {136, 0, 119, 255}},
        {"DXT3",
         joined({dxt3Alpha, solidBlock(0xF800)}),
         kGNTexture2DPixelFormat_DXT3,
         "DTX3",
         {136, 0, 119, 255}},
        {"DXT4",
         joined({dxt5Alpha, solidBlock(0xF800)}),
         kGNTexture2DPixelFormat_DXT5,
         "DTX5",
         {128, 0, 127, 255}},
        {"DXT5",
         joined({dxt5Alpha, solidBlock(0xF800)}),
         kGNTexture2DPixelFormat_DXT5,
         "DTX5",
         {128, 0, 127, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        DDSHeader header;
        header.code = c.code;
        const std::string path = folder.write("block.dds", ddsFile(header, c.block));
        GNTexture2D texture;
        ASSERT_TRUE(texture.initWithDXTFile(path.c_str()));
        EXPECT_EQ(texture.getPixelFormat(), c.format);
        EXPECT_STREQ(texture.stringForFormat(), c.formatText);
        // A loaded texture has no shader program, as TextureTakesTheFirstLevelsFacts checks, so
        // one is set before drawing.
        texture.setShaderProgram(
            GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTexture));
        // Each case needs a fresh blue background, otherwise it would blend over the red left by
        // the case before.
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        gnGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        texture.drawInRect(GNRect(0, 0, 100, 100));
        const std::vector<uint8_t> pixels = kmtest::GLTestContext::current().readPixels();
        expectNear(windowPixel(pixels, 50, 50), c.blended, 3, c.code, 3);
    }
}

TEST_F(GNTextureDXTTest, TextureTakesTheFirstLevelsFacts) {
    DDSHeader header;
    header.width = 64;
    header.height = 32;
    // 64 x 32 is 16 x 8 blocks of 8 bytes. The sides differ so that exchanged width and height
    // would be seen.
    const std::string path = folder.write("wide.dds", ddsFile(header, Bytes(16 * 8 * 8, 0)));
    GNTexture2D texture;
    ASSERT_TRUE(texture.initWithDXTFile(path.c_str()));
    EXPECT_NE(texture.getName(), 0u);
    EXPECT_EQ(texture.getPixelsWide(), 64u);
    EXPECT_EQ(texture.getPixelsHigh(), 32u);
    EXPECT_FLOAT_EQ(texture.getMaxS(), 1.0f);
    EXPECT_FLOAT_EQ(texture.getMaxT(), 1.0f);
    EXPECT_FLOAT_EQ(texture.getContentSizeInPixels().height, 32.0f);
    EXPECT_TRUE(texture.hasPremultipliedAlpha());
    EXPECT_FALSE(texture.hasMipmaps());
    EXPECT_EQ(texture.getShaderProgram(), nullptr);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0) << "the loader unbinds its texture";
    // glGetTexParameteriv asks the bound texture, and the loader has left none bound.
    gnGLBindTexture2D(texture.getName());
    GLint filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR);
}

TEST_F(GNTextureDXTTest, UploadsTheDataAfterTheHeader) {
    // 124 x 64 DXT1 is 31 x 16 blocks of 8 bytes: 3968 bytes, a file of 4096.
    DDSHeader header;
    header.width = 124;
    header.height = 64;
    const Bytes file = ddsFile(header, Bytes(3968, 0x55));
    ASSERT_EQ(file.size(), 4096u);
    GNTexture2D texture;
    kmtest::LogCapture log;
    EXPECT_TRUE(texture.initWithDXTFile(folder.write("exact.dds", file).c_str()));
    EXPECT_EQ(log.take(), "");

    // A file with its mipmap chain: the first level (red) is uploaded alone, the green levels are not.
    header.width = 8;
    header.height = 8;
    const Bytes red = solidBlock(0xF800);
    const Bytes green = solidBlock(0x07E0);
    // 8 x 8 takes four blocks, while 4 x 4, 2 x 2 and 1 x 1 take one each because a block is the
    // smallest unit: four red, then three green.
    const Bytes chain = joined({red, red, red, red, green, green, green});
    GNTexture2D mipmapped;
    ASSERT_TRUE(mipmapped.initWithDXTFile(folder.write("chain.dds", ddsFile(header, chain)).c_str()));
    EXPECT_FALSE(mipmapped.hasMipmaps());
    // Drawing at half size would make GL sample the green 4 x 4 level if the chain were in use.
    const std::vector<uint8_t> pixels = drawn(&mipmapped, GNRect(0, 0, 4, 4));
    expectNear(windowPixel(pixels, 2, 2), {255, 0, 0, 255}, 2, "minified first level", 3);
}

TEST_F(GNTextureDXTTest, BadHeadersAreRefusedQuietlyByTheLoader) {
    const Bytes block = solidBlock(0xF800);
    DDSHeader shortHeader;
    shortHeader.headerSize = 120;
    DDSHeader smallPixelFormat;
    smallPixelFormat.pixelFormatSize = 24;
    DDSHeader noFourCC;
    noFourCC.pixelFormatFlags = 0x40;
    DDSHeader unknownCode;
    unknownCode.code = "DXT9";
    Bytes wrongMagic = ddsFile(DDSHeader(), block);
    wrongMagic[3] = 'X';
    struct Case {
        const char* name;
        Bytes file;
    };
    // The empty file belongs here because it logs the general line alone; a 100-byte file in the
    // next test gets a message of its own.
    const Case cases[] = {
        {"header size 120", ddsFile(shortHeader, block)},
        {"pixel format size 24", ddsFile(smallPixelFormat, block)},
        {"no four-character-code flag", ddsFile(noFourCC, block)},
        {"code DXT9", ddsFile(unknownCode, block)},
        {"wrong magic", wrongMagic},
        {"empty file", Bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write("bad.dds", c.file);
        GNTexture2D texture;
        kmtest::LogCapture log;
        EXPECT_FALSE(texture.initWithDXTFile(path.c_str()));
        // Comparing the whole text proves that the loader added no line of its own.
        EXPECT_EQ(log.take(), "Gannet: Error: gannet: Couldn't load DXT image " + path + "\n");
        EXPECT_EQ(texture.getName(), 0u);
    }
}

TEST_F(GNTextureDXTTest, TruncatedAndLyingFilesGiveAClearError) {
    struct Case {
        const char* name;
        Bytes file;
        std::string message;
    };
    DDSHeader big;
    big.width = 64;
    big.height = 64;
    const Bytes full = ddsFile(DDSHeader(), solidBlock(0xF800));
    const Case cases[] = {
        {"shorter than the header", Bytes(full.begin(), full.begin() + 100),
         "Gannet: Error: gannet: TextureDXT: file is shorter than a DDS header: "},
        {"only the header", Bytes(full.begin(), full.begin() + 128),
         "Gannet: Error: gannet: TextureDXT: Error uploading compressed texture "},
        {"64 x 64 with one block", ddsFile(big, solidBlock(0xF800)),
         "Gannet: Error: width 64, height 64, lenght 136\n"
         "Gannet: Error: gannet: TextureDXT: Error uploading compressed texture "},
        {"a width beyond any texture",
         [] {
             DDSHeader huge;
             // In 32-bit arithmetic 0x3FFFFFFF x 0x3FFFFFFF blocks of 8 bytes would wrap round to
             // just 8, which the 64 bytes given would seem to satisfy.
             huge.width = 0xFFFFFFFCu;
             huge.height = 0xFFFFFFFCu;
             return ddsFile(huge, Bytes(64, 0));
         }(),
         "Gannet: Error: gannet: TextureDXT: Error uploading compressed texture "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write("lying.dds", c.file);
        GNTexture2D texture;
        kmtest::LogCapture log;
        EXPECT_FALSE(texture.initWithDXTFile(path.c_str()));
        const std::string text = log.take();
        EXPECT_THAT(text, HasSubstr(c.message));
        EXPECT_THAT(text, HasSubstr("Gannet: Error: gannet: Couldn't load DXT image " + path + "\n"));
        // GL keeps an error until it is read, so one left behind here would be blamed on a later
        // call.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(GNTextureDXTTest, UploadErrorNamesTheFileAndTheGLError) {
    DDSHeader header;
    header.width = 64;
    header.height = 64;
    const std::string path = folder.write("short.dds", ddsFile(header, solidBlock(0xF800)));
    auto* loader = new GNTextureDXT();
    kmtest::LogCapture log;
    EXPECT_FALSE(loader->loadTexture(path.c_str()));
    // Calling the loader directly leaves out the texture's "Couldn't load" line. The length is
    // that of the whole file, 128 + 8, and 0x0501 is GL_INVALID_VALUE: 64 x 64 needs 2048 bytes of
    // blocks.
    EXPECT_EQ(log.take(), "Gannet: Error: width 64, height 64, lenght 136\n"
                          "Gannet: Error: gannet: TextureDXT: Error uploading compressed texture " +
                              path + " glError: 0x0501\n");
    EXPECT_EQ(loader->getName(), 0u) << "the failed texture is not kept";
    loader->release();
}

TEST_F(GNTextureDXTTest, NamesGoThroughTheFileLookup) {
    kmtest::ResourceFolders folders;
    const Bytes file = ddsFile(DDSHeader(), solidBlock(0x07E0));
    folders.addResource("art/leaf.dds", std::string(file.begin(), file.end()));
    GNFileUtils::sharedFileUtils()->addSearchPath("art");
    GNTexture2D texture;
    EXPECT_TRUE(texture.initWithDXTFile("leaf.dds"));

    GNTexture2D missing;
    kmtest::LogCapture log;
    EXPECT_FALSE(missing.initWithDXTFile("nowhere.dds"));
    // The name is reported as the caller gave it, not as a full path.
    EXPECT_THAT(log.take(), HasSubstr("gannet: Couldn't load DXT image nowhere.dds\n"));
}

TEST_F(GNTextureDXTTest, ETCFilesAreNeverLoaded) {
    const std::string path = folder.write("image.pkm", Bytes{'P', 'K', 'M', ' ', '1', '0', 0, 0});
    GNTexture2D texture;
    kmtest::LogCapture log;
    EXPECT_FALSE(texture.initWithETCFile(path.c_str()));
    EXPECT_EQ(log.take(), "Gannet: Error: gannet: Couldn't load ETC image " + path + "\n");
    EXPECT_EQ(texture.getName(), 0u);

    // The loader refuses the file when used directly as well, and its name and width stay 0.
    GNTextureETC etc;
    EXPECT_FALSE(etc.initWithFile(path.c_str()));
    EXPECT_EQ(etc.getName(), 0u);
    EXPECT_EQ(etc.getWidth(), 0u);
}
