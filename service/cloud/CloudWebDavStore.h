#pragma once

// Cloud snapshots on a WebDAV server, in the layout of CloudSnapshotStore: each entry a collection of
// files. A new version replaces "snapshot" only while its ETag is the one just read (If-Match), and a new
// entry only while there is none (If-None-Match: *), so two data folders saving at once never both win.
// One worker thread at a time; every request blocks.

#include "service/cloud/CloudSnapshotStore.h"
#include "service/net/WebDavClient.h"

#include <string>
#include <vector>

namespace mvinternal {

class CloudWebDavStore : public CloudSnapshotStore {
public:
    // The data folder id names this data folder's kept conflicts.
    CloudWebDavStore(WebDavSettings settings, std::string dataFolderId);

    // The address is one the client may use; the server is only asked by the requests.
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
    std::string path(const std::string& name, const std::string& file) const {
        return entryName(name) + "/" + file;
    }
    // The file read and parsed; etag receives its tag.
    Outcome read(const std::string& name, const std::string& file, bool withData, CloudFolderSnapshot& snapshot,
                 std::string* etag = nullptr);
    // The snapshot written as the next version over the tag read (none: the entry must not exist yet).
    Outcome replace(const CloudFolderSnapshot& snapshot, const std::vector<unsigned char>& data, const std::string& etag);
    // The snapshot as the entry's next version (versionWhenMissing + 1 for a new entry), tried again on a
    // fresh read while another writer wins; when the entry holds a newer version than the base, written as
    // this data folder's conflict instead.
    Outcome writeNextVersion(CloudFolderSnapshot& written, const std::vector<unsigned char>& data,
                             const uint64_t* baseVersion, uint64_t versionWhenMissing);

    WebDavSettings mSettings;
    WebDavClient mClient;
};

} // namespace mvinternal
