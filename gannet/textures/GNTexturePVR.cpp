/*
 * Turns the bytes of a PVR file into one GL texture with its mipmaps. initWithContentsOfFile reads
 * or inflates the file, tries the version 2 parser and then the version 3 one, and passes what
 * they recorded to createGLTexture. The parsers fill the size, the format and a table of levels
 * that point into the file's buffer, so the buffer has to live until the upload is done; it is
 * freed and the pointers cleared straight after. Both parsers pick a row of the same format table
 * and share levelSize and recordLevel for the level walk. The upload needs a current GL context.
 */
#include "gannet/textures/GNTexturePVR.h"

#include "gannet/base/GNAssert.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/support/GNConfiguration.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNGLErrorCheck.h"
#include "gannet/support/GNLog.h"
#include "gannet/support/GNUtils.h"
#include "gannet/support/ZipUtils.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace gannet {

namespace {

// Fills the format and type of the compressed rows, whose upload call takes neither.
constexpr uint32_t kNoFormat = 0xFFFFFFFFu;
// From the BGRA and PVRTC extensions, which the ES 2.0 headers leave out.
constexpr uint32_t kGLBGRA = 0x80E1;
constexpr uint32_t kGLCompressedRGBPVRTC4 = 0x8C00;
constexpr uint32_t kGLCompressedRGBPVRTC2 = 0x8C01;
constexpr uint32_t kGLCompressedRGBAPVRTC4 = 0x8C02;
constexpr uint32_t kGLCompressedRGBAPVRTC2 = 0x8C03;

// The values index kPixelFormatInfo, so both must keep the same order. A row inserted in one place
// alone would give the formats after it the wrong upload parameters.
enum PixelFormatRow {
    kRowBGRA8888,
    kRowRGBA8888,
    kRowRGBA4444,
    kRowRGBA5551,
    kRowRGB565,
    kRowRGB888,
    kRowA8,
    kRowI8,
    kRowAI88,
    kRowPVRTC2RGB,
    kRowPVRTC2RGBA,
    kRowPVRTC4RGB,
    kRowPVRTC4RGBA,
};

// For the compressed rows, bpp also tells levelSize which block shape to use. The RGB and RGBA
// variants of PVRTC share one pixelFormat, so the alpha column is what tells them apart after
// loading. The column serves version 3 files; version 2 files state their alpha in the header.
const gnPVRTexturePixelFormatInfo kPixelFormatInfo[] = {
    {GL_RGBA, kGLBGRA, GL_UNSIGNED_BYTE, 32, false, true, kGNTexture2DPixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true, kGNTexture2DPixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true, kGNTexture2DPixelFormat_RGBA4444},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true, kGNTexture2DPixelFormat_RGB5A1},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false, kGNTexture2DPixelFormat_RGB565},
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false, kGNTexture2DPixelFormat_RGB888},
    {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false, kGNTexture2DPixelFormat_A8},
    {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false, kGNTexture2DPixelFormat_I8},
    {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true, kGNTexture2DPixelFormat_AI88},
    {kGLCompressedRGBPVRTC2, kNoFormat, kNoFormat, 2, true, false, kGNTexture2DPixelFormat_PVRTC2},
    {kGLCompressedRGBAPVRTC2, kNoFormat, kNoFormat, 2, true, true, kGNTexture2DPixelFormat_PVRTC2},
    {kGLCompressedRGBPVRTC4, kNoFormat, kNoFormat, 4, true, false, kGNTexture2DPixelFormat_PVRTC4},
    {kGLCompressedRGBAPVRTC4, kNoFormat, kNoFormat, 4, true, true, kGNTexture2DPixelFormat_PVRTC4},
};

// The code is the low byte of the header's flags word.
struct Version2Format {
    uint32_t code;
    PixelFormatRow row;
};

// In search order; the PVRTC codes come last so they can be left out.
const Version2Format kVersion2Formats[] = {
    {0x1A, kRowBGRA8888}, {0x12, kRowRGBA8888},   {0x10, kRowRGBA4444},   {0x11, kRowRGBA5551},
    {0x13, kRowRGB565},   {0x15, kRowRGB888},     {0x1B, kRowA8},         {0x16, kRowI8},
    {0x17, kRowAI88},     {0x18, kRowPVRTC2RGBA}, {0x19, kRowPVRTC4RGBA},
};
// Entries cut from the end of the search on a device without PVRTC: 11 - 2 leaves the first 9. A
// new PVRTC entry must go last and raise this count.
constexpr size_t kVersion2PVRTCCount = 2;

