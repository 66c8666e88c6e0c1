#pragma once

// Cloud snapshots in a local folder that several data folders share (the layout is CloudSnapshotStore's):
// every change of an entry happens under the flock of its "lock" file and is written atomically; entry
// files are opened without following links. One worker thread at a time.

#include "service/cloud/CloudSnapshotStore.h"

#include <string>
#include <vector>

namespace mvinternal {

class CloudFolderStore : public CloudSnapshotStore {
public:
    // The data folder id names this data folder's kept conflicts.
    CloudFolderStore(std::string folder, std::string dataFolderId);

    bool isUsable() const override;
    bool list(std::vector<CloudFolderSnapshot>& snapshots) override;
    Outcome open(const std::string& name, bool create, CloudFolderSnapshot& snapshot, bool& created,
                 CloudFolderSnapshot* conflict, std::string& conflictId) override;
    Outcome save(const std::string& name, const std::string& description, int64_t saveValue,
                 const std::vector<unsigned char>& data, uint64_t baseVersion, uint64_t& version) override;
    Outcome resolve(const std::string& name, const std::string& conflictId, const std::string& description,
                    int64_t saveValue, std::vector<unsigned char> data, CloudFolderSnapshot& written) override;
    Outcome remove(const std::string& name) override;
    bool cover(const std::string& name, std::vector<unsigned char>& bytes) override;

private:
    std::string entryPath(const std::string& name) const { return mFolder + "/" + entryName(name); }
    Outcome readEntry(const std::string& name, const std::string& file, bool withData,
                      CloudFolderSnapshot& snapshot) const;
    // The snapshot's fields with the data given.
    bool writeEntry(const std::string& name, const std::string& file, const CloudFolderSnapshot& snapshot,
                    const std::vector<unsigned char>& data) const;
    // Under the entry's lock: the snapshot with the data as the entry's next version (versionWhenMissing + 1
    // for a new entry), or, when the entry holds a newer version than the base, as this data folder's conflict.
    Outcome writeNextVersion(CloudFolderSnapshot& written, const std::vector<unsigned char>& data,
                             const uint64_t* baseVersion, uint64_t versionWhenMissing);

    std::string mFolder;
};

} // namespace mvinternal
