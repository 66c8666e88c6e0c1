#pragma once

// A more-games page archive for the benchmarks: 200 files of 25 KiB in ten folders, about 5 MB, of
// text-like bytes that deflate about as a page's files do, written with minizip.

#include <minizip/zip.h>

#include <random>
#include <string>
#include <vector>

namespace kmbench {

constexpr int kPageFiles = 200;
constexpr size_t kPageFileBytes = 25 * 1024;

// The archive's path, "page.zip" in the folder.
inline std::string writePageArchive(const std::string& folder) {
    const std::string path = folder + "/page.zip";
    zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    std::mt19937 generator(5);
    std::vector<char> data(kPageFileBytes);
    for (int file = 0; file < kPageFiles; ++file) {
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

} // namespace kmbench
