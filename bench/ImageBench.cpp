// Decoding a 2048 x 2048 PNG with alpha into a premultiplied GNImage against libpng's own decoding of the
// same bytes into RGBA and premultiplying it (the floor), run side by side.
#include "gannet/support/GNImage.h"
#include "gannet/support/GNImageCodecs.h"

#include "support/FloorRatio.h"
#include "support/SideBySide.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

using namespace gannet;

namespace {

const uint32_t kSide = 2048;

// Gradients with a little noise and every alpha value, so that the file is neither trivial nor random.
const std::vector<unsigned char>& pngFile() {
    static const std::vector<unsigned char> encoded = [] {
        std::vector<unsigned char> pixels(static_cast<size_t>(kSide) * kSide * 4);
        uint32_t seed = 7;
        for (uint32_t y = 0; y < kSide; ++y) {
            for (uint32_t x = 0; x < kSide; ++x) {
                seed = seed * 1103515245u + 12345u;
                unsigned char* pixel = &pixels[(static_cast<size_t>(y) * kSide + x) * 4];
                pixel[0] = static_cast<unsigned char>(x / 8);
                pixel[1] = static_cast<unsigned char>(y / 8);
                pixel[2] = static_cast<unsigned char>((x + y) / 16 + ((seed >> 16) & 7));
                pixel[3] = static_cast<unsigned char>((x ^ y) & 0xFF);
            }
        }
        std::vector<unsigned char> file;
        gnEncodePng(pixels.data(), kSide, kSide, true, file);
        return file;
    }();
    return encoded;
}

} // namespace

namespace {

// The floor: libpng's simplified reader decoding the same bytes to straight RGBA, then the premultiplying
// the engine does; false when libpng fails.
bool decodeWithLibpng(const std::vector<unsigned char>& file, std::vector<unsigned char>& pixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    const bool finished = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    if (!finished) {
        return false;
    }
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const unsigned alpha = pixels[i + 3];
        for (size_t c = 0; c < 3; ++c) {
            pixels[i + c] = static_cast<unsigned char>((pixels[i + c] * alpha + 127) / 255);
        }
    }
    return true;
}

} // namespace

// Decoding into a GNImage side by side with the floor; both must succeed every time and give the same
// pixels.
static void BM_GNImageDecodeAndPremultiply(benchmark::State& state) {
    const std::vector<unsigned char>& file = pngFile();
    std::vector<unsigned char> floorPixels(static_cast<size_t>(kSide) * kSide * 4);
    std::vector<unsigned char> enginePixels;
    bool allDecoded = true;
    kmbench::runSideBySide(
        state, static_cast<int64_t>(kSide) * kSide,
        [&] {
            auto* image = new GNImage();
            allDecoded = image->initWithImageData(file.data(), static_cast<int>(file.size())) && allDecoded;
            if (image->getData()) {
                enginePixels.assign(image->getData(), image->getData() + floorPixels.size());
            }
            image->release();
        },
        [&] { allDecoded = decodeWithLibpng(file, floorPixels) && allDecoded; });
    if (!allDecoded) {
        state.SkipWithError("a decode failed");
        return;
    }
    if (enginePixels != floorPixels) {
        state.SkipWithError("the engine's pixels differ from the floor's");
    }
}
BENCHMARK(BM_GNImageDecodeAndPremultiply)->Repetitions(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv);
}
