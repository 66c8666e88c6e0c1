/*
 * Indexes a zip archive's entries by name and extracts single entries into memory. setFilter walks
 * the directory and records each matching entry's position and stated sizes; getFileData looks the
 * name up and jumps to that position without searching the archive again. Both move the one
 * current file of the shared minizip handle, so calls on the same object must not overlap. When
 * the archive could not be opened the handle stays null and nothing is found.
 */
#include "gannet/support/ZipFile.h"

#include "gannet/base/GNAssert.h"
#include "gannet/support/GNLog.h"

#include <minizip/unzip.h>
#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <new>

namespace gannet {

namespace {

const size_t kMaxEntryNameLength = 256;
// Deflate cannot expand data by more than this factor, so a larger stated size is a lying header.
const unsigned long long kDeflateMaxRatio = 1032;

// 0 when the path is not a regular file, which makes getFileData refuse entries that state any
// compressed bytes.
unsigned long long fileSize(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)
               ? static_cast<unsigned long long>(status.st_size)
               : 0;
}

} // namespace

ZipFile::ZipFile(const std::string& zipFile, const std::string& filter)
    : mArchive(unzOpen(zipFile.c_str())), mArchiveSize(fileSize(zipFile)) {
    if (mArchive) {
        setFilter(filter);
    }
}

ZipFile::~ZipFile() {
    if (mArchive) {
        unzClose(static_cast<unzFile>(mArchive));
    }
}

// Replaces the index, so entries whose names do not start with the new filter are no longer found.
// True tells that an archive is open, not that something matched.
bool ZipFile::setFilter(const std::string& filter) {
    if (!mArchive) {
        return false;
    }
    unzFile archive = static_cast<unzFile>(mArchive);
    mEntries.clear();

    char name[kMaxEntryNameLength + 1];
    unz_file_info info;
    int err = unzGoToFirstFile(archive);
    while (err == UNZ_OK) {
        err = unzGetCurrentFileInfo(archive, &info, name, kMaxEntryNameLength, nullptr, 0, nullptr, 0);
        if (err != UNZ_OK) {
            break;
        }
        // minizip cuts a longer name to the buffer, which could then stand for another entry.
        const bool wholeName = info.size_filename <= kMaxEntryNameLength;
        // minizip adds no terminator when the name fills the buffer, hence the spare byte in name.
        name[wholeName ? info.size_filename : kMaxEntryNameLength] = '\0';
        unz_file_pos position;
        if (wholeName && unzGetFilePos(archive, &position) == UNZ_OK &&
            (filter.empty() || std::strncmp(name, filter.c_str(), filter.size()) == 0)) {
            mEntries[name] = EntryInfo{position.pos_in_zip_directory, position.num_of_file,
                                       info.compressed_size, info.uncompressed_size};
        }
        err = unzGoToNextFile(archive);
    }
    return true;
}

bool ZipFile::fileExists(const std::string& fileName) const {
    return mEntries.count(fileName) > 0;
}

unsigned char* ZipFile::getFileData(const std::string& fileName, unsigned long* size) {
    if (size) {
        *size = 0;
    }
    if (!mArchive || fileName.empty()) {
        return nullptr;
    }
    auto found = mEntries.find(fileName);
    if (found == mEntries.end()) {
        return nullptr;
    }
    const EntryInfo& entry = found->second;
    // Checked before allocating, so that a lying header cannot ask for gigabytes.
    if (entry.compressedSize > mArchiveSize ||
        entry.uncompressedSize > (entry.compressedSize + 1ULL) * kDeflateMaxRatio ||
        entry.uncompressedSize > UINT_MAX) {
        // An entry with 10 compressed bytes may state at most (10 + 1) * 1032 = 11352. The
        // UINT_MAX bound keeps the cast for the read from cutting the size.
        gnLogError("gannet: ZipFile: entry %s states more data than the archive holds", fileName.c_str());
        return nullptr;
    }
    unzFile archive = static_cast<unzFile>(mArchive);
    unz_file_pos position;
    position.pos_in_zip_directory = entry.directoryPosition;
    position.num_of_file = entry.entryNumber;
    if (unzGoToFilePos(archive, &position) != UNZ_OK || unzOpenCurrentFile(archive) != UNZ_OK) {
        return nullptr;
    }
    // At least one byte, so an empty entry gives a non-null buffer and stays distinct from a
    // failure. The caller releases it with delete[].
    auto* buffer = new (std::nothrow) unsigned char[entry.uncompressedSize > 0 ? entry.uncompressedSize : 1];
    if (!buffer) {
        // The entry is open by now, so each way out from here has to close it.
        unzCloseCurrentFile(archive);
        return nullptr;
    }
    const int count = unzReadCurrentFile(archive, buffer, static_cast<unsigned>(entry.uncompressedSize));
    // Closing checks the checksum once the whole entry has been read.
    const int closed = unzCloseCurrentFile(archive);
    if (count < 0 || static_cast<unsigned long>(count) != entry.uncompressedSize) {
        gnReportAssert("the file size is wrong");
        delete[] buffer;
        return nullptr;
    }
    if (closed != UNZ_OK) {
        gnLogError("gannet: ZipFile: entry %s fails its checksum", fileName.c_str());
        delete[] buffer;
        return nullptr;
    }
    if (size) {
        *size = entry.uncompressedSize;
    }
    return buffer;
}

} // namespace gannet
