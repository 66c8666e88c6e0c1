// Decoding a 2048 x 2048 PNG with alpha into a premultiplied GNImage against libpng's own decoding of the
// same bytes into straight RGBA (the floor); prints the ratio at the end.
#include "gannet/support/GNImage.h"
#include "gannet/support/GNImageCodecs.h"

#include "support/FloorRatio.h"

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

static void BM_Floor_LibpngDecodeToRgba(benchmark::State& state) {
    const std::vector<unsigned char>& file = pngFile();
    std::vector<unsigned char> pixels(static_cast<size_t>(kSide) * kSide * 4);
    for (auto _ : state) {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, file.data(), file.size());
        image.format = PNG_FORMAT_RGBA;
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        benchmark::DoNotOptimize(pixels.data());
        png_image_free(&image);
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_Floor_LibpngDecodeToRgba)->Unit(benchmark::kMillisecond);

static void BM_GNImageDecodeAndPremultiply(benchmark::State& state) {
    const std::vector<unsigned char>& file = pngFile();
    for (auto _ : state) {
        auto* image = new GNImage();
        const bool decoded = image->initWithImageData(file.data(), static_cast<int>(file.size()));
        benchmark::DoNotOptimize(decoded);
        image->release();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_GNImageDecodeAndPremultiply)->Unit(benchmark::kMillisecond);

// Prints as usual and keeps each benchmark's time per iteration for the ratio.
int main(int argc, char** argv) {
    // The floor: libpng decoding the same PNG to straight RGBA.
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        return name == "BM_GNImageDecodeAndPremultiply" ? std::string("BM_Floor_LibpngDecodeToRgba")
                                                        : std::string();
    });
}
