#pragma once

// A decoded bitmap of 8-bit RGBA pixels, rows from the top down: decoded from PNG, JPEG, TIFF or WebP
// bytes, copied from raw pixels, or rendered from a text; it can be saved as PNG or JPEG.

#include "gannet/base/GNObject.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace gannet {

class GNImage : public GNObject {
public:
    enum EImageFormat {
        kFmtJpg = 0,
        kFmtPng = 1,
        kFmtTiff = 2,
        kFmtWebp = 3,
        kFmtRawData = 5,
        kFmtUnKnown = 6,
    };

    // Low four bits horizontal (1 left, 2 right, 3 centre), high four bits vertical (1 top, 2 bottom, 3
    // centre).
    enum ETextAlign {
        kAlignCenter = 0x33,
        kAlignTop = 0x13,
        kAlignTopRight = 0x12,
        kAlignRight = 0x32,
        kAlignBottomRight = 0x22,
        kAlignBottom = 0x23,
        kAlignBottomLeft = 0x21,
        kAlignLeft = 0x31,
        kAlignTopLeft = 0x11,
    };

    GNImage();
    ~GNImage() override;

    // A file that is read but cannot be decoded gets an error line with its path and the decoder's reason.
    bool initWithImageFile(const char* path, EImageFormat imageType = kFmtPng);
    // For the texture loader's thread: the full path is read as given.
    bool initWithImageFileThreadSafe(const char* fullPath, EImageFormat imageType = kFmtPng);
    // kFmtWebp decodes WebP and kFmtRawData copies width x height RGBA pixels; every other code decodes
    // PNG, JPEG or TIFF recognised from the bytes.
    bool initWithImageData(const void* data, int dataLength, EImageFormat format = kFmtUnKnown, int width = 0,
                           int height = 0, int bitsPerComponent = 8);

    // Renders the text in opaque white into a coverage bitmap (numberOfComponents 1).
    bool initWithString(const char* text, unsigned int width = 0, unsigned int height = 0,
                        ETextAlign alignMask = kAlignCenter, const char* fontName = nullptr, int fontSize = 0,
                        int outlineSize = 0);
    // Tint, shadow and stroke are accepted but do not change the bitmap.
    bool initWithStringShadowStroke(const char* text, unsigned int width = 0, unsigned int height = 0,
                                    ETextAlign alignMask = kAlignCenter, const char* fontName = nullptr,
                                    int fontSize = 0, int outlineSize = 0, float textTintR = 1,
                                    float textTintG = 1, float textTintB = 1, bool shadow = false,
                                    float shadowOffsetX = 0, float shadowOffsetY = 0, float shadowOpacity = 0,
                                    float shadowBlur = 0, bool stroke = false, float strokeR = 1,
                                    float strokeG = 1, float strokeB = 1, float strokeSize = 1);

    // A PNG when the path contains ".png", else a JPEG; toRGB drops the alpha channel. Written through
    // GNFileUtils::writeFileAtomically. False, with the reason in error when given, when the image is
    // empty, cannot be encoded or the file cannot be written.
    bool saveToFile(const char* filePath, bool toRGB = true, std::string* error = nullptr);
    // The same in the format given, kFmtPng or kFmtJpg (any other is refused), whatever the path says.
    bool saveToFileInFormat(const char* filePath, EImageFormat format, bool toRGB, std::string* error);

    virtual uint16_t getWidth() { return mWidth; }
    virtual uint16_t getHeight() { return mHeight; }
    virtual int getBitsPerComponent() { return static_cast<int>(mBitsPerComponent); }
    virtual int getNumberOfComponents() { return mNumberOfComponents; }

    unsigned char* getData() { return mData; }
    // A count of pixels, not of bytes.
    int getDataLen() { return static_cast<int>(mWidth) * static_cast<int>(mHeight); }
    bool hasAlpha() { return mHasAlpha; }
    bool isPremultipliedAlpha() { return mPremultipliedAlpha; }
    // Why the last initialisation from a file or encoded data failed (the decoder's reason, the size
    // limits); "" after a success and when the file could not be read (its reader says so).
    const std::string& getFailureReason() const { return mFailureReason; }

private:
    bool initWithPlatformDecoder(const unsigned char* data, size_t length);
    bool initWithWebpData(const unsigned char* data, size_t length);
    bool initWithRawData(const unsigned char* data, size_t length, int width, int height,
                         int bitsPerComponent);
    void replaceData(unsigned char* data);

    uint16_t mWidth;
    uint16_t mHeight;
    uint32_t mBitsPerComponent;
    int32_t mNumberOfComponents;
    unsigned char* mData;
    bool mHasAlpha;
    bool mPremultipliedAlpha;
    std::string mFailureReason;
};

} // namespace gannet
