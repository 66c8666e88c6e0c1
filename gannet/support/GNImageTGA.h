#pragma once

// Reader of uncompressed (types 2 and 3) and run-length-encoded (type 10) true-colour TGA files into a
// plain record; the record and its pixels are C allocations, released with tgaDestroy.

#include <cstddef>
#include <cstdint>

namespace gannet {

enum {
    kTGAOk = 0,
    kTGAErrorReadingPixels = 2,
    kTGAErrorIndexedColor = 3,
    kTGAErrorMemory = 4,          // also a header too short to read, negative or oversized dimensions
    kTGAErrorUnsupportedType = 5, // also a pixel depth other than 8, 16, 24 or 32
};

struct tImageTGA {
    int32_t status;
    uint8_t type;
    uint8_t pixelDepth;
    int16_t width;
    int16_t height;
    unsigned char* imageData; // pixelDepth / 8 bytes a pixel, R, G, B[, A] order
    int32_t flipped;          // 1 while the rows still run from the top of the picture
};

// Null when the file cannot be read or is empty; otherwise a record whose status tells the outcome. The
// pixels start after the image-ID field and the colour map, when the header states them.
tImageTGA* tgaLoad(const char* path);
// The same for a file already in memory.
tImageTGA* tgaLoadBuffer(const unsigned char* data, size_t size);
void tgaDestroy(tImageTGA* image);
// One grey byte a pixel (type 3, pixelDepth 8); nothing for 8-bit images or pixels under 3 bytes.
void tgaConvertToGrayscale(tImageTGA* image);

} // namespace gannet