// Channel letters in the low four bytes, bits per channel in the high four.
constexpr uint64_t version3Format(const char (&letters)[5], uint8_t bits0, uint8_t bits1, uint8_t bits2,
                                  uint8_t bits3) {
    // The array of 5 is four letters and the terminator, so shorter names are padded with \0 to
    // keep the length. For "rgba" with 8 bits each, the letters give 0x61626772 and the bits
    // 0x08080808, together 0x0808080861626772.
    return static_cast<uint64_t>(static_cast<uint8_t>(letters[0])) |
           static_cast<uint64_t>(static_cast<uint8_t>(letters[1])) << 8 |
           static_cast<uint64_t>(static_cast<uint8_t>(letters[2])) << 16 |
           static_cast<uint64_t>(static_cast<uint8_t>(letters[3])) << 24 |
           static_cast<uint64_t>(bits0) << 32 | static_cast<uint64_t>(bits1) << 40 |
           static_cast<uint64_t>(bits2) << 48 | static_cast<uint64_t>(bits3) << 56;
}

struct Version3Format {
    uint64_t value;
    PixelFormatRow row;
};

// The PVRTC formats are plain numbers with a zero high half. The lettered values have bit counts
// there, so the two kinds cannot collide.
const Version3Format kVersion3Formats[] = {
    {version3Format("bgra", 8, 8, 8, 8), kRowBGRA8888},
    {version3Format("rgba", 8, 8, 8, 8), kRowRGBA8888},
    {version3Format("rgba", 4, 4, 4, 4), kRowRGBA4444},
    {version3Format("rgba", 5, 5, 5, 1), kRowRGBA5551},
    {version3Format("rgb\0", 5, 6, 5, 0), kRowRGB565},
    {version3Format("rgb\0", 8, 8, 8, 0), kRowRGB888},
    {version3Format("a\0\0\0", 8, 0, 0, 0), kRowA8},
    {version3Format("l\0\0\0", 8, 0, 0, 0), kRowI8},
    {version3Format("la\0\0", 8, 8, 0, 0), kRowAI88},
    {0, kRowPVRTC2RGB},
    {1, kRowPVRTC2RGBA},
    {2, kRowPVRTC4RGB},
    {3, kRowPVRTC4RGBA},
};
// As for version 2, this must match the PVRTC entries at the table's end: without PVRTC, 13 - 4
// leaves 9 to search.
constexpr size_t kVersion3PVRTCCount = 4;

// Both versions have a header of 52 bytes but keep the tag in different places: version 2 at
// offset 44, version 3 at offset 0. Offset 44 of a version 3 header is the level count, which is
// how the version 2 parser comes to refuse such a file.
constexpr size_t kHeaderLength = 52;
constexpr uint32_t kVersion2Tag = 0x21525650;
constexpr uint32_t kVersion3Tag = 0x03525650;
constexpr uint32_t kVersion2FlipFlag = 0x10000;
constexpr uint32_t kVersion3PremultipliedFlag = 0x02;

// Builds the value byte by byte, so neither the alignment of the data nor the byte order of the
// machine matters: 50 56 52 03 reads as 0x03525650, the version 3 tag.
uint32_t readLittleEndian32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

uint64_t readLittleEndian64(const unsigned char* bytes) {
    return static_cast<uint64_t>(readLittleEndian32(bytes)) |
           (static_cast<uint64_t>(readLittleEndian32(bytes + 4)) << 32);
}

bool isPowerOfTwo(unsigned int value) {
    return gnNextPOT(value) == value;
}

// Header sizes can make the products exceed 64 bits; a saturated size is simply more than any file holds.
uint64_t saturatingMultiply(uint64_t a, uint64_t b) {
    // The limit is found by division, as the product would already have wrapped; the test for zero
    // keeps that division valid.
    if (a != 0 && b > std::numeric_limits<uint64_t>::max() / a) {
        return std::numeric_limits<uint64_t>::max();
    }
    return a * b;
}

