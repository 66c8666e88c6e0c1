// The sound system's start-up (sound engine, groups, every effect decoded and uploaded to OpenAL, the
// in-game tracks made ready) over the build's placeholder sounds, against decoding the same files with
// stb_vorbis_decode_memory alone (the floor). Sound runs on OpenAL Soft's null device and SDL's dummy
// output.
#include "gannet/base/GNPoolManager.h"
#include "gannet/platform/GNFileFolders.h"
#include "service/audio/SoundEngine.h"
#include "src/audio/SoundSystem.h"

#include "support/FloorRatio.h"

#include <benchmark/benchmark.h>
#include <stb_vorbis.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Every file the start-up decodes: the preloaded effects and the three in-game tracks.
const std::vector<std::vector<unsigned char>>& startUpFiles() {
    static const std::vector<std::vector<unsigned char>> files = [] {
        std::vector<std::vector<unsigned char>> contents;
        gannet::gnSetResourceRootPath(KM_BUILD_RESOURCES_PATH);
        kestrelmoor::SoundSystem* system = kestrelmoor::SoundSystem::sharedInstance();
        std::vector<std::string> names;
        for (const auto& entry : system->getSoundTable()) {
            names.push_back(entry.first);
        }
        for (int i = 1; i <= 3; ++i) {
            names.push_back("music_ingame_" + std::to_string(i));
        }
        kestrelmoor::SoundSystem::purgeSharedInstance();
        gannet::GNPoolManager::sharedPoolManager()->finalize();
        for (const std::string& name : names) {
            std::ifstream in(std::string(KM_BUILD_RESOURCES_PATH) + "/sounds/" + name + ".ogg",
                             std::ios::binary);
            contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return contents;
    }();
    return files;
}

} // namespace

static void BM_Floor_StbDecodeMemory(benchmark::State& state) {
    const auto& files = startUpFiles();
    for (auto _ : state) {
        for (const std::vector<unsigned char>& file : files) {
            int channels = 0;
            int rate = 0;
            short* samples = nullptr;
            benchmark::DoNotOptimize(stb_vorbis_decode_memory(file.data(), static_cast<int>(file.size()),
                                                              &channels, &rate, &samples));
            std::free(samples);
        }
    }
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_Floor_StbDecodeMemory)->Unit(benchmark::kMillisecond);

static void BM_SoundSystemStartUp(benchmark::State& state) {
    startUpFiles();
    for (auto _ : state) {
        kestrelmoor::SoundSystem* system = kestrelmoor::SoundSystem::sharedInstance();
        benchmark::DoNotOptimize(system);
        state.PauseTiming();
        // The 155 effects and the three in-game tracks.
        const size_t loaded = mvutil::SoundEngine::sharedInstance()->getSoundNames().size();
        kestrelmoor::SoundSystem::purgeSharedInstance();
        gannet::GNPoolManager::sharedPoolManager()->finalize();
        state.ResumeTiming();
        if (loaded != 158) {
            state.SkipWithError(("loaded " + std::to_string(loaded) + " sounds, not 158").c_str());
            break;
        }
    }
}
BENCHMARK(BM_SoundSystemStartUp)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        return name == "BM_SoundSystemStartUp" ? std::string("BM_Floor_StbDecodeMemory") : std::string();
    });
}
