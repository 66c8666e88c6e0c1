/*
 * Builds TGA files byte by byte in memory and checks what the loader makes of them: channel order,
 * run-length expansion, row order, the status for bad input and the grayscale conversion. tgaFile
 * lays down header and payload, withIdField and withColourMap edit that result, and Loaded owns
 * the record that comes back. Broken input usually still gives a record, with the problem in its
 * status, so a non-null pointer alone doesn't mean the pixels can be read.
 */
#include "gannet/support/GNImageTGA.h"
#include "support/AppendBytes.h"
#include "support/LogCapture.h"
#include "support/ResourceFolders.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gannet;

namespace {

using Bytes = std::vector<unsigned char>;

// Header bytes not set here stay zero. Sizes go in low byte first, so 4097 (0x1001) is written as
// 01 10, and they are signed so that the tests can write negative ones: -2 becomes FE FF. The
// payload is appended without a check against the size, which lets a case supply too few pixels.
Bytes tgaFile(uint8_t type, int16_t width, int16_t height, uint8_t pixelDepth, uint8_t descriptor,
              const Bytes& payload) {
    Bytes file(18, 0);
    file[2] = type;
    file[12] = static_cast<unsigned char>(width);
    file[13] = static_cast<unsigned char>(static_cast<uint16_t>(width) >> 8);
    file[14] = static_cast<unsigned char>(height);
    file[15] = static_cast<unsigned char>(static_cast<uint16_t>(height) >> 8);
    file[16] = pixelDepth;
    file[17] = descriptor;
    kmtest::appendBytes(file, payload);
    return file;
}

// Sets the image-ID length and puts that many bytes of ID before the pixels; `missing` of them are left
// out, as in a file cut short.
Bytes withIdField(Bytes file, uint8_t idLength, size_t missing) {
    // `missing` must not exceed `idLength`: the subtraction is unsigned and would wrap to a huge
    // count. The header states the full length even when bytes are left out.
    file[0] = idLength;
    file.insert(file.begin() + 18, idLength - missing, 'i');
    return file;
}

// Marks a colour map of `entries` entries of `entryBits` bits and puts it before the pixels.
Bytes withColourMap(Bytes file, uint16_t entries, uint8_t entryBits) {
    file[1] = 1;
    file[5] = static_cast<unsigned char>(entries);
    file[6] = static_cast<unsigned char>(entries >> 8);
    file[7] = entryBits;
    // Entry bits are rounded up to whole bytes, so 3 entries of 15 bits take 3 * 2 = 6 bytes.
    const size_t mapBytes = static_cast<size_t>(entries) * ((entryBits + 7) / 8);
    // A map of 1000 bytes or more is only declared in the header, not added. The "colour map past
    // the end" case relies on this: 1000 entries of 24 bits claim 3000 bytes that the file lacks.
    if (mapBytes < 1000) {
        // The insert position reads the ID length from the header, so withIdField has to be
        // applied before this function.
        file.insert(file.begin() + 18 + file[0], mapBytes, 'm');
    }
    return file;
}

// Owns a loaded record.
struct Loaded {
    explicit Loaded(const Bytes& bytes) : image(tgaLoadBuffer(bytes.data(), bytes.size())) {}
    explicit Loaded(tImageTGA* loaded) : image(loaded) {}
    // Also runs when the load gave no record; LoadsFromFile covers tgaDestroy with null. Don't
    // copy a Loaded, since both copies would destroy the same record.
    ~Loaded() { tgaDestroy(image); }
    // Needs a record that loaded without error. The size comes from the record's current depth, so
    // after a grayscale conversion a 2 x 1 image gives 2 bytes and no longer 8.
    Bytes pixels() const {
        const size_t size = static_cast<size_t>(image->width) * image->height * (image->pixelDepth / 8);
        return Bytes(image->imageData, image->imageData + size);
    }
    tImageTGA* image;
};

} // namespace

