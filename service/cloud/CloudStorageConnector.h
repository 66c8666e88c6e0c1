#pragma once

// What a cloud-storage module does for the manager, and the snapshots the module's backend has described,
// by name. A backend answers later through native messages, never inside the request. Main thread only.

#include "service/framework/AbstractBackendConnector.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mvutil {
class CloudStorageManager;
class CloudStorageSnapshot;
} // namespace mvutil

namespace mvinternal {

class CloudStorageConnector : public AbstractBackendConnector<mvutil::CloudStorageManager> {
public:
    using AbstractBackendConnector::AbstractBackendConnector;
    // Releases every stored snapshot.
    ~CloudStorageConnector() override;

    virtual void login() = 0;
    virtual void logout() = 0;
    virtual bool isCloudStorageAvailable() = 0;
    virtual void showSnapshots(const std::string& title, bool first, bool second) = 0;
    virtual void loadSnapshots(bool flag) = 0;
    // With create set a snapshot of that name is made when there is none.
    virtual void openSnapshot(const std::string& name, bool create) = 0;
    virtual void saveSnapshot(const std::string& name, const std::string& description, int64_t saveValue, size_t size,
                              const unsigned char* bytes) = 0;
    virtual void deleteSnapshot(const std::string& name) = 0;
    virtual void resolveSnapshotConflict(mvutil::CloudStorageSnapshot* snapshot) = 0;
    virtual void requestCoverImage(mvutil::CloudStorageSnapshot* snapshot) = 0;

    // The snapshot stored under exactly that name, or null.
    mvutil::CloudStorageSnapshot* findSnapshot(const std::string& name) const;
    // Makes and stores the snapshot, or sets the stored one's description and values; answers it.
    mvutil::CloudStorageSnapshot* putSnapshot(const std::string& name, const std::string& description,
                                              int64_t saveValue, int64_t secondValue);
    // Stores the snapshot (retained) in place of one of the same name.
    void addSnapshot(mvutil::CloudStorageSnapshot* snapshot);
    void removeSnapshot(const std::string& name);
    // Drops every snapshot whose name is not listed; an empty list drops them all.
    void keepSnapshots(const std::vector<std::string>& names);
    // In name order, without the ones under "conflict://", which stay findable by name.
    const std::vector<mvutil::CloudStorageSnapshot*>& getSnapshots();

private:
    std::map<std::string, mvutil::CloudStorageSnapshot*> mSnapshotsByName;
    std::vector<mvutil::CloudStorageSnapshot*> mVisibleSnapshots;
    bool mDirty = true;
};

// The stand-by backend: it is never available, every request does nothing and nothing is ever answered.
class CloudStorageBackendDummy : public CloudStorageConnector {
public:
    explicit CloudStorageBackendDummy(const std::string& moduleId) : CloudStorageConnector(moduleId, "dummy") {}

    void login() override {}
    void logout() override {}
    bool isCloudStorageAvailable() override { return false; }
    void showSnapshots(const std::string&, bool, bool) override {}
    void loadSnapshots(bool) override {}
    void openSnapshot(const std::string&, bool) override {}
    void saveSnapshot(const std::string&, const std::string&, int64_t, size_t, const unsigned char*) override {}
    void deleteSnapshot(const std::string&) override {}
    void resolveSnapshotConflict(mvutil::CloudStorageSnapshot*) override {}
    void requestCoverImage(mvutil::CloudStorageSnapshot*) override {}
};

} // namespace mvinternal