// The two sizes differ for small uncompressed levels: a 1 x 1 RGBA8888 level is recorded as 2 x 2
// x 4 = 16 bytes, while its upload reads 4.
struct LevelSize {
    // What the level table counts for the level (at least 2 x 2 blocks).
    uint64_t recorded;
    // What the GL upload of the level reads.
    uint64_t read;
};

// False, with the reason logged, for BGRA8888 data the GPU cannot take.
bool levelSize(const gnPVRTexturePixelFormatInfo& info, unsigned int width, unsigned int height,
               LevelSize* size) {
    uint64_t blockSize = 1;
    uint64_t blocksAcross = width;
    uint64_t blocksDown = height;
    // Recognised by its address in the table, because its bpp and pixelFormat equal those of the
    // RGBA8888 row. The info passed in must therefore be a table row, not a copy.
    if (&info == &kPixelFormatInfo[kRowBGRA8888]) {
        if (!GNConfiguration::sharedConfiguration()->supportsBGRA8888()) {
            gnLogError("gannet: TexturePVR. BGRA8888 not supported on this device");
            return false;
        }
    } else if (info.compressed && info.bpp == 2) {
        // A block is 8 x 4 pixels at 2 bits, so 8 bytes: a 256 x 256 level has 32 x 64 blocks and
        // 16384 bytes.
        blockSize = 32;
        blocksAcross = width / 8;
        blocksDown = height / 4;
    } else if (info.compressed) {
        // A block is 4 x 4 pixels at 4 bits, again 8 bytes: a 256 x 256 level has 64 x 64 blocks
        // and 32768 bytes.
        blockSize = 16;
        blocksAcross = width / 4;
        blocksDown = height / 4;
    }
    // PVRTC data has at least two blocks each way, so a 4 x 4 level at 4 bits takes 4 x 8 = 32
    // bytes, not 8. Uncompressed levels count single pixels as blocks and get the same minimum.
    blocksAcross = std::max<uint64_t>(blocksAcross, 2);
    blocksDown = std::max<uint64_t>(blocksDown, 2);
    size->recorded =
        saturatingMultiply(saturatingMultiply(blocksAcross, blocksDown), blockSize * info.bpp / 8);
    size->read = info.compressed ? size->recorded
                                 : saturatingMultiply(static_cast<uint64_t>(width) * height, info.bpp / 8);
    return true;
}

} // namespace

GNTexturePVR::GNTexturePVR() = default;

GNTexturePVR::~GNTexturePVR() {
    // With mRetainName set, whoever took the name has to delete the texture.
    if (mName != 0 && !mRetainName) {
        gnGLDeleteTexture(mName);
    }
}

// The check is against the table's capacity, not the number of recorded levels, so callers should
// stay below getNumberOfMipmaps. An index past the table yields a static empty level, and the
// reference stays valid either way.
const gnPVRMipmap& GNTexturePVR::getMipmap(unsigned int level) const {
    static const gnPVRMipmap none = {nullptr, 0};
    if (!gnCheck(level < GN_PVRMIPMAP_MAX, "TexturePVR: no such mipmap level")) {
        return none;
    }
    return mMipmaps[level];
}

// Does not check for a full table: the callers must keep mNumberOfMipmaps below GN_PVRMIPMAP_MAX.
// Version 2 tests it after each level, version 3 limits its count beforehand. The number logged on
// refusal is the index of the refused level, counted from 0.
bool GNTexturePVR::recordLevel(const unsigned char* address, uint64_t length, uint64_t needed) {
    // GL would read the missing bytes from past the end of the file's data.
    if (length < needed) {
        gnLogError("gannet: TexturePVR: mipmap level %u holds %llu of its %llu bytes; it is not loaded",
                   mNumberOfMipmaps, static_cast<unsigned long long>(length),
                   static_cast<unsigned long long>(needed));
        return false;
    }
    mMipmaps[mNumberOfMipmaps].address = address;
    mMipmaps[mNumberOfMipmaps].len = static_cast<unsigned int>(length);
    ++mNumberOfMipmaps;
    return true;
}

