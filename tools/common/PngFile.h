#pragma once

// PNG reading and writing for the build-time tools. Written files carry no time or text chunks, so the
// same pixels always give the same bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace kmtools {

// Straight (not premultiplied) RGBA, 8 bits per channel, top row first.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    RgbaImage() = default;
    RgbaImage(int imageWidth, int imageHeight)
        : width(imageWidth), height(imageHeight),
          pixels(static_cast<size_t>(imageWidth) * static_cast<size_t>(imageHeight) * 4, 0) {}

    uint8_t* at(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Any PNG colour type and depth, converted to 8-bit RGBA. False, with the reason in *error, for a missing
// or malformed file.
bool readPng(const std::string& path, RgbaImage* image, std::string* error);
// The encoded bytes of the image (best compression).
bool encodePng(const RgbaImage& image, std::string* bytes);

} // namespace kmtools
