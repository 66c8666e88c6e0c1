/*
 * Uploads the first level of a DDS file into a GL texture. initWithFile resolves the name and
 * hands the full path to loadTexture, which reads the whole file, lets readSurfaceInfo check the
 * header and choose the format, uploads from kDataOffset on and frees the bytes. Size and pixel
 * format are stored before the upload, so after a failed upload they stay set while the name is 0;
 * go by the return value. loadTexture needs a current GL context; readSurfaceInfo makes no GL
 * call.
 */
#include "gannet/textures/GNTextureDXT.h"

#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace gannet {

namespace {

// From the S3TC extension, which the ES 2.0 headers leave out.
constexpr uint32_t kGLCompressedRGBAS3TCDXT1 = 0x83F1;
constexpr uint32_t kGLCompressedRGBAS3TCDXT3 = 0x83F2;
constexpr uint32_t kGLCompressedRGBAS3TCDXT5 = 0x83F3;

constexpr uint32_t kDDSMagic = 0x20534444;
// The size the header states for itself leaves out the four magic bytes before it: 4 + 124 gives
// kDataOffset, 128.
constexpr uint32_t kDDSHeaderSize = 124;
constexpr uint32_t kDDSPixelFormatSize = 32;
constexpr uint32_t kDDSFourCCFlag = 0x4;

struct FourCCFormat {
    const char* code;
    uint32_t glFormat;
    GNTexture2DPixelFormat pixelFormat;
    // Bytes of one 4 x 4 block.
    size_t blockBytes;
};

// DXT2 and DXT4 have the block layout of DXT3 and DXT5 and differ in holding premultiplied colour,
// so they share the GL formats; the premultiplication is not recorded.
const FourCCFormat kFourCCFormats[] = {
    {"DXT1", kGLCompressedRGBAS3TCDXT1, kGNTexture2DPixelFormat_DXT1, 8},
    {"DXT2", kGLCompressedRGBAS3TCDXT3, kGNTexture2DPixelFormat_DXT3, 16},
    {"DXT3", kGLCompressedRGBAS3TCDXT3, kGNTexture2DPixelFormat_DXT3, 16},
    {"DXT4", kGLCompressedRGBAS3TCDXT5, kGNTexture2DPixelFormat_DXT5, 16},
    {"DXT5", kGLCompressedRGBAS3TCDXT5, kGNTexture2DPixelFormat_DXT5, 16},
};

uint32_t readLittleEndian32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// Bytes of a level in 4 x 4 blocks; more than any file holds when the sizes are absurd.
uint64_t levelBytes(uint32_t width, uint32_t height, uint64_t blockBytes) {
    // Widened before the 3 is added, so a width near 2 to the power 32 does not wrap. A 5 x 5 DXT1
    // level has (5 + 3) / 4 = 2 blocks each way, so 4 x 8 = 32 bytes; a zero side still counts one
    // block.
    const uint64_t blocksAcross = std::max<uint64_t>((static_cast<uint64_t>(width) + 3) / 4, 1);
    const uint64_t blocksDown = std::max<uint64_t>((static_cast<uint64_t>(height) + 3) / 4, 1);
    // Both counts stay below 2 to the power 31, so only the block size can overflow the product.
    const uint64_t blocks = blocksAcross * blocksDown;
    // Divides instead of multiplying, since the product itself could wrap: the largest sides give
    // 2 to the power 60 blocks, and 16 bytes each would come to exactly 2 to the power 64, which
    // wraps to 0.
    return blocks > std::numeric_limits<uint64_t>::max() / blockBytes ? std::numeric_limits<uint64_t>::max()
                                                                      : blocks * blockBytes;
}

} // namespace

GNTextureDXT::GNTextureDXT() = default;

// The GL texture belongs to the GNTexture2D built on this loader.
GNTextureDXT::~GNTextureDXT() = default;

bool GNTextureDXT::initWithFile(const char* file) {
    if (!file) {
        return false;
    }
    const std::string fullPath = GNFileUtils::sharedFileUtils()->fullPathForFilename(file);
    return loadTexture(fullPath.c_str());
}

bool GNTextureDXT::readSurfaceInfo(const unsigned char* data, size_t size, SurfaceInfo* info) {
    if (!data || !info || size < kDataOffset) {
        return false;
    }
    if (readLittleEndian32(data) != kDDSMagic || readLittleEndian32(data + 4) != kDDSHeaderSize ||
        readLittleEndian32(data + 76) != kDDSPixelFormatSize ||
        (readLittleEndian32(data + 80) & kDDSFourCCFlag) == 0) {
        return false;
    }
    const FourCCFormat* found = nullptr;
    for (const FourCCFormat& format : kFourCCFormats) {
        // Compares exactly four bytes, because the code in the file has no terminator.
        if (std::memcmp(data + 84, format.code, 4) == 0) {
            found = &format;
        }
    }
    if (!found) {
        return false;
    }
    info->height = readLittleEndian32(data + 12);
    info->width = readLittleEndian32(data + 16);
    info->pixelFormat = found->pixelFormat;
    info->glFormat = found->glFormat;
    // Further levels follow the first; GL refuses a first level handed over with them.
    info->levelLength = static_cast<size_t>(
        std::min<uint64_t>(size - kDataOffset, levelBytes(info->width, info->height, found->blockBytes)));
    return true;
}

bool GNTextureDXT::loadTexture(const char* path) {
    if (!path) {
        return false;
    }
    GNFileUtils* fileUtils = GNFileUtils::sharedFileUtils();
    const bool popupNotify = fileUtils->isPopupNotify();
    fileUtils->setPopupNotify(false);
    unsigned long size = 0;
    unsigned char* data = fileUtils->getFileData(path, "rb", &size, true);
    fileUtils->setPopupNotify(popupNotify);
    if (!data || size == 0) {
        std::free(data);
        return false;
    }
    // The header's fields and the data length would be read from past the end of the file.
    if (size < kDataOffset) {
        gnLogError("gannet: TextureDXT: file is shorter than a DDS header: %s", path);
        std::free(data);
        return false;
    }
    SurfaceInfo info;
    if (!readSurfaceInfo(data, size, &info)) {
        std::free(data);
        return false;
    }
    mWidth = info.width;
    mHeight = info.height;
    mPixelFormat = info.pixelFormat;

    // Reading the error clears a flag left by earlier GL calls, which the check after the upload
    // would otherwise take for its own failure.
    glGetError();
    glGenTextures(1, &mName);
    gnGLBindTexture2D(mName);
    // GL's default minifying filter wants mipmaps; with just level 0 uploaded the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A file cut short gives a levelLength smaller than the size and format demand; GL then
    // reports an error instead of reading on, and the texture is deleted below.
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, info.glFormat, static_cast<GLsizei>(mWidth),
                           static_cast<GLsizei>(mHeight), 0, static_cast<GLsizei>(info.levelLength),
                           data + kDataOffset);
    gnGLBindTexture2D(0);

    const GLenum error = glGetError();
    std::free(data);
    if (error == GL_NO_ERROR) {
        return true;
    }
    // The length logged is that of the whole file, header included, not the levelLength handed to
    // GL.
    gnLogError("width %llu, height %llu, lenght %llu", static_cast<unsigned long long>(mWidth),
               static_cast<unsigned long long>(mHeight), static_cast<unsigned long long>(size));
    gnLogError("gannet: TextureDXT: Error uploading compressed texture %s glError: 0x%04X", path, error);
    // Nobody else will ever hold this name.
    gnGLDeleteTexture(mName);
    mName = 0;
    return false;
}

} // namespace gannet
