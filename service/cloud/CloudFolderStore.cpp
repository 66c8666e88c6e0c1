/*
 * Keeps each snapshot as a folder under one shared root, while the base class encodes and parses
 * the files inside it. The calls that open, save, resolve or remove check the name, then hold an
 * EntryLock while they read and write, so the version they read is still the current one when they
 * write the next. Both save and resolve end in writeNextVersion, which chooses between a new
 * version and a kept conflict. Listing and reading a cover take no lock.
 */
#include "service/cloud/CloudFolderStore.h"

#include "gannet/support/GNFilePieces.h"

#include <cerrno>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace mvinternal {

namespace {


// The regular file's first readLimit bytes (all of it by default), never through a link; false for
// anything else or for a file over the limit. fileSize, when given, receives the whole file's size.
bool readFile(const std::string& path, size_t limit, std::string& bytes, uint64_t* fileSize = nullptr,
              size_t readLimit = SIZE_MAX) {
    // O_NOFOLLOW fails the open when the file itself is a link, and O_NONBLOCK keeps it from
    // hanging on a FIFO without a writer. The checks then use the descriptor, so they apply to the
    // very file that is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat status {};
    // The limit is held against the whole file even when only its start is wanted, and it is
    // checked before the resize allocates anything.
    bool good = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && static_cast<uint64_t>(status.st_size) <= limit;
    bytes.clear();
    if (good) {
        if (fileSize) {
            *fileSize = static_cast<uint64_t>(status.st_size);
        }
        // Without data, a 10000-byte file yields its first 4608 bytes (kHeaderBytes); a shorter
        // file is read whole.
        bytes.resize(std::min(static_cast<size_t>(status.st_size), readLimit));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(fd, &bytes[done], bytes.size() - done);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            // Zero here means the file ended before the size fstat gave; the short count then
            // makes the result false.
            if (got <= 0) {
                break;
            }
            done += static_cast<size_t>(got);
        }
        good = done == bytes.size();
    }
    ::close(fd);
    return good;
}

// Missing, or something other than a regular file, which no entry reads back from.
bool fileMissing(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        // Only ENOENT counts as missing. After another error, such as a denied permission,
        // readEntry answers kFailed, so open does not create a fresh entry over one it merely
        // could not read.
        return errno == ENOENT;
    }
    return !S_ISREG(status.st_mode);
}

