// One step of the loading scene: loadNextSheet of the kit's menu page (reading and decoding the PNG,
// uploading it on Mesa and registering its frames), the hitch of the frame that loads it, against libpng
// reading and decoding the same file (goal: at most 1.5x). The page leaves the caches again between runs.
#include "gannet/base/GNPoolManager.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/textures/GNTextureCache.h"
#include "src/menus/LoadingScene.h"

#include "support/FloorRatio.h"
#include "support/HeadlessDirector.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Compares the scene's loading of one sheet with a bare libpng decode of the same image. Both
// benchmarks prepare the headless director first, and the floor then resolves the file through
// pagePath. The scene side empties the caches through dropPage before each timed load, so each
// iteration does the full work.
constexpr const char* kProgram = "LoadingSceneBench";
// Kept without an extension, as the scene is given it in that form. The helpers append .png for
// the file path and the texture key.
constexpr const char* kSheet = "gfx/hudMenu";

std::string pagePath() {
    return gannet::GNFileUtils::sharedFileUtils()->fullPathForFilename((std::string(kSheet) + ".png").c_str());
}

void dropPage() {
    gannet::GNTextureCache* cache = gannet::GNTextureCache::sharedTextureCache();
    if (gannet::GNTexture2D* texture = cache->textureForKey((std::string(kSheet) + ".png").c_str())) {
        // The frames go first, while the cache still holds the texture and the pointer is good. If
        // the page is not cached, nothing happens.
        gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromTexture(texture);
        cache->removeTexture(texture);
    }
}

} // namespace

static void BM_Floor_LibpngReadAndDecode(benchmark::State& state) {
    kmbench::prepareHeadlessDirector(kProgram, 480, 320, KM_BUILD_RESOURCES_PATH);
    const std::string path = pagePath();
    std::vector<unsigned char> pixels;
    for (auto _ : state) {
        std::ifstream file(path, std::ios::binary);
        // A file that cannot be opened gives an empty vector, which libpng then refuses, so a
        // missing page ends in an error and not in a very short time.
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
            state.SkipWithError("libpng cannot read the menu page");
            return;
        }
        // Must be set between the two read calls, since PNG_IMAGE_SIZE depends on it. At four
        // bytes a pixel, 1024 by 512 needs 2,097,152 bytes.
        image.format = PNG_FORMAT_RGBA;
        pixels.resize(PNG_IMAGE_SIZE(image));
        // The outcome is stored so that the image is freed on success and on failure. A row stride
        // of 0 means tightly packed rows.
        const bool finished = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
        png_image_free(&image);
        if (!finished) {
            state.SkipWithError("libpng cannot decode the menu page");
            return;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_Floor_LibpngReadAndDecode)->Unit(benchmark::kMillisecond)->Repetitions(5);

static void BM_LoadNextSheetOfTheMenuPage(benchmark::State& state) {
    kmbench::prepareHeadlessDirector(kProgram, 480, 320, KM_BUILD_RESOURCES_PATH);
    gannet::GNRetained<kestrelmoor::LoadingScene> scene(
        gannet::gnCreateAutoreleased<kestrelmoor::LoadingScene>([](kestrelmoor::LoadingScene* made) {
            return made->init();
        }));
    for (auto _ : state) {
        // Emptying the caches and refilling the list are preparation and stay off the clock. The
        // list is set again each time so that there is a next sheet to load.
        state.PauseTiming();
        dropPage();
        scene->setSheetsToLoad({{kSheet, 0}});
        state.ResumeTiming();
        benchmark::DoNotOptimize(scene->loadNextSheet());
    }
    dropPage();
}
BENCHMARK(BM_LoadNextSheetOfTheMenuPage)->Unit(benchmark::kMillisecond)->Repetitions(5);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv,
                                       kmbench::floorsByPrefix({
                                           {"BM_LoadNextSheetOfTheMenuPage", "BM_Floor_LibpngReadAndDecode"},
                                       }));
}
