/*
 * Encodes a small fixed picture as PNG, JPEG, TIFF and WebP, hands the bytes to GNImage and
 * compares sizes, alpha flags and pixels. The helpers at the top make the good files, and
 * pngWithSize, jpegWithSize, prefix and firstHalf turn them into ones that must be refused. Later
 * tests load by path and through the search paths, then save and read the result back. Most
 * expected colours come from kPixels, so a change there has to be carried into the case tables.
 */
#include "gannet/support/GNImage.h"
#include "gannet/support/GNImageCodecs.h"
#include "support/LogCapture.h"
#include "support/ResourceFolders.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace gannet;

namespace {

using Bytes = std::vector<unsigned char>;

// A 4 x 2 picture: top row half-transparent orange, bottom row opaque colours.
const unsigned char kPixels[4 * 2 * 4] = {
    200, 100, 50, 128, 200, 100, 50, 128, 200, 100, 50,  128, 200, 100, 50, 128, //
    255, 0,   0,  255, 0,   255, 0,  255, 0,   0,   255, 255, 10,  20,  30, 255,
};

// Drops the fourth byte of each pixel without scaling the colours by it, so the half-transparent
// row stays 200, 100, 50. The cases without alpha expect exactly those values.
Bytes rgbOf(const unsigned char* rgba, size_t pixelCount) {
    Bytes rgb;
    for (size_t i = 0; i < pixelCount; ++i) {
        rgb.insert(rgb.end(), rgba + 4 * i, rgba + 4 * i + 3);
    }
    return rgb;
}

// The helpers that return bytes use EXPECT because the ASSERT macros of gtest return without a
// value and wouldn't compile here. A failed encode is therefore reported, and the test goes on.
Bytes pngBytes(bool withAlpha) {
    Bytes encoded;
    const Bytes rgb = rgbOf(kPixels, 8);
    EXPECT_TRUE(gnEncodePng(withAlpha ? kPixels : rgb.data(), 4, 2, withAlpha, encoded));
    return encoded;
}

Bytes jpegBytes() {
    // A flat colour survives JPEG almost unchanged.
    const Bytes rgb(16 * 16 * 3, 0);
    Bytes flat = rgb;
    for (size_t i = 0; i < flat.size(); i += 3) {
        flat[i] = 40;
        flat[i + 1] = 160;
        flat[i + 2] = 220;
    }
    Bytes encoded;
    EXPECT_TRUE(gnEncodeJpeg(flat.data(), 16, 16, 100, encoded));
    return encoded;
}

// libtiff writes to a path here, so the picture takes a detour through the folder. Each call
// overwrites the same file, but its bytes have been read back by then, so earlier results are not
// affected.
Bytes tiffBytes(const kmtest::TemporaryFolder& folder, bool withAlpha, uint32_t width = 4,
                uint32_t height = 2) {
    const std::string path = folder.path("picture.tif");
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    EXPECT_NE(tiff, nullptr);
    const uint16_t samples = withAlpha ? 4 : 3;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // The whole picture is one strip, whatever its height.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
    if (withAlpha) {
        // Declares the fourth sample as straight alpha, meaning the colours are not yet multiplied
        // by it. The decoder is then expected to do that multiplication, as the "TIFF with alpha"
        // case checks.
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    for (uint32_t row = 0; row < height; ++row) {
        Bytes line;
        for (uint32_t column = 0; column < width; ++column) {
            // Repeats the 4 x 2 picture over any size: row 1, column 5 gives 4 * (4 + 1) = byte
            // 20, the green pixel. That is how a row of 70000 pixels can be filled from 32 bytes.
            const unsigned char* pixel = kPixels + 4 * ((row % 2) * 4 + column % 4);
            line.insert(line.end(), pixel, pixel + samples);
        }
        TIFFWriteScanline(tiff, line.data(), row, 0);
    }
    // Must come before the read, because closing is what completes the file on disk.
    TIFFClose(tiff);
    return folder.read("picture.tif");
}

Bytes webpBytes() {
    uint8_t* output = nullptr;
    // The stride is in bytes: 4 pixels of 4 bytes make 16. The encoder allocates the output, which
    // is copied and then released with WebPFree.
    const size_t size = WebPEncodeLosslessRGBA(kPixels, 4, 2, 16, &output);
    Bytes encoded(output, output + size);
    WebPFree(output);
    return encoded;
}

Bytes lossyWebpBytes() {
    const Bytes rgb = rgbOf(kPixels, 8);
    uint8_t* output = nullptr;
    // Three bytes per pixel here, so the stride is 12. The lossy form is needed for the width-0
    // case, which looks for the start code of a lossy frame and clears the width behind it.
    const size_t size = WebPEncodeRGB(rgb.data(), 4, 2, 12, 90, &output);
    Bytes encoded(output, output + size);
    WebPFree(output);
    return encoded;
}

// The PNG with its header size replaced and the header's checksum made right again.
Bytes pngWithSize(uint32_t width, uint32_t height) {
    Bytes png = pngBytes(true);
    // Width is at bytes 16 to 19 and height at 20 to 23, high byte first: 100000 is written as 00
    // 01 86 A0.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<unsigned char>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<unsigned char>(height >> (24 - 8 * i));
    }
    // The checksum covers the 4-byte chunk type at 12 and the 13 bytes of header data, 17 in all,
    // and is stored right after them at 29. With a stale checksum the file could be refused for
    // that reason, and the size checks would go untested.
    const uint32_t crc = static_cast<uint32_t>(crc32(0, &png[12], 17));
    for (int i = 0; i < 4; ++i) {
        png[29 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
    }
    return png;
}

Bytes jpegWithSize(uint16_t width, uint16_t height) {
    Bytes jpeg = jpegBytes();
    // Scans for the first frame header, baseline (C0) or progressive (C2), starting after the two
    // bytes of the start marker. The marker is followed by two length bytes and one precision
    // byte, then the height and only then the width, so a height of 260 puts 01 04 at offsets 5
    // and 6. If no header were found, the file would come back unchanged and the cases that expect
    // a refusal would fail.
    for (size_t i = 2; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = static_cast<unsigned char>(height >> 8);
            jpeg[i + 6] = static_cast<unsigned char>(height);
            jpeg[i + 7] = static_cast<unsigned char>(width >> 8);
            jpeg[i + 8] = static_cast<unsigned char>(width);
            break;
        }
    }
    return jpeg;
}

// `length` must not be greater than the number of bytes, since the end iterator isn't checked.
Bytes prefix(const Bytes& bytes, size_t length) {
    return Bytes(bytes.begin(), bytes.begin() + length);
}
Bytes firstHalf(const Bytes& bytes) {
    return prefix(bytes, bytes.size() / 2);
}

// `expected` needs four values and `pixel` four readable bytes; neither is checked here.
void expectPixelNear(const unsigned char* pixel, std::vector<int> expected, int tolerance, const char* name) {
    for (int channel = 0; channel < 4; ++channel) {
        EXPECT_NEAR(pixel[channel], expected[channel], tolerance) << name << " channel " << channel;
    }
}

// Passes no width or height, because encoded files carry their own. Raw pixels need them, so those
// tests call initWithImageData directly.
bool decode(GNImage& image, const Bytes& bytes, GNImage::EImageFormat format) {
    return image.initWithImageData(bytes.data(), static_cast<int>(bytes.size()), format);
}

} // namespace

