#pragma once

// Loads the first level of a DirectDraw Surface file (".dds") holding DXT1, DXT3 or DXT5 data into a GL
// texture, which then belongs to the GNTexture2D built on it.

#include "gannet/base/GNObject.h"
#include "gannet/textures/GNTexture2D.h"

#include <cstddef>
#include <cstdint>

namespace gannet {

class GNTextureDXT : public GNObject {
public:
    // What a DDS header says about the file's first level.
    struct SurfaceInfo {
        unsigned int width = 0;
        unsigned int height = 0;
        GNTexture2DPixelFormat pixelFormat = kGNTexture2DPixelFormat_DXT1;
        uint32_t glFormat = 0;
        // Bytes of the first level inside the data (which starts at kDataOffset), at most what the file
        // holds.
        size_t levelLength = 0;
    };

    static constexpr size_t kDataOffset = 128;

    GNTextureDXT();
    ~GNTextureDXT() override;

    // Resolves the name through the file lookup first.
    bool initWithFile(const char* file);
    bool loadTexture(const char* path);

    // False when the bytes do not start with a DDS header of DXT1 to DXT5 data.
    static bool readSurfaceInfo(const unsigned char* data, size_t size, SurfaceInfo* info);

    uint32_t getName() const { return mName; }
    unsigned int getWidth() const { return mWidth; }
    unsigned int getHeight() const { return mHeight; }
    GNTexture2DPixelFormat getPixelFormat() const { return mPixelFormat; }

private:
    uint32_t mName = 0;
    unsigned int mWidth = 0;
    unsigned int mHeight = 0;
    GNTexture2DPixelFormat mPixelFormat = static_cast<GNTexture2DPixelFormat>(0);
};

} // namespace gannet
