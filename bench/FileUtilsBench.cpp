// Cached fullPathForFilename lookups against plain hash-map lookups of the same names (the floor), run
// side by side.
#include "gannet/platform/GNFileFolders.h"
#include "gannet/support/GNFileUtils.h"

#include "support/FloorRatio.h"
#include "support/SideBySide.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

using namespace gannet;

namespace {

constexpr int kNames = 1000;

std::vector<std::string> makeNames() {
    std::vector<std::string> names;
    for (int i = 0; i < kNames; ++i) {
        names.push_back("sprites/frame_" + std::to_string(i) + ".png");
    }
    return names;
}

// A resource folder holding every name, so that every lookup is found and cached.
class ResourceFolder {
public:
    ResourceFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "km-bench-XXXXXX").string();
        mPath = mkdtemp(&pattern[0]) ? pattern : std::string();
        std::filesystem::create_directories(mPath + "/sprites");
        for (const std::string& name : makeNames()) {
            std::ofstream(mPath + "/" + name) << "x";
        }
        gnSetResourceRootPath(mPath);
        GNFileUtils::purgeFileUtils();
    }
    ~ResourceFolder() {
        GNFileUtils::purgeFileUtils();
        gnSetResourceRootPath("");
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }

private:
    std::string mPath;
};

} // namespace

// Side by side with a plain unordered_map<string, string> holding the same full paths; both must give the
// same path for every name.
static void BM_FullPathForFilenameCached(benchmark::State& state) {
    ResourceFolder folder;
    const auto names = makeNames();
    GNFileUtils* files = GNFileUtils::sharedFileUtils();
    std::unordered_map<std::string, std::string> paths;
    for (const auto& name : names) {
        paths[name] = files->fullPathForFilename(name.c_str());
    }
    const auto count = static_cast<size_t>(state.range(0));
    bool same = true;
    size_t engineAt = 0;
    size_t floorAt = 0;
    std::string enginePath;
    std::string floorPath;
    kmbench::runSideBySide(
        state, state.range(0),
        [&] {
            for (size_t i = 0; i < count; ++i) {
                enginePath = files->fullPathForFilename(names[engineAt++ % names.size()].c_str());
                benchmark::DoNotOptimize(enginePath);
            }
        },
        [&] {
            for (size_t i = 0; i < count; ++i) {
                floorPath = paths.find(names[floorAt++ % names.size()])->second;
                benchmark::DoNotOptimize(floorPath);
            }
            same = same && floorPath == enginePath;
        });
    if (!same) {
        state.SkipWithError("a path differs from the floor's");
    }
}
BENCHMARK(BM_FullPathForFilenameCached)->Arg(1000)->Arg(10000)->Repetitions(5);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv);
}
