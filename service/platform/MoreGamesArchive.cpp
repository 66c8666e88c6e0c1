/*
 * Walks the zip's directory entry by entry and writes the contents below the given folder. An
 * entry's name and kind are checked before anything of it reaches the disk; its data then streams
 * through one shared buffer while a running total is held against the byte limit. The first
 * failure ends the walk and leaves what was already written to the caller. The archive handle is
 * owned by a smart pointer, so the early returns close it too.
 */
#include "service/platform/MoreGamesArchive.h"

#include <minizip/unzip.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace mvinternal {

namespace {

constexpr uLong kUnixHost = 3;

struct ArchiveCloser {
    void operator()(void* archive) const { unzClose(archive); }
};

bool isLink(const unz_file_info64& info) {
    // The high byte of the version field names the system that made the entry; for Unix the upper
    // 16 bits of the external attributes hold the file mode. A mode of 0xA1FF masked with S_IFMT
    // gives 0xA000, which is S_IFLNK.
    return (info.version >> 8) == kUnixHost && ((info.external_fa >> 16) & S_IFMT) == S_IFLNK;
}

MoreGamesArchive::Result refuse(std::string* why, const std::string& reason) {
    if (why) {
        *why = reason;
    }
    return MoreGamesArchive::Result::Refused;
}

} // namespace

bool MoreGamesArchive::isSafeEntryName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        return false;
    }
    // One trailing slash is dropped, so "img/" is checked as "img"; "img//" leaves "img/", whose
    // last part is empty and is refused.
    const std::string body = name.back() == '/' ? name.substr(0, name.size() - 1) : name;
    size_t start = 0;
    for (;;) {
        const size_t slash = body.find('/', start);
        // For "a/../b" the first pass takes "a" and moves start to 2, the second takes ".." and
        // the name is refused.
        const std::string part = body.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
        start = slash + 1;
    }
}

MoreGamesArchive::Result MoreGamesArchive::unpack(const std::string& archivePath, const std::string& folder,
                                                  const Limits& limits, std::string* why) {
    std::unique_ptr<void, ArchiveCloser> archive(unzOpen64(archivePath.c_str()));
    if (!archive) {
        if (why) {
            *why = "not a zip archive";
        }
        return Result::CannotOpen;
    }
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(archive.get(), &global) != UNZ_OK) {
        return refuse(why, "unreadable directory");
    }
    if (global.number_entry > limits.maxEntries) {
        return refuse(why, "too many entries");
    }
    const std::filesystem::path root(folder);
    uint64_t written = 0;
    uint64_t entries = 0;
    std::vector<char> buffer(64 * 1024);
    for (int status = unzGoToFirstFile(archive.get()); status != UNZ_END_OF_LIST_OF_FILE;
         status = unzGoToNextFile(archive.get())) {
        if (status != UNZ_OK) {
            return refuse(why, "unreadable directory");
        }
        // The count in the directory's header is only a claim, so the entries met are counted as
        // well.
        if (++entries > limits.maxEntries) {
            return refuse(why, "too many entries");
        }
        unz_file_info64 info{};
        char nameBuffer[1024];
        if (unzGetCurrentFileInfo64(archive.get(), &info, nameBuffer, sizeof(nameBuffer), nullptr, 0, nullptr, 0) !=
                UNZ_OK ||
            info.size_filename >= sizeof(nameBuffer)) {
            // A name of 1024 bytes or more would not fit with its closing zero, so it is refused
            // rather than used cut short.
            return refuse(why, "unreadable entry name");
        }
        // Built from the recorded length, so a zero byte inside the name stays in it and
        // isSafeEntryName can see it.
        const std::string name(nameBuffer, info.size_filename);
        if (!isSafeEntryName(name) || isLink(info)) {
            return refuse(why, "entry outside the folder or a link: " + name);
        }
        const std::filesystem::path target = root / name;
        std::error_code error;
        if (name.back() == '/') {
            std::filesystem::create_directories(target, error);
            if (error) {
                return refuse(why, "cannot make " + name);
            }
            continue;
        }
        std::filesystem::create_directories(target.parent_path(), error);
        if (error || unzOpenCurrentFile(archive.get()) != UNZ_OK) {
            return refuse(why, "cannot read " + name);
        }
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        int read = 0;
        while ((read = unzReadCurrentFile(archive.get(), buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
            written += static_cast<uint64_t>(read);
            // Counts the bytes really inflated, over all entries together, and checks before the
            // write, so no more than the limit is written.
            if (written > limits.maxUnpackedBytes) {
                unzCloseCurrentFile(archive.get());
                return refuse(why, "more than the unpacked size allowed");
            }
            out.write(buffer.data(), read);
        }
        // A bad checksum shows in the close.
        if (unzCloseCurrentFile(archive.get()) != UNZ_OK || read < 0 || !out.flush()) {
            // A target that could not be opened ends here too, since flushing a failed stream
            // leaves it failed.
            return refuse(why, "broken or unwritable entry " + name);
        }
    }
    return Result::Unpacked;
}

} // namespace mvinternal
