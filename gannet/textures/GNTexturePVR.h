#pragma once

// Reads a PowerVR texture file of version 2 or 3 (plain, or inside a GNZ or gzip file), records where each
// mipmap level lies in it and uploads all levels into one GL texture.

#include "gannet/base/GNObject.h"
#include "gannet/textures/GNTexture2D.h"

#include <cstddef>
#include <cstdint>

namespace gannet {

// Levels one file can hold.
constexpr unsigned int GN_PVRMIPMAP_MAX = 16;

struct gnPVRMipmap {
    const unsigned char* address;
    unsigned int len;
};

struct gnPVRTexturePixelFormatInfo {
    uint32_t internalFormat;
    // All bits set for the compressed formats.
    uint32_t format;
    uint32_t type;
    uint32_t bpp;
    bool compressed;
    bool alpha;
    GNTexture2DPixelFormat pixelFormat;
};

class GNTexturePVR : public GNObject {
public:
    GNTexturePVR();
    // Deletes the GL texture unless retainName is set.
    ~GNTexturePVR() override;

    // A full path; ".gnz" and ".gz" (in any case) are inflated first. On failure the loader has released
    // itself, so the caller must not touch it again.
    bool initWithContentsOfFile(const char* path);
    // Autoreleased, or null.
    static GNTexturePVR* create(const char* path);

    // Record the levels of a file's bytes, which must outlive the table; false when the bytes are not a
    // usable file of that version. A level short of the bytes its upload reads ends the table (and fails
    // the file when it is the first).
    bool unpackPVRv2Data(const unsigned char* data, size_t length);
    bool unpackPVRv3Data(const unsigned char* data, size_t length);
    // Uploads the recorded levels; true when there are none.
    bool createGLTexture();

    uint32_t getName() const { return mName; }
    unsigned int getWidth() const { return mWidth; }
    unsigned int getHeight() const { return mHeight; }
    bool hasAlpha() const { return mHasAlpha; }
    bool hasPremultipliedAlpha() const { return mHasPremultipliedAlpha; }
    bool isForcePremultipliedAlpha() const { return mForcePremultipliedAlpha; }
    unsigned int getNumberOfMipmaps() const { return mNumberOfMipmaps; }
    // The level's address is null once the file's bytes are gone (after initWithContentsOfFile).
    const gnPVRMipmap& getMipmap(unsigned int level) const;
    GNTexture2DPixelFormat getFormat() const { return mFormat; }
    const gnPVRTexturePixelFormatInfo* getPixelFormatInfo() const { return mPixelFormatInfo; }
    bool isRetainName() const { return mRetainName; }
    void setRetainName(bool retainName) { mRetainName = retainName; }

private:
    // A level cut shorter than its upload reads is not recorded: false, with the reason logged.
    bool recordLevel(const unsigned char* address, uint64_t length, uint64_t needed);

    gnPVRMipmap mMipmaps[GN_PVRMIPMAP_MAX] = {};
    unsigned int mNumberOfMipmaps = 0;
    unsigned int mWidth = 0;
    unsigned int mHeight = 0;
    uint32_t mName = 0;
    bool mHasAlpha = false;
    bool mHasPremultipliedAlpha = false;
    bool mForcePremultipliedAlpha = false;
    bool mRetainName = false;
    GNTexture2DPixelFormat mFormat = kGNTexture2DPixelFormat_Default;
    const gnPVRTexturePixelFormatInfo* mPixelFormatInfo = nullptr;
};

} // namespace gannet
