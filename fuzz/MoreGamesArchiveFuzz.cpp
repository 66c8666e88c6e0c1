// The more-games archive from the content server, unpacked into a fresh folder: whatever the bytes,
// nothing appears outside the folder, no link is made and the caps on entries and bytes hold.
#include "service/platform/MoreGamesArchive.h"

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string pattern = (fs::temp_directory_path() / "km-archive-fuzz-XXXXXX").string();
    if (!mkdtemp(&pattern[0])) {
        return 0;
    }
    const fs::path root(pattern);
    const fs::path archive = root / "page.zip";
    const fs::path folder = root / "out";
    std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    fs::create_directory(folder);
    const mvinternal::MoreGamesArchive::Limits limits;
    mvinternal::MoreGamesArchive::unpack(archive.string(), folder.string(), limits);

    uint64_t entries = 0;
    uint64_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        ++entries;
        if (entry.is_symlink()) {
            std::abort();
        }
        if (entry.is_regular_file()) {
            bytes += entry.file_size();
        }
    }
    size_t beside = 0;
    for (const auto& entry : fs::directory_iterator(root)) {
        (void)entry;
        ++beside;
    }
    fs::remove_all(root);
    // Folders made for the entries' paths count too, at most a few per entry name.
    if (beside != 2 || bytes > limits.maxUnpackedBytes || entries > limits.maxEntries * 64) {
        std::abort();
    }
    return 0;
}
