#pragma once

// The cloud-storage backend over a snapshot store: a local folder that several data folders share
// (backend type "folder") or a WebDAV collection ("webdav"), created by class name behind the platform
// class "CloudStorageManager". Requests are answered from the library's worker thread, which does the
// store's I/O; answers go out as the service's native codes. Requests on the main thread.

#include "service/cloud/CloudSnapshotStore.h"
#include "service/platform/CloudStorageBackend.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace mvinternal {

class CloudStorageBackendStore : public CloudStorageBackend {
public:
    // The module's items naming the shared folder and the WebDAV collection.
    static constexpr const char* kFolderKey = "folder.path";
    static constexpr const char* kWebDavKey = "webdav.url";
    // The data folder's file with "user:password" for the WebDAV server, 0600.
    static constexpr const char* kCredentialsFile = "cloud-webdav-credentials";

    // Makes the folder (0700) when missing; why it cannot serve, or "" when it can.
    static std::string prepareFolder(const std::string& folder);
    // Register the backend type with the cloud-storage manager and the class with the platform, then
    // declare the module on it. Before the manager's initModules.
    static void declareModule(const std::string& moduleId, const std::string& folder);
    static void declareWebDavModule(const std::string& moduleId, const std::string& url);

    // The log name heads the debug lines; the store's place is shown in them.
    CloudStorageBackendStore(const std::string& logName, const std::string& backendType, const std::string& moduleId,
                             const PlatformBackendData& data, const std::string& place,
                             std::unique_ptr<CloudSnapshotStore> store);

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
        explicit Worker(std::unique_ptr<CloudSnapshotStore> snapshotStore) : store(std::move(snapshotStore)) {}
        std::unique_ptr<CloudSnapshotStore> store;
        // The version each snapshot had when this data folder last read or wrote it.
        std::map<std::string, uint64_t> seenVersions;
    };
    void onWorker(std::function<void(Worker&, const std::string& moduleId)> task);

    std::string mPlace;
    std::shared_ptr<Worker> mWorker;
};

} // namespace mvinternal
