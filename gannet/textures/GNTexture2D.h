#pragma once

// One GL ES texture with its pixel format, its size, the part of it that holds the picture and its alpha
// kind; made from raw pixels, a decoded image, a text, or a PVR, DDS or ETC file.

#include "gannet/base/GNFontDefinition.h"
#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNObject.h"

#include <cstdint>
#include <vector>

namespace gannet {

class GNGLProgram;
class GNImage;

enum GNTexture2DPixelFormat : int32_t {
    kGNTexture2DPixelFormat_RGBA8888 = 0,
    kGNTexture2DPixelFormat_RGB888 = 1,
    kGNTexture2DPixelFormat_RGB565 = 2,
    kGNTexture2DPixelFormat_A8 = 3,
    kGNTexture2DPixelFormat_I8 = 4,
    kGNTexture2DPixelFormat_AI88 = 5,
    kGNTexture2DPixelFormat_RGBA4444 = 6,
    kGNTexture2DPixelFormat_RGB5A1 = 7,
    kGNTexture2DPixelFormat_PVRTC4 = 8,
    kGNTexture2DPixelFormat_PVRTC2 = 9,
    kGNTexture2DPixelFormat_DXT1 = 10,
    kGNTexture2DPixelFormat_DXT3 = 11,
    kGNTexture2DPixelFormat_DXT5 = 12,

    kGNTexture2DPixelFormat_Default = kGNTexture2DPixelFormat_RGBA8888,

    kTexture2DPixelFormat_RGBA8888 = kGNTexture2DPixelFormat_RGBA8888,
    kTexture2DPixelFormat_RGB888 = kGNTexture2DPixelFormat_RGB888,
    kTexture2DPixelFormat_RGB565 = kGNTexture2DPixelFormat_RGB565,
    kTexture2DPixelFormat_A8 = kGNTexture2DPixelFormat_A8,
    kTexture2DPixelFormat_RGBA4444 = kGNTexture2DPixelFormat_RGBA4444,
    kTexture2DPixelFormat_RGB5A1 = kGNTexture2DPixelFormat_RGB5A1,
    kTexture2DPixelFormat_Default = kGNTexture2DPixelFormat_Default,
};

// GL enumeration values.
struct gnTexParams {
    uint32_t minFilter;
    uint32_t magFilter;
    uint32_t wrapS;
    uint32_t wrapT;
};

class GNTexture2D : public GNObject {
public:
    GNTexture2D();
    ~GNTexture2D() override;

    virtual GNTexture2DPixelFormat getPixelFormat() const;
    virtual unsigned int getPixelsWide() const;
    virtual unsigned int getPixelsHigh() const;
    // 0 until a GL context is current for a texture made without one.
    virtual uint32_t getName() const;
    virtual float getMaxS() const;
    virtual void setMaxS(float maxS);
    virtual float getMaxT() const;
    virtual void setMaxT(float maxT);
    // In points: the content size over the director's content scale factor.
    virtual GNSize getContentSize() const;
    virtual GNGLProgram* getShaderProgram() const;
    // Retained; the previous program is released.
    virtual void setShaderProgram(GNGLProgram* program);

    const GNSize& getContentSizeInPixels() const { return mContentSize; }
    bool hasPremultipliedAlpha() const { return mHasPremultipliedAlpha; }
    bool hasMipmaps() const { return mHasMipmaps; }

    // Valid until the autorelease pool drains.
    const char* description() const;

    // Frees with the C allocator.
    void releaseData(void* data);
    void* keepData(void* data, unsigned int length);

    // Every initialiser runs once on a new texture; on false the caller (the texture cache) releases it.

    // Uploads uncompressed pixels (rows of RGB888 data are 3 bytes a pixel); false for a compressed or
    // unknown format, which has no upload. The data may be null for an uninitialised texture.
    bool initWithData(const void* data, GNTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
                      unsigned int pixelsHigh, const GNSize& contentSize);
    // The texture gets exactly the image's size. False for a null image or one above the GPU's limit.
    bool initWithImage(GNImage* image);
    // Chooses the format for the image, converts its pixels and uploads them.
    bool initPremultipliedATextureWithImage(GNImage* image, unsigned int pixelsWide, unsigned int pixelsHigh);

    // Text textures are A8 and as large as the rendered bitmap.
    bool initWithString(const char* text, const char* fontName, float fontSize);
    bool initWithString(const char* text, const char* fontName, float fontSize, const GNSize& dimensions,
                        GNTextAlignment hAlignment, GNVerticalTextAlignment vAlignment, int outlineSize = 0);
    bool initWithString(const char* text, const gnFontDefinition& textDefinition);

    bool initWithPVRFile(const char* path);
    // Not supported on this platform: always false.
    bool initWithETCFile(const char* path);
    bool initWithDXTFile(const char* path);

    // Draw with the texture's shader program and the current matrices; nothing without a program.
    void drawAtPoint(const GNPoint& point);
    void drawInRect(const GNRect& rect);

    void generateMipmap();
    void setTexParameters(const gnTexParams* texParams);
    void setAntiAliasTexParameters();
    void setAliasTexParameters();

    // Null for a format outside the table.
    const char* stringForFormat() const;
    unsigned int bitsPerPixelForFormat() const;
    // All bits set for a format outside the table.
    unsigned int bitsPerPixelForFormat(GNTexture2DPixelFormat format) const;

    // The format images with alpha are converted to.
    static void setDefaultAlphaPixelFormat(GNTexture2DPixelFormat format);
    static GNTexture2DPixelFormat defaultAlphaPixelFormat();
    // Whether PVR textures are taken as premultiplied.
    static void PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);

private:
    void bind() const;
    // Creates the GL texture from the pixels (null: uninitialised) with the parameters.
    void upload(const void* pixels, const gnTexParams& params) const;
    void setFilters(uint32_t minFilter, uint32_t magFilter);

    GNTexture2DPixelFormat mPixelFormat = kGNTexture2DPixelFormat_Default;
    unsigned int mPixelsWide = 0;
    unsigned int mPixelsHigh = 0;
    // Made before any GL context: the name comes with the first use that has one.
    mutable uint32_t mName = 0;
    mutable bool mUploadPending = false;
    mutable std::vector<unsigned char> mPendingPixels;
    mutable gnTexParams mPendingParams = {};
    mutable bool mPendingMipmap = false;
    float mMaxS = 0.0f;
    float mMaxT = 0.0f;
    GNSize mContentSize;
    bool mHasPremultipliedAlpha = false;
    bool mHasMipmaps = false;
    GNGLProgram* mShaderProgram = nullptr;
};

} // namespace gannet
