// A cached fullPathForFilename against a plain hash-map lookup of the same names (the floor); prints the
// ratio at the end.
#include "gannet/platform/GNFileFolders.h"
#include "gannet/support/GNFileUtils.h"

#include "support/FloorRatio.h"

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

static void BM_Floor_UnorderedMapFind(benchmark::State& state) {
    const auto names = makeNames();
    std::unordered_map<std::string, std::string> paths;
    for (const auto& name : names) {
        paths[name] = "/usr/share/kestrelmoor/resources/" + name;
    }
    size_t i = 0;
    for (auto _ : state) {
        std::string path = paths.find(names[i++ % names.size()])->second;
        benchmark::DoNotOptimize(path);
    }
}
BENCHMARK(BM_Floor_UnorderedMapFind);

static void BM_FullPathForFilenameCached(benchmark::State& state) {
    ResourceFolder folder;
    const auto names = makeNames();
    GNFileUtils* files = GNFileUtils::sharedFileUtils();
    for (const auto& name : names) {
        files->fullPathForFilename(name.c_str());
    }
    size_t i = 0;
    for (auto _ : state) {
        std::string path = files->fullPathForFilename(names[i++ % names.size()].c_str());
        benchmark::DoNotOptimize(path);
    }
}
BENCHMARK(BM_FullPathForFilenameCached);

// Prints as usual and keeps each benchmark's time per iteration for the ratio.
int main(int argc, char** argv) {
    // The floor: a plain unordered_map<string, string> find.
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        return name == "BM_FullPathForFilenameCached" ? std::string("BM_Floor_UnorderedMapFind")
                                                      : std::string();
    });
}
