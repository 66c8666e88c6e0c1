#pragma once

// The image codecs behind GNImage: PNG, JPEG and TIFF decoding from memory (the format is recognised
// from the bytes) and PNG and JPEG encoding into memory.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gannet {

// Widths and heights above this cannot be held by an image.
constexpr uint32_t kGNMaxImageSide = 65535;
// At most as many pixels as the largest texture the target GPUs take (4096 x 4096, 64 MB of RGBA), so
// that a header cannot make a decoder ask for gigabytes.
constexpr uint64_t kGNMaxImagePixels = 4096ULL * 4096ULL;

// Whether an image of this size is not empty and within both limits.
constexpr bool gnImageSizeFits(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kGNMaxImageSide && height <= kGNMaxImageSide &&
           static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= kGNMaxImagePixels;
}

struct GNDecodedPixels {
    unsigned char* pixels = nullptr; // width x height x 4 bytes R, G, B, A, top row first; new[], caller owns
    uint32_t width = 0;
    uint32_t height = 0;
    bool sourceHasAlpha = false; // without it every alpha byte is 255
    bool premultiplied = false;  // colours already multiplied by alpha
};

// False for data that is not a complete PNG, JPEG or TIFF picture of a size an image can hold, with the
// decoder's reason in error when given.
bool gnDecodeImageBytes(const unsigned char* data, size_t length, GNDecodedPixels& decoded,
                        std::string* error = nullptr);

// Why a picture of this size cannot be an image ("", when it can).
std::string gnImageSizeProblem(int64_t width, int64_t height);

// pixels: width x height pixels of 4 bytes (withAlpha) or 3 bytes, straight alpha.
bool gnEncodePng(const unsigned char* pixels, uint32_t width, uint32_t height, bool withAlpha,
                 std::vector<unsigned char>& encoded);
// rgb: width x height pixels of 3 bytes; quality 1 to 100.
bool gnEncodeJpeg(const unsigned char* rgb, uint32_t width, uint32_t height, int quality,
                  std::vector<unsigned char>& encoded);

} // namespace gannet
