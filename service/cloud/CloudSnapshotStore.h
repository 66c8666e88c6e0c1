#pragma once

// Where cloud snapshots are kept for the store backend: a local folder that several data folders share,
// or the same layout on a WebDAV server. One entry per snapshot, named by the lower-case hex of the
// snapshot's name, holding "snapshot" (a version, both values, the description and the data), optionally
// "cover.png", and the save a data folder made from an older version than the entry held, as
// "conflict-<data folder id>". The store is outside input: what does not read back as the entry its name
// promises is skipped. Called from one worker thread at a time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mvinternal {

struct CloudFolderSnapshot {
    std::string name;
    std::string description;
    int64_t saveValue = 0;
    int64_t secondValue = 0;
    uint64_t version = 0;
    std::vector<unsigned char> data;
};

class CloudSnapshotStore {
public:
    static constexpr size_t kMaxNameBytes = 120;
    static constexpr size_t kMaxDataBytes = 16u << 20;
    static constexpr size_t kMaxDescriptionBytes = 4096;
    static constexpr size_t kMaxCoverBytes = 1u << 20;

    enum class Outcome { kDone, kMissing, kConflict, kFailed };

    virtual ~CloudSnapshotStore() = default;

    // Main thread: whether requests can be tried at all.
    virtual bool isUsable() const = 0;
    // Every readable entry without its data, in name order; false when the store cannot be read.
    virtual bool list(std::vector<CloudFolderSnapshot>& snapshots) = 0;
    // The entry with its data. A missing one is made first, empty at version 1, when create is set
    // (created then says so). With a kept conflict of this data folder, conflict receives it.
    virtual Outcome open(const std::string& name, bool create, CloudFolderSnapshot& snapshot, bool& created,
                         CloudFolderSnapshot* conflict, std::string& conflictId) = 0;
    // Writes the next version when the entry holds no newer one than baseVersion (0: none seen); else keeps
    // the save beside it as this data folder's conflict and answers kConflict. Version receives the new one.
    // The data are written from where they are (a large save is not copied on the way).
    virtual Outcome save(const std::string& name, const std::string& description, int64_t saveValue,
                         const std::vector<unsigned char>& data, uint64_t baseVersion, uint64_t& version) = 0;
    // Writes the chosen version over the entry and drops the kept conflict, when the identifier is the
    // kept conflict's.
    virtual Outcome resolve(const std::string& name, const std::string& conflictId, const std::string& description,
                            int64_t saveValue, std::vector<unsigned char> data, CloudFolderSnapshot& written) = 0;
    virtual Outcome remove(const std::string& name) = 0;
    // The entry's "cover.png" when it is small enough.
    virtual bool cover(const std::string& name, std::vector<unsigned char>& bytes) = 0;

    static std::string entryName(const std::string& name);
    // False for a text that is not the entry name of a snapshot name.
    static bool snapshotName(const std::string& entryName, std::string& name);
    // The bytes of an entry's "snapshot" file, and back; parse refuses anything out of bounds. Without the
    // data the bytes may be the file's start, up to kHeaderBytes, with the file's size given.
    static std::string encode(const CloudFolderSnapshot& snapshot);
    // The snapshot's fields with other data; and their header alone, after which the data follow.
    static std::string encode(const CloudFolderSnapshot& snapshot, const std::vector<unsigned char>& data);
    static std::string encodeHeader(const CloudFolderSnapshot& snapshot, size_t dataSize);
    static constexpr uint64_t kWholeFile = UINT64_MAX;
    static constexpr size_t kHeaderBytes = kMaxDescriptionBytes + 512;
    static bool parse(const std::string& bytes, const std::string& expectedName, bool withData,
                      CloudFolderSnapshot& snapshot, uint64_t fileSize = kWholeFile);
    // Names and texts a store takes.
    static bool acceptable(const std::string& name, const std::string& description = {},
                           size_t dataSize = 0);

protected:
    // The data folder id names this data folder's kept conflicts.
    explicit CloudSnapshotStore(std::string dataFolderId) : mDataFolderId(std::move(dataFolderId)) {}

    std::string conflictFile() const { return "conflict-" + mDataFolderId; }
    std::string conflictIdOf(uint64_t version) const { return mDataFolderId + "-" + std::to_string(version); }
    // The readable snapshots, without their data, of the entry names that are one, in name order.
    template <class ReadHeader>
    static void collectSnapshots(const std::vector<std::string>& entryNames, std::vector<CloudFolderSnapshot>& snapshots,
                                 ReadHeader readHeader) {
        snapshots.clear();
        for (const std::string& name : snapshotNames(entryNames)) {
            CloudFolderSnapshot snapshot;
            if (readHeader(name, snapshot)) {
                snapshots.push_back(std::move(snapshot));
            }
        }
    }
    // The snapshot names of the entry names that are one, sorted.
    static std::vector<std::string> snapshotNames(const std::vector<std::string>& entryNames);
    // A version to write; its version number and second value are the writer's to set.
    static CloudFolderSnapshot made(const std::string& name, const std::string& description, int64_t saveValue,
                                    std::vector<unsigned char> data);

    static constexpr const char* kSnapshotFile = "snapshot";
    static constexpr const char* kCoverFile = "cover.png";

private:
    std::string mDataFolderId;
};

} // namespace mvinternal
