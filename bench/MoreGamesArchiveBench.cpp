// Unpacking a more-games page of 200 files, about 5 MB, with its checks, side by side with minizip's bare
// extraction loop into a folder (the floor); both write the same files. Target: at most 1.3 times the floor.
#include "service/platform/MoreGamesArchive.h"

#include "support/FloorRatio.h"
#include "support/PageArchive.h"
#include "support/SideBySide.h"

#include <benchmark/benchmark.h>
#include <minizip/unzip.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Returns the path of a new, empty folder, or an empty string when it cannot be made.
std::string makeFolder() {
    std::string pattern = (fs::temp_directory_path() / "km-archive-bench-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so pattern must be a writable string and
    // afterwards holds the real path.
    return mkdtemp(&pattern[0]) ? pattern : std::string();
}

// minizip's plain loop: every entry to its path, folders made on the way, nothing checked.
void bareExtract(const std::string& archivePath, const std::string& folder) {
    unzFile archive = unzOpen64(archivePath.c_str());
    // One 64 KB buffer serves every entry, so the floor does not allocate it again for each file.
    std::vector<char> buffer(64 * 1024);
    // The end of the list and an error both give a status other than UNZ_OK and end the loop
    // alike.
    for (int status = unzGoToFirstFile(archive); status == UNZ_OK; status = unzGoToNextFile(archive)) {
        char name[512];
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(archive, &info, name, sizeof(name), nullptr, 0, nullptr, 0);
        const fs::path target = fs::path(folder) / name;
        fs::create_directories(target.parent_path());
        unzOpenCurrentFile(archive);
        FILE* out = std::fopen(target.c_str(), "wb");
        int read = 0;
        // Zero means the end of the entry and a negative value an error; either one stops the
        // copying.
        while ((read = unzReadCurrentFile(archive, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
            std::fwrite(buffer.data(), 1, static_cast<size_t>(read), out);
        }
        std::fclose(out);
        unzCloseCurrentFile(archive);
    }
    unzClose(archive);
}

} // namespace

// The archive is written once, before the timing. Each side then makes its own folder, fills it
// and removes it within its step, so every unpacking starts from an empty folder and both sides
// bear the same folder work.
static void BM_MoreGamesArchiveUnpack(benchmark::State& state) {
    const std::string root = makeFolder();
    const std::string archive = kmbench::writePageArchive(root);
    const std::string engineFolder = root + "/engine";
    const std::string floorFolder = root + "/floor";
    bool unpacked = true;
    kmbench::runSideBySide(
        state, kmbench::kPageFiles,
        [&] {
            fs::create_directory(engineFolder);
            // The flag stays false after one failure, and the short circuit then skips further
            // unpacking.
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
    // The archive and both output folders lie under root, so this one call clears them, also when
    // unpacking failed.
    fs::remove_all(root);
    if (!unpacked) {
        // Reports an error in place of a time, since a failed unpacking would look fast.
        state.SkipWithError("the page did not unpack");
    }
}
BENCHMARK(BM_MoreGamesArchiveUnpack)->Repetitions(5);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv);
}