// A refusal here makes initWithContentsOfFile try the version 3 parser on the same bytes, so the
// log of a bad version 2 file can end with a version mismatch as well.
bool GNTexturePVR::unpackPVRv2Data(const unsigned char* data, size_t length) {
    if (!data || length < kHeaderLength || readLittleEndian32(data + 44) != kVersion2Tag) {
        return false;
    }
    const uint32_t flags = readLittleEndian32(data + 16);
    // The flag has no effect beyond the warning; the rows are uploaded in the order in which they
    // are stored.
    if (flags & kVersion2FlipFlag) {
        gnLogWarning("gannet: WARNING: Image is flipped. Regenerate it using PVRTexTool");
    }
    const uint32_t width = readLittleEndian32(data + 8);
    const uint32_t height = readLittleEndian32(data + 4);
    GNConfiguration* configuration = GNConfiguration::sharedConfiguration();
    if (!configuration->supportsNPOT() && (!isPowerOfTwo(width) || !isPowerOfTwo(height))) {
        gnLogError("gannet: ERROR: Loading an NPOT texture (%ux%u) but is not supported on this device",
                   width, height);
        return false;
    }

    const uint32_t code = flags & 0xFF;
    const size_t searched = sizeof(kVersion2Formats) / sizeof(kVersion2Formats[0]) -
                            (configuration->supportsPVRTC() ? 0 : kVersion2PVRTCCount);
    const gnPVRTexturePixelFormatInfo* info = nullptr;
    for (size_t i = 0; i < searched && !info; ++i) {
        if (kVersion2Formats[i].code == code) {
            info = &kPixelFormatInfo[kVersion2Formats[i].row];
        }
    }
    if (!info) {
        gnLogError(
            "gannet: WARNING: Unsupported PVR Pixel Format: 0x%02X. Re-encode it with a OpenGL pixel format "
            "variant",
            code);
        return false;
    }

    // The premultiplied flags are left alone here: a version 2 file relies on
    // initWithContentsOfFile having set them to false.
    mPixelFormatInfo = info;
    mNumberOfMipmaps = 0;
    mWidth = width;
    mHeight = height;
    // A mask of the alpha bits; a non-zero one means the format has alpha.
    mHasAlpha = readLittleEndian32(data + 40) != 0;
    mFormat = info->pixelFormat;

    const uint64_t dataLength = readLittleEndian32(data + 20);
    // A header that promises more than the file holds would have its levels read from past the end.
    if (dataLength > length - kHeaderLength) {
        gnLogError("gannet: TexturePVR: the header states %llu bytes of data but the file holds %llu",
                   static_cast<unsigned long long>(dataLength),
                   static_cast<unsigned long long>(length - kHeaderLength));
        return false;
    }

    const unsigned char* levels = data + kHeaderLength;
    uint64_t offset = 0;
    unsigned int levelWidth = width;
    unsigned int levelHeight = height;
    // The header's level count is not consulted: the walk ends when the stated bytes are used up.
    // It advances each time, as a recorded level has at least 2 x 2 blocks and so 4 bytes or more.
    while (offset < dataLength) {
        LevelSize size;
        if (!levelSize(*info, levelWidth, levelHeight, &size)) {
            return false;
        }
        // The minimum lets the small last levels fit. A 4 x 4 RGBA8888 file with three levels
        // states 64 + 16 + 4 = 84 bytes; the 1 x 1 level is counted as 16, cut to the 4 that
        // remain, and accepted because its upload reads 4.
        const uint64_t levelLength = std::min(size.recorded, dataLength - offset);
        if (!recordLevel(levels + offset, levelLength, size.read)) {
            return mNumberOfMipmaps > 0;
        }
        // A longer walk would write past the level table.
        if (!gnCheck(mNumberOfMipmaps < GN_PVRMIPMAP_MAX,
                     "TexturePVR: Maximum number of mipmaps reached. Increase the GN_PVRMIPMAP_MAX value")) {
            // The table is full but not overrun: the 16 levels recorded so far are kept and the
            // file still counts as usable.
            break;
        }
        offset += levelLength;
        // A side stops at 1 while the other goes on halving: 8 x 2, 4 x 1, 2 x 1, 1 x 1.
        levelWidth = std::max(levelWidth / 2, 1u);
        levelHeight = std::max(levelHeight / 2, 1u);
    }
    return true;
}