// The entry's folder, made when missing; false when something other than a folder stands there.
bool prepareEntryFolder(const std::string& path) {
    // EEXIST is no failure, since another process may have made the folder first. The lstat below
    // decides what stands there and refuses a link, even one to a folder.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Holds the entry's lock file locked while it lives.
class EntryLock {
public:
    // A failure shows only in held(), which callers must ask before they touch the entry's files.
    explicit EntryLock(const std::string& entryPath) {
        if (!prepareEntryFolder(entryPath)) {
            return;
        }
        mFd = ::open((entryPath + "/lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Waits until another holder lets go. The lock belongs to this open file, so a second
        // EntryLock on the same entry within one call would wait for ever.
        if (mFd >= 0 && ::flock(mFd, LOCK_EX) != 0) {
            ::close(mFd);
            mFd = -1;
        }
    }
    // Closing the descriptor gives up the lock; the lock file stays, so that later callers lock
    // the same file.
    ~EntryLock() {
        if (mFd >= 0) {
            ::close(mFd);
        }
    }
    // A copy would close the same descriptor twice and end the lock early.
    EntryLock(const EntryLock&) = delete;
    EntryLock& operator=(const EntryLock&) = delete;
    bool held() const { return mFd >= 0; }

private:
    int mFd = -1;
};

} // namespace

CloudFolderStore::CloudFolderStore(std::string folder, std::string dataFolderId)
    : CloudSnapshotStore(std::move(dataFolderId)), mFolder(std::move(folder)) {}

bool CloudFolderStore::isUsable() const {
    struct stat status {};
    // Unlike the entries inside it, the root may be a link to a folder, because stat follows
    // links.
    return ::stat(mFolder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           ::access(mFolder.c_str(), R_OK | W_OK | X_OK) == 0;
}

// A file that exists but does not parse is kFailed, not kMissing. Thanks to this, open and
// writeNextVersion leave a damaged snapshot file alone instead of starting again at version 1.
CloudFolderStore::Outcome CloudFolderStore::readEntry(const std::string& name, const std::string& file,
                                                      bool withData, CloudFolderSnapshot& snapshot) const {
    const std::string path = entryPath(name) + "/" + file;
    std::string bytes;
    uint64_t fileSize = 0;
    // Without the data only the header and the description are read.
    if (!readFile(path, kMaxDataBytes + kHeaderBytes, bytes, &fileSize, withData ? SIZE_MAX : kHeaderBytes)) {
        return fileMissing(path) ? Outcome::kMissing : Outcome::kFailed;
    }
    return parse(bytes, name, withData, snapshot, fileSize) ? Outcome::kDone : Outcome::kFailed;
}

bool CloudFolderStore::writeEntry(const std::string& name, const std::string& file, const CloudFolderSnapshot& snapshot,
                                  const std::vector<unsigned char>& data) const {
    const std::string path = entryPath(name) + "/" + file;
    struct stat status {};
    // The atomic write would follow a link out of the folder.
    if (::lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && ::unlink(path.c_str()) != 0) {
        return false;
    }
    // The size comes from the data argument, because save passes a snapshot whose own data are
    // empty.
    const std::string header = encodeHeader(snapshot, data.size());
    return gannet::gnWriteFileAtomically(path, {{header.data(), header.size()}, {data.data(), data.size()}});
}

bool CloudFolderStore::list(std::vector<CloudFolderSnapshot>& snapshots) {
    DIR* folder = ::opendir(mFolder.c_str());
    if (!folder) {
        return false;
    }
    std::vector<std::string> entries;
    while (dirent* entry = ::readdir(folder)) {
        // "." and ".." and other names that are not lower-case hex drop out later, in
        // snapshotNames.
        entries.emplace_back(entry->d_name);
    }
    ::closedir(folder);
    collectSnapshots(entries, snapshots, [this](const std::string& name, CloudFolderSnapshot& snapshot) {
        return readEntry(name, kSnapshotFile, false, snapshot) == Outcome::kDone;
    });
    return true;
}

CloudFolderStore::Outcome CloudFolderStore::open(const std::string& name, bool create, CloudFolderSnapshot& snapshot,
                                                 bool& created, CloudFolderSnapshot* conflict,
                                                 std::string& conflictId) {
    created = false;
    conflictId.clear();
    if (!acceptable(name)) {
        return Outcome::kFailed;
    }
    // Asked before locking, because the lock would make the entry's folder, and opening an unknown
    // name should leave nothing behind.
    if (!create && fileMissing(entryPath(name) + "/" + kSnapshotFile)) {
        return Outcome::kMissing;
    }
    EntryLock lock(entryPath(name));
    if (!lock.held()) {
        return Outcome::kFailed;
    }
    Outcome outcome = readEntry(name, kSnapshotFile, true, snapshot);
    // Decided by the read under the lock: if another process made the entry during the wait, the
    // read succeeds and created stays false.
    if (outcome == Outcome::kMissing && create) {
        snapshot = CloudFolderSnapshot();
        snapshot.name = name;
        snapshot.version = 1;
        if (!writeEntry(name, kSnapshotFile, snapshot, snapshot.data)) {
            return Outcome::kFailed;
        }
        created = true;
        return Outcome::kDone;
    }
    if (outcome != Outcome::kDone) {
        return outcome;
    }
    CloudFolderSnapshot kept;
    // Here snapshot keeps the entry's version and conflict gets the kept one. A conflict file that
    // cannot be read is passed over, and the open still succeeds.
    if (conflict && readEntry(name, conflictFile(), true, kept) == Outcome::kDone) {
        *conflict = std::move(kept);
        conflictId = conflictIdOf(conflict->version);
        return Outcome::kConflict;
    }
    return Outcome::kDone;
}

CloudFolderStore::Outcome CloudFolderStore::save(const std::string& name, const std::string& description,
                                                 int64_t saveValue, const std::vector<unsigned char>& data,
                                                 uint64_t baseVersion, uint64_t& version) {
    if (!acceptable(name, description, data.size())) {
        return Outcome::kFailed;
    }
    EntryLock lock(entryPath(name));
    CloudFolderSnapshot written = made(name, description, saveValue, {});
    const Outcome outcome = lock.held() ? writeNextVersion(written, data, &baseVersion, 0) : Outcome::kFailed;
    // Set whatever the outcome: after kConflict it is the version the entry already holds, and
    // without the lock it is 0. Only with kDone is it a newly written version.
    version = written.version;
    return outcome;
}

CloudFolderStore::Outcome CloudFolderStore::resolve(const std::string& name, const std::string& conflictId,
                                                    const std::string& description, int64_t saveValue,
                                                    std::vector<unsigned char> data,
                                                    CloudFolderSnapshot& written) {
    if (!acceptable(name, description, data.size())) {
        return Outcome::kFailed;
    }
    EntryLock lock(entryPath(name));
    if (!lock.held()) {
        return Outcome::kFailed;
    }
    CloudFolderSnapshot kept;
    // The header is enough, as only the version is needed. If a later save has replaced the kept
    // conflict against a newer version, the identifier no longer matches and nothing is written.
    if (readEntry(name, conflictFile(), false, kept) != Outcome::kDone || conflictIdOf(kept.version) != conflictId) {
        return Outcome::kMissing;
    }
    written = made(name, description, saveValue, std::move(data));
    // The null base skips the conflict check, so the choice wins over whatever the entry holds
    // now. With a conflict kept at 7, an entry now at 9 becomes 10, and an entry that is gone
    // comes back as 8.
    const Outcome outcome = writeNextVersion(written, written.data, nullptr, kept.version);
    // Dropped only after the write succeeded, so a failed resolve can be tried again.
    if (outcome == Outcome::kDone) {
        ::unlink((entryPath(name) + "/" + conflictFile()).c_str());
    }
    return outcome;
}

CloudFolderStore::Outcome CloudFolderStore::writeNextVersion(CloudFolderSnapshot& written,
                                                             const std::vector<unsigned char>& data,
                                                             const uint64_t* baseVersion, uint64_t versionWhenMissing) {
    CloudFolderSnapshot current;
    const Outcome outcome = readEntry(written.name, kSnapshotFile, false, current);
    if (outcome == Outcome::kFailed) {
        return outcome;
    }
    const bool exists = outcome == Outcome::kDone;
    // Callers have no second value to give, so the entry's own is carried over; a new entry gets
    // 0.
    written.secondValue = current.secondValue;
    // With base 3 and the entry at 5, the save goes to the conflict file and the entry stays as it
    // is. With base 5 it becomes version 6.
    if (exists && baseVersion && current.version > *baseVersion) {
        // Kept against the version it lost to, which names the conflict.
        written.version = current.version;
        return writeEntry(written.name, conflictFile(), written, data) ? Outcome::kConflict : Outcome::kFailed;
    }
    written.version = (exists ? current.version : versionWhenMissing) + 1;
    return writeEntry(written.name, kSnapshotFile, written, data) ? Outcome::kDone : Outcome::kFailed;
}

CloudFolderStore::Outcome CloudFolderStore::remove(const std::string& name) {
    if (!acceptable(name) || fileMissing(entryPath(name) + "/" + kSnapshotFile)) {
        return Outcome::kMissing;
    }
    EntryLock lock(entryPath(name));
    if (!lock.held()) {
        return Outcome::kFailed;
    }
    const std::string entry = entryPath(name);
    // The snapshot file goes first, since it is what makes the entry exist. The folder and its
    // lock file stay, because another process may be waiting on that very file.
    if (::unlink((entry + "/" + kSnapshotFile).c_str()) != 0) {
        return errno == ENOENT ? Outcome::kMissing : Outcome::kFailed;
    }
    ::unlink((entry + "/" + kCoverFile).c_str());
    ::unlink((entry + "/" + conflictFile()).c_str());
    return Outcome::kDone;
}

bool CloudFolderStore::cover(const std::string& name, std::vector<unsigned char>& bytes) {
    std::string file;
    // The limit is one byte below kMaxCoverBytes, so a cover of exactly 1 MiB is refused; an empty
    // file counts as no cover.
    if (!acceptable(name) ||
        !readFile(entryPath(name) + "/" + kCoverFile, kMaxCoverBytes - 1, file) || file.empty()) {
        return false;
    }
    bytes.assign(file.begin(), file.end());
    return true;
}

} // namespace mvinternal
