// The sound system's start-up (sound engine, groups, every effect read, decoded and uploaded to OpenAL, the
// in-game tracks made ready) over the build's placeholder sounds, against the same work without the engine
// (the floor): every file read, and the effects decoded with stb_vorbis_decode_memory. The tracks are
// streamed: the start-up only reads them, and so does the floor. Sound runs on OpenAL Soft's null device
// and SDL's dummy output.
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

struct StartUpFile {
    std::string path;
    // Effects are decoded at start-up; tracks are only read.
    bool decoded;
};

// Every file the start-up reads: the preloaded effects and the three in-game tracks.
const std::vector<StartUpFile>& startUpFiles() {
    static const std::vector<StartUpFile> files = [] {
        std::vector<StartUpFile> found;
        gannet::gnSetResourceRootPath(KM_BUILD_RESOURCES_PATH);
        kestrelmoor::SoundSystem* system = kestrelmoor::SoundSystem::sharedInstance();
        const std::string folder = std::string(KM_BUILD_RESOURCES_PATH) + "/sounds/";
        for (const auto& entry : system->getSoundTable()) {
            found.push_back({folder + entry.first + ".ogg", true});
        }
        for (int i = 1; i <= 3; ++i) {
            found.push_back({folder + "music_ingame_" + std::to_string(i) + ".ogg", false});
        }
        kestrelmoor::SoundSystem::purgeSharedInstance();
        gannet::GNPoolManager::sharedPoolManager()->finalize();
        return found;
    }();
    return files;
}

std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

static void BM_Floor_ReadAndDecodeEffects(benchmark::State& state) {
    const auto& files = startUpFiles();
    for (auto _ : state) {
        for (const StartUpFile& file : files) {
            const std::vector<unsigned char> bytes = readFile(file.path);
            benchmark::DoNotOptimize(bytes.data());
            if (!file.decoded) {
                continue;
            }
            int channels = 0;
            int rate = 0;
            short* samples = nullptr;
            benchmark::DoNotOptimize(stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()),
                                                              &channels, &rate, &samples));
            std::free(samples);
        }
    }
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_Floor_ReadAndDecodeEffects)->Unit(benchmark::kMillisecond);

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
        return name == "BM_SoundSystemStartUp" ? std::string("BM_Floor_ReadAndDecodeEffects") : std::string();
    });
}