bool GNTexturePVR::unpackPVRv3Data(const unsigned char* data, size_t length) {
    if (!data || length < kHeaderLength) {
        return false;
    }
    if (readLittleEndian32(data) != kVersion3Tag) {
        gnLogError("gannet: WARNING: pvr file version mismatch");
        return false;
    }

    const uint64_t pixelFormat = readLittleEndian64(data + 8);
    const size_t searched =
        sizeof(kVersion3Formats) / sizeof(kVersion3Formats[0]) -
        (GNConfiguration::sharedConfiguration()->supportsPVRTC() ? 0 : kVersion3PVRTCCount);
    const gnPVRTexturePixelFormatInfo* info = nullptr;
    for (size_t i = 0; i < searched && !info; ++i) {
        if (kVersion3Formats[i].value == pixelFormat) {
            info = &kPixelFormatInfo[kVersion3Formats[i].row];
        }
    }
    if (!info) {
        gnLogError("gannet: WARNING: unsupported pvr pixelformat: %llu",
                   static_cast<unsigned long long>(pixelFormat));
        return false;
    }

    mPixelFormatInfo = info;
    mFormat = info->pixelFormat;
    mHasAlpha = info->alpha;
    // Set for version 3 files whether or not their flag is: it says that mHasPremultipliedAlpha
    // comes from the file's header. For a version 2 file both stay false.
    mForcePremultipliedAlpha = true;
    mHasPremultipliedAlpha = (readLittleEndian32(data + 4) & kVersion3PremultipliedFlag) != 0;
    mWidth = readLittleEndian32(data + 28);
    mHeight = readLittleEndian32(data + 24);
    uint32_t levelCount = readLittleEndian32(data + 44);
    // More levels would be recorded past the table.
    if (!gnCheck(levelCount < GN_PVRMIPMAP_MAX,
                 "TexturePVR: Maximum number of mimpaps reached. Increate the GN_PVRMIPMAP_MAX value")) {
        // A count of 16 trips the check too but stays 16; a count of 20 becomes 16 and the last
        // four levels are ignored.
        levelCount = GN_PVRMIPMAP_MAX;
    }
    mNumberOfMipmaps = 0;
    // No levels is a success: createGLTexture then makes no texture and mName stays 0.
    if (levelCount == 0) {
        return true;
    }

    const uint64_t metadataLength = readLittleEndian32(data + 48);
    if (metadataLength > length - kHeaderLength) {
        gnLogError("gannet: TexturePVR: the metadata runs past the end of the file");
        return false;
    }
    // The levels start after the metadata: 15 bytes of it put the first level at 52 + 15 = 67. The
    // check above keeps the offset within the file, so length - offset in the loop cannot wrap.
    uint64_t offset = kHeaderLength + metadataLength;
    unsigned int levelWidth = mWidth;
    unsigned int levelHeight = mHeight;
    for (uint32_t level = 0; level < levelCount; ++level) {
        LevelSize size;
        if (!levelSize(*info, levelWidth, levelHeight, &size)) {
            return false;
        }
        // There is no stated data length to go by, so the end of the file limits the last level.
        // recordLevel refuses the level once fewer than size.read bytes are left.
        const uint64_t levelLength = std::min(size.recorded, length - offset);
        if (!recordLevel(data + offset, levelLength, size.read)) {
            return mNumberOfMipmaps > 0;
        }
        offset += levelLength;
        GNAssert(offset <= length, "GNTexurePVR: Invalid lenght");
        levelWidth = std::max(levelWidth / 2, 1u);
        levelHeight = std::max(levelHeight / 2, 1u);
    }
    return true;
}

