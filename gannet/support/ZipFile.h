#pragma once

// Reader of zip archives that indexes the entries whose names begin with a filter prefix.

#include <map>
#include <string>

namespace gannet {

class ZipFile {
public:
    // Opens the archive and indexes it; the reader is unusable when the archive cannot be opened.
    ZipFile(const std::string& zipFile, const std::string& filter = std::string());
    virtual ~ZipFile();

    ZipFile(const ZipFile&) = delete;
    ZipFile& operator=(const ZipFile&) = delete;

    // Rebuilds the index from the entries beginning with the filter (all for ""); false without an archive.
    // Names longer than 256 bytes are not indexed.
    bool setFilter(const std::string& filter);
    bool fileExists(const std::string& fileName) const;
    // A new buffer (release it with delete[]) with the entry's bytes, or null; *size, when given, receives
    // its length (0 on failure). An entry that reads short, fails its checksum or states more data than
    // the archive can hold gives null and is reported.
    unsigned char* getFileData(const std::string& fileName, unsigned long* size = nullptr);

private:
    struct EntryInfo {
        unsigned long directoryPosition;
        unsigned long entryNumber;
        unsigned long compressedSize;
        unsigned long uncompressedSize;
    };

    void* mArchive;
    unsigned long long mArchiveSize;
    std::map<std::string, EntryInfo> mEntries;
};

} // namespace gannet
