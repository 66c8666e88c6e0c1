#pragma once

// Holds only what its callers need so far: what a cloud-storage module does for the manager. A backend
// answers later through the manager's delegates, never inside the request. Main thread only.

#include "service/framework/AbstractBackendConnector.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace mvutil {
class CloudStorageManager;
class CloudStorageSnapshot;
} // namespace mvutil

namespace mvinternal {

class CloudStorageConnector : public AbstractBackendConnector<mvutil::CloudStorageManager> {
public:
    using AbstractBackendConnector::AbstractBackendConnector;

    virtual void login() = 0;
    virtual void loadSnapshots(bool flag) = 0;
    // With create set a snapshot of that name is made when there is none.
    virtual void openSnapshot(const std::string& name, bool create) = 0;
    virtual void saveSnapshot(const std::string& name, const std::string& description, int64_t saveValue, size_t size,
                              const unsigned char* bytes) = 0;
    virtual void deleteSnapshot(const std::string& name) = 0;
    virtual void resolveSnapshotConflict(mvutil::CloudStorageSnapshot* snapshot) = 0;
};

// The stand-by backend: every request does nothing and nothing is ever answered.
class CloudStorageBackendDummy : public CloudStorageConnector {
public:
    explicit CloudStorageBackendDummy(const std::string& moduleId) : CloudStorageConnector(moduleId, "dummy") {}

    void login() override {}
    void loadSnapshots(bool) override {}
    void openSnapshot(const std::string&, bool) override {}
    void saveSnapshot(const std::string&, const std::string&, int64_t, size_t, const unsigned char*) override {}
    void deleteSnapshot(const std::string&) override {}
    void resolveSnapshotConflict(mvutil::CloudStorageSnapshot*) override {}
};

} // namespace mvinternal
