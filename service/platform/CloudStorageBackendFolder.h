#pragma once

// The cloud-storage backend over a local folder that several data folders share (CloudFolderStore),
// created by class name behind the platform class "CloudStorageManager". Requests are answered from the
// library's worker thread, which does the folder's I/O; answers go out as the service's native codes.
// Requests on the main thread.

#include "service/cloud/CloudFolderStore.h"
#include "service/platform/CloudStorageBackend.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace mvinternal {

class CloudStorageBackendFolder : public CloudStorageBackend {
public:
    static constexpr const char* kClassName = "CloudStorageBackendFolder";
    static constexpr const char* kBackendType = "folder";
    // The module's item naming the shared folder.
    static constexpr const char* kFolderKey = "folder.path";

    // Makes the folder (0700) when missing; why it cannot serve, or "" when it can.
    static std::string prepareFolder(const std::string& folder);
    // Registers the backend type with the cloud-storage manager and the class with the platform, then
    // declares the module on it with the folder. Before the manager's initModules.
    static void declareModule(const std::string& moduleId, const std::string& folder);

    // The data folder id names this data folder's kept conflicts.
    CloudStorageBackendFolder(const std::string& moduleId, const PlatformBackendData& data, const std::string& folder,
                              const std::string& dataFolderId);

    void setup() override;
    void login() override;
    void logout() override;
    bool isCloudStorageAvailable() override;
    void showSnapshots(const std::string& title, bool first, bool second) override;
    void loadSnapshots(bool flag) override;
    void openSnapshot(const std::string& name, bool create) override;
    void saveSnapshot(const std::string& name, const std::string& description, int64_t saveValue,
                      const PlatformData& data) override;
    void deleteSnapshot(const std::string& name) override;
    void resolveSnapshotConflict(const std::string& name, const std::string& conflictId,
                                 const std::string& description, int64_t saveValue,
                                 const PlatformData& data) override;
    void requestCoverImage(const std::string& name) override;

private:
    // What the worker uses; it outlives the backend while tasks still hold it.
    struct Worker {
        explicit Worker(CloudFolderStore folderStore) : store(std::move(folderStore)) {}
        CloudFolderStore store;
        // The version each snapshot had when this data folder last read or wrote it.
        std::map<std::string, uint64_t> seenVersions;
    };
    void onWorker(std::function<void(Worker&, const std::string& moduleId)> task);

    std::string mFolder;
    std::shared_ptr<Worker> mWorker;
};

} // namespace mvinternal
