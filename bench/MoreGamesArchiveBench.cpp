// Unpacking a more-games page of 200 files, about 5 MB, with its checks, side by side with minizip's bare
// extraction loop into a folder (the floor); both write the same files. Target: at most 1.3 times the floor.
#include "service/platform/MoreGamesArchive.h"

#include "support/FloorRatio.h"
#include "support/SideBySide.h"

#include <benchmark/benchmark.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 200;
constexpr size_t kFileBytes = 25 * 1024;

std::string makeFolder() {
    std::string pattern = (fs::temp_directory_path() / "km-archive-bench-XXXXXX").string();
    return mkdtemp(&pattern[0]) ? pattern : std::string();
}

// Text-like bytes that deflate about as a page's files do.
std::string writeArchive(const std::string& folder) {
    const std::string path = folder + "/page.zip";
    zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    std::mt19937 generator(5);
    std::vector<char> data(kFileBytes);
    for (int file = 0; file < kFiles; ++file) {
        for (char& byte : data) {
            byte = static_cast<char>('a' + generator() % 16);
        }
        const std::string name = "img/" + std::to_string(file / 20) + "/f" + std::to_string(file) + ".html";
        zip_fileinfo info{};
        zipOpenNewFileInZip64(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0);
        zipWriteInFileInZip(archive, data.data(), static_cast<unsigned>(data.size()));
        zipCloseFileInZip(archive);
    }
    zipClose(archive, nullptr);
    return path;
}

// minizip's plain loop: every entry to its path, folders made on the way, nothing checked.
void bareExtract(const std::string& archivePath, const std::string& folder) {
    unzFile archive = unzOpen64(archivePath.c_str());
    std::vector<char> buffer(64 * 1024);
    for (int status = unzGoToFirstFile(archive); status == UNZ_OK; status = unzGoToNextFile(archive)) {
        char name[512];
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(archive, &info, name, sizeof(name), nullptr, 0, nullptr, 0);
        const fs::path target = fs::path(folder) / name;
        fs::create_directories(target.parent_path());
        unzOpenCurrentFile(archive);
        FILE* out = std::fopen(target.c_str(), "wb");
        int read = 0;
        while ((read = unzReadCurrentFile(archive, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
            std::fwrite(buffer.data(), 1, static_cast<size_t>(read), out);
        }
        std::fclose(out);
        unzCloseCurrentFile(archive);
    }
    unzClose(archive);
}

} // namespace

static void BM_MoreGamesArchiveUnpack(benchmark::State& state) {
    const std::string root = makeFolder();
    const std::string archive = writeArchive(root);
    const std::string engineFolder = root + "/engine";
    const std::string floorFolder = root + "/floor";
    bool unpacked = true;
    kmbench::runSideBySide(
        state, kFiles,
        [&] {
            fs::create_directory(engineFolder);
            unpacked = unpacked && mvinternal::MoreGamesArchive::unpack(archive, engineFolder,
                                                                      mvinternal::MoreGamesArchive::Limits()) ==
                                       mvinternal::MoreGamesArchive::Result::Unpacked;
            fs::remove_all(engineFolder);
        },
        [&] {
            fs::create_directory(floorFolder);
            bareExtract(archive, floorFolder);
            fs::remove_all(floorFolder);
        },
        kmbench::StepClock::Wall);
    fs::remove_all(root);
    if (!unpacked) {
        state.SkipWithError("the page did not unpack");
    }
}
BENCHMARK(BM_MoreGamesArchiveUnpack)->Repetitions(5);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv);
}