TEST(GNImageTest, NewImageIsEmpty) {
    GNImage image;
    EXPECT_EQ(image.getWidth(), 0);
    EXPECT_EQ(image.getHeight(), 0);
    EXPECT_EQ(image.getBitsPerComponent(), 0);
    // Four components are reported even before anything is loaded, so this count can't be used to
    // tell whether an image holds pixels.
    EXPECT_EQ(image.getNumberOfComponents(), 4);
    EXPECT_EQ(image.getData(), nullptr);
    EXPECT_FALSE(image.hasAlpha());
    EXPECT_FALSE(image.isPremultipliedAlpha());
    EXPECT_EQ(image.retainCount(), 1u);
}

TEST(GNImageTest, DecodersGiveRgbaWithTheirAlphaRules) {
    kmtest::TemporaryFolder folder;
    struct Case {
        const char* name;
        Bytes bytes;
        GNImage::EImageFormat format;
        int width;
        int height;
        bool premultiplied;
        std::vector<int> topLeft;
        std::vector<int> bottomLeft;
        int tolerance;
    };
    // Where colours are multiplied by alpha, 200 * 128 / 255 = 100.4 becomes 100, and a tolerance
    // of 1 leaves room for rounding. Files without alpha get 255 as the fourth byte and keep their
    // colours. WebP has alpha but stays unmultiplied, so its values are compared exactly. "PNG
    // passed as JPEG" shows that the content decides and not the format given by the caller.
    const Case cases[] = {
        {"PNG with alpha",
         pngBytes(true),
         GNImage::kFmtUnKnown,
         4,
         2,
         true,
         {100, 50, 25, 128},
         {255, 0, 0, 255},
         1},
        {"PNG without alpha",
         pngBytes(false),
         GNImage::kFmtPng,
         4,
         2,
         false,
         {200, 100, 50, 255},
         {255, 0, 0, 255},
         0},
        {"PNG passed as JPEG",
         pngBytes(true),
         GNImage::kFmtJpg,
         4,
         2,
         true,
         {100, 50, 25, 128},
         {255, 0, 0, 255},
         1},
        {"JPEG", jpegBytes(), GNImage::kFmtJpg, 16, 16, false, {40, 160, 220, 255}, {40, 160, 220, 255}, 3},
        {"TIFF with alpha",
         tiffBytes(folder, true),
         GNImage::kFmtTiff,
         4,
         2,
         true,
         {100, 50, 25, 128},
         {255, 0, 0, 255},
         1},
        {"TIFF without alpha",
         tiffBytes(folder, false),
         GNImage::kFmtUnKnown,
         4,
         2,
         false,
         {200, 100, 50, 255},
         {255, 0, 0, 255},
         0},
        {"WebP keeps straight alpha",
         webpBytes(),
         GNImage::kFmtWebp,
         4,
         2,
         false,
         {200, 100, 50, 128},
         {255, 0, 0, 255},
         0},
    };
    for (const Case& c : cases) {
        GNImage image;
        ASSERT_TRUE(decode(image, c.bytes, c.format)) << c.name;
        EXPECT_EQ(image.getWidth(), c.width) << c.name;
        EXPECT_EQ(image.getHeight(), c.height) << c.name;
        EXPECT_EQ(image.getBitsPerComponent(), 8) << c.name;
        EXPECT_EQ(image.getNumberOfComponents(), 4) << c.name;
        // True even for sources without alpha, since the decoded pixels are RGBA in each case.
        // Only isPremultipliedAlpha differs between them.
        EXPECT_TRUE(image.hasAlpha()) << c.name;
        EXPECT_EQ(image.isPremultipliedAlpha(), c.premultiplied) << c.name;
        ASSERT_NE(image.getData(), nullptr) << c.name;
        expectPixelNear(image.getData(), c.topLeft, c.tolerance, c.name);
        // The last row starts (2 - 1) * 4 * 4 = 16 bytes in for the small picture. Checking it as
        // well as the first row shows that rows are kept top first.
        const unsigned char* bottomLeft = image.getData() + static_cast<size_t>(c.height - 1) * c.width * 4;
        expectPixelNear(bottomLeft, c.bottomLeft, c.tolerance, c.name);
    }
}