TEST(GNImageTGATest, UncompressedPixelsBecomeRgbOrder) {
    struct Case {
        const char* name;
        uint8_t type;
        uint8_t depth;
        Bytes stored;
        Bytes expected;
    };
    // The first and third bytes of a pixel change places at 24 and 32 bits, so 1, 2, 3, 9 becomes
    // 3, 2, 1, 9. Pixels of 8 and 16 bits come through as stored.
    const Case cases[] = {
        {"24-bit", 2, 24, {1, 2, 3, 4, 5, 6}, {3, 2, 1, 6, 5, 4}},
        {"32-bit keeps alpha last", 2, 32, {1, 2, 3, 9, 4, 5, 6, 8}, {3, 2, 1, 9, 6, 5, 4, 8}},
        {"8-bit grey unchanged", 3, 8, {7, 8}, {7, 8}},
        {"16-bit unchanged", 2, 16, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        Loaded loaded(tgaFile(c.type, 2, 1, c.depth, 0, c.stored));
        ASSERT_NE(loaded.image, nullptr) << c.name;
        EXPECT_EQ(loaded.image->status, kTGAOk) << c.name;
        EXPECT_EQ(loaded.image->type, c.type) << c.name;
        EXPECT_EQ(loaded.image->width, 2) << c.name;
        EXPECT_EQ(loaded.image->height, 1) << c.name;
        EXPECT_EQ(loaded.pixels(), c.expected) << c.name;
    }
}

TEST(GNImageTGATest, RunLengthCountsRepeatOrReadPixels) {
    struct Case {
        const char* name;
        Bytes payload;
        Bytes expected;
    };
    // The top bit of a count byte selects a repeat, and the low seven bits plus one give the
    // number of pixels: 0x83 repeats one pixel 4 times, while 0x03 reads 4 separate ones. Where
    // the data runs out, the remaining pixels are zero and the status is still kTGAOk, unlike
    // uncompressed data that is too short.
    const Case cases[] = {
        {"repeated run", {0x83, 1, 2, 3}, {3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1}},
        {"literal run",
         {0x03, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}},
        {"mixed runs", {0x81, 1, 1, 1, 0x01, 2, 2, 2, 3, 3, 3}, {1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3}},
        {"data ends early", {0x01, 1, 2, 3, 4, 5, 6, 0x80}, {3, 2, 1, 6, 5, 4, 0, 0, 0, 0, 0, 0}},
        {"pixel cut short", {0x83, 1, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Loaded loaded(tgaFile(10, 4, 1, 24, 0, c.payload));
        ASSERT_NE(loaded.image, nullptr) << c.name;
        EXPECT_EQ(loaded.image->status, kTGAOk) << c.name;
        EXPECT_EQ(loaded.pixels(), c.expected) << c.name;
    }
}

TEST(GNImageTGATest, PixelsStartAfterTheIdFieldAndColourMap) {
    struct Case {
        const char* name;
        Bytes file;
    };
    const Bytes pixels = {1, 2, 3, 4, 5, 6};
    // The filler bytes 'i' and 'm' would show up as pixel values if the loader skipped too little.
    // In "both", 255 ID bytes and a map of 2 * 3 = 6 bytes put the first pixel at 18 + 261 = 279.
    const Case cases[] = {
        {"image-ID field", withIdField(tgaFile(2, 2, 1, 24, 0, pixels), 7, 0)},
        {"colour map", withColourMap(tgaFile(2, 2, 1, 24, 0, pixels), 3, 15)},
        {"both", withColourMap(withIdField(tgaFile(2, 2, 1, 24, 0, pixels), 255, 0), 2, 24)},
        {"run-length after both",
         withColourMap(withIdField(tgaFile(10, 2, 1, 24, 0, {0x01, 1, 2, 3, 4, 5, 6}), 9, 0), 4, 32)},
    };
    for (const Case& c : cases) {
        Loaded loaded(c.file);
        ASSERT_NE(loaded.image, nullptr) << c.name;
        EXPECT_EQ(loaded.image->status, kTGAOk) << c.name;
        EXPECT_EQ(loaded.pixels(), (Bytes{3, 2, 1, 6, 5, 4})) << c.name;
    }
}

TEST(GNImageTGATest, TopFirstRowsAreReversed) {
    // Each row is one pixel of three equal bytes, so the red and blue swap can't be seen and only
    // the row order matters.
    const Bytes rows = {1, 1, 1, 2, 2, 2, 3, 3, 3};
    Loaded asStored(tgaFile(2, 1, 3, 24, 0x00, rows));
    EXPECT_EQ(asStored.image->flipped, 0);
    EXPECT_EQ(asStored.pixels(), rows);

    // Descriptor bit 0x20 marks the top row as stored first. The loader turns the rows round and
    // reports flipped as 0, so callers find the same row order for both kinds of file.
    Loaded reversed(tgaFile(2, 1, 3, 24, 0x20, rows));
    EXPECT_EQ(reversed.image->status, kTGAOk);
    EXPECT_EQ(reversed.image->flipped, 0);
    EXPECT_EQ(reversed.pixels(), (Bytes{3, 3, 3, 2, 2, 2, 1, 1, 1}));
}

TEST(GNImageTGATest, ProblemsGiveTheirStatus) {
    const Bytes valid = tgaFile(2, 2, 2, 24, 0, Bytes(12, 5));
    struct Case {
        const char* name;
        Bytes bytes;
        int status;
    };
    // Sizes sit on both sides of the pixel limit: 4097 * 4096 = 16781312 is refused for its size,
    // while 4096 * 4096 = 16777216 gets past that check and fails only because its pixels are
    // absent. In "image-ID field hides pixels" the header claims 2 ID bytes that were never added,
    // so they are taken from the 3 pixel bytes and only 1 is left.
    const Case cases[] = {
        {"two bytes", Bytes{0, 0}, kTGAErrorMemory},
        {"no size yet", Bytes(valid.begin(), valid.begin() + 10), kTGAErrorMemory},
        {"no descriptor", Bytes(valid.begin(), valid.begin() + 17), kTGAErrorMemory},
        {"colour-indexed", tgaFile(1, 2, 2, 8, 0, Bytes(4, 0)), kTGAErrorIndexedColor},
        {"run-length colour-indexed", tgaFile(9, 2, 2, 8, 0, Bytes(4, 0)), kTGAErrorUnsupportedType},
        {"pixels missing", tgaFile(2, 2, 2, 24, 0, Bytes(11, 5)), kTGAErrorReadingPixels},
        {"run-length pixels over 4 bytes", tgaFile(10, 2, 2, 40, 0, Bytes{0x83, 1, 2, 3, 4, 5}),
         kTGAErrorUnsupportedType},
        {"negative width", tgaFile(2, -2, 2, 24, 0, Bytes(12, 5)), kTGAErrorMemory},
        {"negative height", tgaFile(10, 2, -32768, 24, 0x20, Bytes{0x83, 1, 2, 3}), kTGAErrorMemory},
        {"more pixels than an image may hold", tgaFile(10, 4097, 4096, 32, 0, Bytes{0xFF, 1, 2, 3, 4}),
         kTGAErrorMemory},
        {"large uncompressed image without its pixels", tgaFile(2, 4096, 4096, 32, 0, Bytes(16, 1)),
         kTGAErrorReadingPixels},
        {"15-bit pixels", tgaFile(2, 2, 1, 15, 0, Bytes(4, 1)), kTGAErrorUnsupportedType},
        {"depth 0", tgaFile(2, 2, 1, 0, 0, Bytes(4, 1)), kTGAErrorUnsupportedType},
        {"depth not a whole byte", tgaFile(3, 2, 1, 12, 0, Bytes(4, 1)), kTGAErrorUnsupportedType},
        {"uncompressed pixels over 4 bytes", tgaFile(2, 2, 1, 40, 0, Bytes(10, 1)), kTGAErrorUnsupportedType},
        {"image-ID field past the end", withIdField(tgaFile(2, 1, 1, 24, 0, Bytes()), 200, 200),
         kTGAErrorReadingPixels},
        {"image-ID field hides pixels", withIdField(tgaFile(2, 1, 1, 24, 0, Bytes(3, 1)), 2, 2),
         kTGAErrorReadingPixels},
        {"colour map past the end", withColourMap(tgaFile(10, 1, 1, 24, 0, Bytes{0x80, 1, 2, 3}), 1000, 24),
         kTGAErrorReadingPixels},
    };
    for (const Case& c : cases) {
        Loaded loaded(c.bytes);
        ASSERT_NE(loaded.image, nullptr) << c.name;
        EXPECT_EQ(loaded.image->status, c.status) << c.name;
    }
    // No buffer gives no record at all, whereas even two bytes give one with a status.
    EXPECT_EQ(tgaLoadBuffer(nullptr, 0), nullptr);
}

TEST(GNImageTGATest, ZeroSizedImageLoads) {
    // No rows to read and none to reverse, yet the top-first bit is set; this must count as
    // success and not as missing pixels.
    Loaded loaded(tgaFile(2, 0, 0, 24, 0x20, Bytes()));
    EXPECT_EQ(loaded.image->status, kTGAOk);
    EXPECT_EQ(loaded.image->width, 0);
}

TEST(GNImageTGATest, LoadsFromFile) {
    kmtest::TemporaryFolder folder;
    tImageTGA* image = tgaLoad(folder.write("grid.tga", tgaFile(3, 2, 1, 8, 0, Bytes{4, 5})).c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->status, kTGAOk);
    tgaDestroy(image);
    // The messages of the failing loads are captured but not compared; only the null results
    // matter here.
    kmtest::LogCapture log;
    EXPECT_EQ(tgaLoad(folder.path("missing.tga").c_str()), nullptr);
    EXPECT_EQ(tgaLoad(folder.write("empty.tga", Bytes()).c_str()), nullptr);
    EXPECT_EQ(tgaLoad(nullptr), nullptr);
    tgaDestroy(nullptr);
}

TEST(GNImageTGATest, LoadsAResourceFoundThroughTheSearchPaths) {
    kmtest::ResourceFolders folders;
    const Bytes file = tgaFile(3, 2, 1, 8, 0, Bytes{4, 5});
    folders.addResource("gfx-hd/maps/grid.tga", std::string(file.begin(), file.end()));
    gannet::GNFileUtils::sharedFileUtils()->setSearchPaths({"gfx-hd"});
    // The name is given without the "gfx-hd" folder, so the load works only if the search path is
    // applied.
    Loaded loaded(tgaLoad("maps/grid.tga"));
    ASSERT_NE(loaded.image, nullptr);
    EXPECT_EQ(loaded.image->status, kTGAOk);
    EXPECT_EQ(loaded.pixels(), (Bytes{4, 5}));
}

TEST(GNImageTGATest, GrayscaleWeighsTheFirstThreeBytes) {
    // Loading swaps the bytes first, so the weights meet 100, 150, 200 and give 30 + 88.5 + 22 =
    // 140.5, cut to 140. The fourth byte has no part in the result.
    Loaded colour(tgaFile(2, 2, 1, 32, 0, Bytes{200, 150, 100, 255, 0, 0, 255, 0}));
    tgaConvertToGrayscale(colour.image);
    EXPECT_EQ(colour.image->pixelDepth, 8);
    EXPECT_EQ(colour.image->type, 3);
    // trunc(0.3 * 100 + 0.59 * 150 + 0.11 * 200) and trunc(0.3 * 255).
    EXPECT_EQ(colour.pixels(), (Bytes{140, 76}));

    Loaded grey(tgaFile(3, 2, 1, 8, 0, Bytes{9, 10}));
    tgaConvertToGrayscale(grey.image);
    EXPECT_EQ(grey.pixels(), (Bytes{9, 10}));

    // A 16-bit pixel doesn't have three bytes to weigh, so the record must keep its depth and its
    // data.
    Loaded narrow(tgaFile(2, 2, 1, 16, 0, Bytes{1, 2, 3, 4}));
    tgaConvertToGrayscale(narrow.image);
    EXPECT_EQ(narrow.image->pixelDepth, 16);
    EXPECT_EQ(narrow.pixels(), (Bytes{1, 2, 3, 4}));
    tgaConvertToGrayscale(nullptr);
}
