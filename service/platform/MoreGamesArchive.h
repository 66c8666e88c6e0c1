#pragma once

// Unpacks the more-games archive (a zip file) into a folder, refusing what could reach outside it or
// swamp the disk: absolute names, ".." parts, links, more entries or bytes than the limits. Nothing is
// kept from a refused or broken archive: the caller unpacks into a fresh folder and drops it on failure.
// Any thread.

#include <cstdint>
#include <string>

namespace mvinternal {

class MoreGamesArchive {
public:
    struct Limits {
        uint64_t maxEntries = 1000;
        uint64_t maxUnpackedBytes = 64u * 1024u * 1024u;
    };
    enum class Result { Unpacked, CannotOpen, Refused };

    // The folder must exist; entries are written below it, folders made as needed. On a refusal part of
    // the entries may have been written: the caller removes the folder. why, when given, says what broke.
    static Result unpack(const std::string& archivePath, const std::string& folder, const Limits& limits,
                         std::string* why = nullptr);
    // Relative, without "." or ".." parts, back-slashes or empty parts (a trailing "/" marks a folder).
    static bool isSafeEntryName(const std::string& name);
};

} // namespace mvinternal