TEST(GNImageTest, RawPixelsAreCopied) {
    const unsigned char white[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    GNImage image;
    ASSERT_TRUE(image.initWithImageData(white, 16, GNImage::kFmtRawData, 2, 2, 8));
    EXPECT_EQ(image.getWidth(), 2);
    EXPECT_EQ(image.getHeight(), 2);
    EXPECT_TRUE(image.hasAlpha());
    EXPECT_FALSE(image.isPremultipliedAlpha());
    // Counts pixels and not bytes: 2 * 2 = 4 for a buffer of 16 bytes.
    EXPECT_EQ(image.getDataLen(), 4);
    // The image must hold its own copy, so the caller may reuse or free the buffer after the call.
    EXPECT_NE(image.getData(), white);
    EXPECT_EQ(std::memcmp(image.getData(), white, 16), 0);
}

TEST(GNImageTest, ImageOfExactlyTheMostPixelsIsAccepted) {
    // 16384 * 1024 = 16777216 pixels, which take 67108864 bytes. This is the accepted side of the
    // limit; RefusedInputLeavesTheImageUntouched holds the sizes just above it.
    const Bytes pixels(static_cast<size_t>(kGNMaxImagePixels) * 4, 0x7F);
    GNImage image;
    ASSERT_TRUE(image.initWithImageData(pixels.data(), static_cast<int>(pixels.size()), GNImage::kFmtRawData,
                                        16384, 1024));
    EXPECT_EQ(image.getDataLen(), static_cast<int>(kGNMaxImagePixels));
    // The last byte shows that the copy reaches the end of the block.
    EXPECT_EQ(image.getData()[pixels.size() - 1], 0x7F);
}

TEST(GNImageTest, DataLengthCountsPixels) {
    const Bytes pixels(10 * 20 * 4, 7);
    GNImage image;
    // The 16 is kept as the bits per component but doesn't change the size needed: 10 * 20 * 4 =
    // 800 bytes are still enough.
    ASSERT_TRUE(image.initWithImageData(pixels.data(), static_cast<int>(pixels.size()), GNImage::kFmtRawData,
                                        10, 20, 16));
    EXPECT_EQ(image.getDataLen(), 200);
    EXPECT_EQ(image.getBitsPerComponent(), 16);
}

TEST(GNImageTest, RefusedInputLeavesTheImageUntouched) {
    kmtest::TemporaryFolder folder;
    const Bytes raw(64, 0xFF);
    Bytes zeroWidthWebp = lossyWebpBytes();
    // The lossy frame header starts with 9D 01 2A and is followed by the width and height.
    for (size_t i = 0; i + 6 < zeroWidthWebp.size(); ++i) {
        if (zeroWidthWebp[i] == 0x9D && zeroWidthWebp[i + 1] == 0x01 && zeroWidthWebp[i + 2] == 0x2A) {
            // Only the two width bytes are cleared, so the height stays valid and the width is the
            // sole reason to refuse the file.
            zeroWidthWebp[i + 3] = 0;
            zeroWidthWebp[i + 4] = 0;
            break;
        }
    }
    const Bytes tiff = tiffBytes(folder, false);
    struct Case {
        const char* name;
        Bytes bytes;
        GNImage::EImageFormat format;
        int width;
        int height;
    };
    // Some sizes are refused for one side and others for their product. 100000 x 2 has few pixels
    // but is too wide, while 4097 * 4096 = 16781312 is only 4096 pixels over the limit. "Raw
    // shorter than its pixels" offers 64 bytes where 8 * 8 * 4 = 256 are needed. WebP bytes are
    // refused when the format is left unknown, although PNG and TIFF are recognised that way.
    const Case cases[] = {
        {"truncated PNG", firstHalf(pngBytes(true)), GNImage::kFmtPng, 0, 0},
        {"PNG signature only", prefix(pngBytes(true), 8), GNImage::kFmtPng, 0, 0},
        {"PNG of width 0", pngWithSize(0, 2), GNImage::kFmtPng, 0, 0},
        {"PNG wider than an image holds", pngWithSize(100000, 2), GNImage::kFmtPng, 0, 0},
        {"PNG of absurd size", pngWithSize(0x7FFFFFFF, 0x7FFFFFFF), GNImage::kFmtPng, 0, 0},
        {"PNG of more pixels than an image may hold", pngWithSize(4097, 4096), GNImage::kFmtPng, 0, 0},
        {"truncated JPEG", firstHalf(jpegBytes()), GNImage::kFmtJpg, 0, 0},
        {"JPEG header only", prefix(jpegBytes(), 20), GNImage::kFmtJpg, 0, 0},
        {"JPEG of height 0", jpegWithSize(16, 0), GNImage::kFmtJpg, 0, 0},
        {"JPEG of absurd size", jpegWithSize(65535, 65535), GNImage::kFmtJpg, 0, 0},
        {"JPEG of more pixels than an image may hold", jpegWithSize(65000, 260), GNImage::kFmtJpg, 0, 0},
        {"truncated TIFF", prefix(tiff, 12), GNImage::kFmtTiff, 0, 0},
        {"TIFF wider than an image holds", tiffBytes(folder, false, 70000, 1), GNImage::kFmtTiff, 0, 0},
        {"truncated WebP", firstHalf(webpBytes()), GNImage::kFmtWebp, 0, 0},
        {"WebP of width 0", zeroWidthWebp, GNImage::kFmtWebp, 0, 0},
        {"WebP bytes without the WebP code", webpBytes(), GNImage::kFmtUnKnown, 0, 0},
        {"unknown bytes", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}, GNImage::kFmtUnKnown, 0, 0},
        {"raw of width 0", raw, GNImage::kFmtRawData, 0, 4},
        {"raw of negative height", raw, GNImage::kFmtRawData, 4, -4},
        {"raw shorter than its pixels", raw, GNImage::kFmtRawData, 8, 8},
        {"raw wider than an image holds", raw, GNImage::kFmtRawData, 70000, 1},
        {"raw of more pixels than an image may hold", raw, GNImage::kFmtRawData, 8192, 2049},
    };
    for (const Case& c : cases) {
        // A new image for each case, so that no state can carry over from the one before.
        GNImage image;
        EXPECT_FALSE(image.initWithImageData(c.bytes.data(), static_cast<int>(c.bytes.size()), c.format,
                                             c.width, c.height, 8))
            << c.name;
        EXPECT_EQ(image.getData(), nullptr) << c.name;
    }
    // One image takes three refused calls in a row. The second one passes a size of 1 x 1, so the
    // zero width below shows that arguments aren't stored before the data has been accepted.
    GNImage image;
    const unsigned char byte = 0;
    EXPECT_FALSE(image.initWithImageData(nullptr, 10));
    EXPECT_FALSE(image.initWithImageData(&byte, 0, GNImage::kFmtRawData, 1, 1));
    EXPECT_FALSE(image.initWithImageData(&byte, -1));
    EXPECT_EQ(image.getWidth(), 0);
    EXPECT_EQ(image.getBitsPerComponent(), 0);
}

