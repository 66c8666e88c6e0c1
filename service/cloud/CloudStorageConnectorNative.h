#pragma once

#include "service/cloud/CloudStorageConnector.h"
#include "service/cloud/CloudStorageManager.h"

#include <string>

namespace mvinternal {

// The bridge to a cloud-storage backend object of this platform, made by class name through the platform
// class "CloudStorageManager"; every request goes to that class's operation of the same name, bytes as a
// copy. Main thread only.
class CloudStorageConnectorNative : public CloudStorageConnector {
public:
    CloudStorageConnectorNative(const std::string& moduleId, const std::string& backendType,
                                const std::string& platformClassName);

    void login() override;
    void logout() override;
    bool isCloudStorageAvailable() override;
    void showSnapshots(const std::string& title, bool first, bool second) override;
    void loadSnapshots(bool flag) override;
    void openSnapshot(const std::string& name, bool create) override;
    void saveSnapshot(const std::string& name, const std::string& description, int64_t saveValue, size_t size,
                      const unsigned char* bytes) override;
    void deleteSnapshot(const std::string& name) override;
    void resolveSnapshotConflict(mvutil::CloudStorageSnapshot* snapshot) override;
    void requestCoverImage(mvutil::CloudStorageSnapshot* snapshot) override;
};

} // namespace mvinternal