bool GNTexturePVR::createGLTexture() {
    if (mNumberOfMipmaps > 0) {
        // A repeated call replaces the earlier texture instead of leaking it.
        if (mName != 0) {
            gnGLDeleteTexture(mName);
        }
        // Rows in the file have no padding. With GL's default alignment of 4, an RGB888 level 3
        // pixels wide would be read at 12 bytes a row instead of 9.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glGenTextures(1, &mName);
        gnGLBindTexture2D(mName);
        // A mipmap filter on a texture with a single level would leave it incomplete, and it would
        // sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        mNumberOfMipmaps == 1 ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    GN_CHECK_GL_ERROR();

    // Null until a parser has chosen a format, which does no harm with an empty table because the
    // loop below does not run then.
    const gnPVRTexturePixelFormatInfo* info = mPixelFormatInfo;
    unsigned int width = mWidth;
    unsigned int height = mHeight;
    for (unsigned int level = 0; level < mNumberOfMipmaps; ++level) {
        const gnPVRMipmap& mipmap = mMipmaps[level];
        if (info->compressed) {
            // The parsers already leave the PVRTC entries out of their search on such a device;
            // this repeats the test at the upload.
            if (!GNConfiguration::sharedConfiguration()->supportsPVRTC()) {
                gnLogError("gannet: WARNING: PVRTC images are not supported");
                return false;
            }
            glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), info->internalFormat,
                                   static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                                   static_cast<GLsizei>(mipmap.len), mipmap.address);
        } else {
            // This call takes no length: GL works out from size, format and type how much to read.
            // That is why recordLevel turns away a level with fewer bytes than size.read.
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(info->internalFormat),
                         static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, info->format,
                         info->type, mipmap.address);
        }
        // Logs and carries on. Level 0 is exempt, so a 64 x 32 file is first reported at level 1,
        // as 32 x 16.
        if (level > 0 && (width != height || !isPowerOfTwo(width))) {
            gnLogError("gannet: TexturePVR. WARNING. Mipmap level %u is not squared. Texture won't render "
                       "correctly. "
                       "width=%u != height=%u",
                       level, width, height);
        }
        const GLenum error = glGetError();
        if (error != GL_NO_ERROR) {
            gnLogError("gannet: TexturePVR: Error uploading compressed texture level: %u . glError: 0x%04X",
                       level, error);
            // The texture made above is kept in mName; the destructor deletes it when the loader
            // is released.
            return false;
        }
        width = std::max(width / 2, 1u);
        height = std::max(height / 2, 1u);
    }
    return true;
}

bool GNTexturePVR::initWithContentsOfFile(const char* path) {
    if (!path) {
        release();
        return false;
    }
    // The lower-case copy serves the search for the extension; the file is opened under the path
    // as given. The cast to unsigned char matters because tolower is undefined for negative
    // values.
    std::string lowerCasePath(path);
    std::transform(lowerCasePath.begin(), lowerCasePath.end(), lowerCasePath.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });

    unsigned char* data = nullptr;
    long long length = 0;
    if (lowerCasePath.find(".gnz") != std::string::npos) {
        length = ZipUtils::gnInflateGNZFile(path, &data);
    } else if (lowerCasePath.find(".gz") != std::string::npos) {
        length = ZipUtils::gnInflateGZipFile(path, &data);
    } else {
        unsigned long size = 0;
        data = GNFileUtils::sharedFileUtils()->getFileData(path, "rb", &size, true);
        // An unreadable file becomes null data of length 0, which both parsers refuse, so it ends
        // in the same failure branch as a malformed one. Negative lengths can come from the
        // inflating calls alone.
        length = data ? static_cast<long long>(size) : 0;
    }
    if (length < 0) {
        std::free(data);
        release();
        return false;
    }

    mNumberOfMipmaps = 0;
    mName = 0;
    mWidth = 0;
    mHeight = 0;
    mPixelFormatInfo = nullptr;
    mHasAlpha = false;
    mForcePremultipliedAlpha = false;
    mHasPremultipliedAlpha = false;
    // Loading resets this, so setRetainName has to be called after the load to have an effect.
    mRetainName = false;

    const size_t dataLength = static_cast<size_t>(length);
    // Version 3 is tried when version 2 refuses, and the upload runs once either has accepted. It
    // must come before the free below, as the level table points into data.
    const bool loaded =
        (unpackPVRv2Data(data, dataLength) || unpackPVRv3Data(data, dataLength)) && createGLTexture();
    std::free(data);
    // The addresses would dangle now that the buffer is gone. The lengths and the level count stay
    // readable.
    for (gnPVRMipmap& mipmap : mMipmaps) {
        mipmap.address = nullptr;
    }
    if (!loaded) {
        release();
        return false;
    }
    return true;
}

GNTexturePVR* GNTexturePVR::create(const char* path) {
    auto* pvr = new GNTexturePVR();
    // A failed initialiser has already released the loader.
    if (!pvr->initWithContentsOfFile(path)) {
        return nullptr;
    }
    // The pool now owns the reference made by new. A caller that wants the GL texture to outlast
    // the loader must call setRetainName(true) before the pool drains.
    pvr->autorelease();
    return pvr;
}

} // namespace gannet