TEST(GNImageTest, ReadsImageFiles) {
    kmtest::TemporaryFolder folder;
    const std::string png = folder.write("a.png", pngBytes(true));
    GNImage image;
    ASSERT_TRUE(image.initWithImageFile(png.c_str()));
    EXPECT_EQ(image.getWidth(), 4);
    // The thread-safe variant must accept the same file; only its result is checked.
    GNImage threaded;
    EXPECT_TRUE(threaded.initWithImageFileThreadSafe(png.c_str(), GNImage::kFmtPng));

    // Capturing starts after the successful loads and the text is taken straight after the first
    // failure, so exactly one message is compared. Whatever the later failures log is not looked
    // at.
    kmtest::LogCapture log;
    GNImage missing;
    EXPECT_FALSE(missing.initWithImageFile(folder.path("none.png").c_str()));
    EXPECT_EQ(log.take(), "Gannet: Warning: Get data from file(" + folder.path("none.png") + ") failed!\n");
    GNImage empty;
    EXPECT_FALSE(empty.initWithImageFile(folder.write("empty.png", Bytes()).c_str()));
    GNImage unnamed;
    EXPECT_FALSE(unnamed.initWithImageFile(nullptr));
    EXPECT_FALSE(unnamed.initWithImageFileThreadSafe(nullptr));
}

