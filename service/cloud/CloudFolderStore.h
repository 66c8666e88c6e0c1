#pragma once

// Cloud snapshots kept in a local folder that several data folders share: one entry folder per snapshot,
// named by the lower-case hex of the snapshot's name, holding "snapshot" (a version, both values, the
// description and the data), optionally "cover.png", and the save a data folder made from an older
// version than the entry held, as "conflict-<data folder id>". Every change of an entry happens under
// the flock of its "lock" file and is written atomically. The folder is outside input: what does not
// read back as the entry its name promises is skipped. One worker thread at a time.

#include <cstdint>
#include <string>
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

class CloudFolderStore {
public:
    static constexpr size_t kMaxNameBytes = 120;
    static constexpr size_t kMaxDataBytes = 16u << 20;
    static constexpr size_t kMaxDescriptionBytes = 4096;
    static constexpr size_t kMaxCoverBytes = 1u << 20;

    enum class Outcome { kDone, kMissing, kConflict, kFailed };

    // The data folder id names this data folder's kept conflicts.
    CloudFolderStore(std::string folder, std::string dataFolderId);

    bool isUsable() const;
    // Every readable entry without its data, in name order; false when the folder cannot be read.
    bool list(std::vector<CloudFolderSnapshot>& snapshots) const;
    // The entry with its data. A missing one is made first, empty at version 1, when create is set
    // (created then says so). With a kept conflict of this data folder, conflict receives it.
    Outcome open(const std::string& name, bool create, CloudFolderSnapshot& snapshot, bool& created,
                 CloudFolderSnapshot* conflict, std::string& conflictId);
    // Writes the next version when the entry holds no newer one than baseVersion (0: none seen); else keeps
    // the save beside it as this data folder's conflict and answers kConflict. Version receives the new one.
    Outcome save(const std::string& name, const std::string& description, int64_t saveValue,
                 const std::vector<unsigned char>& data, uint64_t baseVersion, uint64_t& version);
    // Writes the chosen version over the entry and drops the kept conflict, when the identifier is the
    // kept conflict's.
    Outcome resolve(const std::string& name, const std::string& conflictId, const std::string& description,
                    int64_t saveValue, const std::vector<unsigned char>& data, CloudFolderSnapshot& written);
    Outcome remove(const std::string& name);
    // The entry's "cover.png" when it is small enough.
    bool cover(const std::string& name, std::vector<unsigned char>& bytes) const;

    static std::string entryName(const std::string& name);
    // False for a text that is not the entry name of a snapshot name.
    static bool snapshotName(const std::string& entryName, std::string& name);
    // The bytes of an entry's "snapshot" file, and back; parse refuses anything out of bounds.
    static std::string encode(const CloudFolderSnapshot& snapshot);
    static bool parse(const std::string& bytes, const std::string& expectedName, bool withData,
                      CloudFolderSnapshot& snapshot);

private:
    std::string entryPath(const std::string& name) const { return mFolder + "/" + entryName(name); }
    std::string conflictFile() const { return "conflict-" + mDataFolderId; }
    Outcome readEntry(const std::string& name, const std::string& file, bool withData,
                      CloudFolderSnapshot& snapshot) const;
    bool writeEntry(const std::string& name, const std::string& file, const CloudFolderSnapshot& snapshot) const;
    std::string conflictIdOf(uint64_t version) const { return mDataFolderId + "-" + std::to_string(version); }

    std::string mFolder;
    std::string mDataFolderId;
};

} // namespace mvinternal