TEST(GNImageTest, FileNamesAreFoundThroughTheSearchPaths) {
    kmtest::ResourceFolders folders;
    const Bytes png = pngBytes(true);
    folders.addResource("gfx-hd/ui/a.png", std::string(png.begin(), png.end()));
    // The decoy lies at the plain path and isn't an image, so picking it instead of the one under
    // "gfx-hd" would make the load fail.
    folders.addResource("ui/a.png", "not this one");
    GNFileUtils::sharedFileUtils()->setSearchPaths({"gfx-hd"});
    GNImage image;
    ASSERT_TRUE(image.initWithImageFile("ui/a.png"));
    EXPECT_EQ(image.getWidth(), 4);
    EXPECT_EQ(image.getHeight(), 2);
}

TEST(GNImageTest, SaveChoosesTheFormatFromThePath) {
    kmtest::TemporaryFolder folder;
    GNImage source;
    // Each pngBytes() call makes its own temporary with the same content, and both live until the
    // call returns, which is long enough for the pointer.
    ASSERT_TRUE(source.initWithImageData(pngBytes(true).data(), static_cast<int>(pngBytes(true).size())));
    const Bytes pngSignature = {0x89, 'P', 'N', 'G'};
    const Bytes jpegSignature = {0xFF, 0xD8, 0xFF};
    struct Case {
        const char* file;
        bool toRGB;
        Bytes signature;
        bool keepsAlpha;
    };
    // In these cases a lower-case ".png" anywhere in the name gives a PNG, even when ".jpg"
    // follows it, and the other names give a JPEG, "upper.PNG" included. Alpha survives only in a
    // PNG saved without toRGB.
    const Case cases[] = {
        {"keep.png", false, pngSignature, true},    {"flat.png", true, pngSignature, false},
        {"upper.PNG", false, jpegSignature, false}, {"twice.png.jpg", false, pngSignature, true},
        {"photo.jpg", false, jpegSignature, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(source.saveToFile(folder.path(c.file).c_str(), c.toRGB)) << c.file;
        const Bytes written = folder.read(c.file);
        ASSERT_GE(written.size(), c.signature.size()) << c.file;
        EXPECT_TRUE(std::equal(c.signature.begin(), c.signature.end(), written.begin())) << c.file;

        GNImage reread;
        ASSERT_TRUE(reread.initWithImageData(written.data(), static_cast<int>(written.size()))) << c.file;
        EXPECT_EQ(reread.isPremultipliedAlpha(), c.keepsAlpha) << c.file;
        if (c.keepsAlpha) {
            // The source already holds multiplied colours, and loading multiplies again. The
            // values match only if saving divides by alpha first: 100 * 255 / 128 = 199, which
            // loads as 100 again. Without that step the red would come back as about 50. The
            // tolerance of 2 covers rounding in both directions.
            expectPixelNear(reread.getData(), {100, 50, 25, 128}, 2, c.file);
        } else {
            EXPECT_EQ(reread.getData()[3], 255) << c.file;
        }
    }
}

TEST(GNImageTest, SaveLeavesNoTemporaryFilesBehind) {
    kmtest::TemporaryFolder folder;
    GNImage image;
    ASSERT_TRUE(image.initWithImageData(pngBytes(false).data(), static_cast<int>(pngBytes(false).size())));
    ASSERT_TRUE(image.saveToFile(folder.path("only.png").c_str()));
    // The second save goes over an existing file, which must work too and still leave a single
    // entry in the folder.
    ASSERT_TRUE(image.saveToFile(folder.path("only.png").c_str()));
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u);
}

TEST(GNImageTest, SaveFailsForAnEmptyImageOrAnUnwritablePath) {
    kmtest::TemporaryFolder folder;
    GNImage empty;
    EXPECT_FALSE(empty.saveToFile(folder.path("empty.png").c_str()));
    GNImage image;
    ASSERT_TRUE(image.initWithImageData(pngBytes(false).data(), static_cast<int>(pngBytes(false).size())));
    // A directory that already has the target's name can't be replaced by a picture, so this save
    // has to fail at its destination even though the parent folder exists.
    std::filesystem::create_directory(folder.path("folder.png"));
    // The missing parent folder is tried with a PNG and a JPEG name, so that both kinds of output
    // report the failure.
    const char* const unwritable[] = {"no/such/folder/a.png", "no/such/folder/a.jpg", "folder.png"};
    for (const char* name : unwritable) {
        EXPECT_FALSE(image.saveToFile(folder.path(name).c_str())) << name;
    }
    EXPECT_FALSE(image.saveToFile(nullptr));
    // Nothing but the folder is left behind.
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
}
