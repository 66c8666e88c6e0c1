#pragma once

// The base for cloud saving through one module of the cloud-storage service: configures and starts the
// module once, follows the module's answers to know when a snapshot list is on its way, and hands out one
// CloudDataAdapter per snapshot name. An application derives from it and says whether cloud sync may run.
// Adapters are not kept alive by the manager, and the manager must outlive them. Main thread only.

#include "service/cloud/CloudStorageDelegate.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace brisquell {

class CloudDataAdapter;

class CloudSyncManager : public mvutil::CloudStorageDelegate {
public:
    CloudSyncManager();
    // Bit 0 of the flags switches the debug lines on (this manager's, its adapters' and the module's).
    CloudSyncManager(std::string moduleId, int32_t flags);
    // Shuts the storage manager down when started.
    ~CloudSyncManager() override;

    CloudSyncManager(const CloudSyncManager&) = delete;
    CloudSyncManager& operator=(const CloudSyncManager&) = delete;

    // Whether cloud sync may run, for example because the player agreed to it.
    virtual bool isCloudSyncEnabled() = 0;

    // Configures the module with the "dummy" backend (a module configured before keeps its backend),
    // registers as its delegate and starts the storage manager; once, and only with cloud sync enabled.
    void start();
    // Destroys the storage manager when started, so the next use makes a fresh one.
    void shutdown();
    bool isStarted() const { return mStarted; }

    void login();
    // Asks for the snapshot list unless a list request is still on its way.
    void requestSnapshots();
    bool isLoadingSnapshots() const { return mLoadingSnapshots; }

    // The live adapter of that snapshot name, or a new one; every holder keeps it alive.
    std::shared_ptr<CloudDataAdapter> getAdapter(const std::string& snapshotName);

    bool isGooglePlayBackend() const;
    // A "googleplay" module is ready only while a player is signed in to the social gaming service.
    bool isBackendReady() const;
    bool hasFlag(int bit) const;
    const std::string& getModuleId() const { return mModuleId; }

    void onLoginSuccess(const std::string& moduleId) override;
    void onLoginFailure(const std::string& moduleId) override;
    void onLogoutSuccess(const std::string& moduleId) override;
    void onReceivedSnapshots(const std::string& moduleId,
                             const std::vector<mvutil::CloudStorageSnapshot*>& snapshots) override;
    void onFailedToReceiveSnapshots(const std::string& moduleId) override;
    void onSnapshotOpened(const std::string& moduleId, mvutil::CloudStorageSnapshot* snapshot, bool isNew) override;
    void onFailedToOpenSnapshot(const std::string& moduleId, const std::string& snapshotName) override;
    void onSnapshotOpenConflict(const std::string& moduleId, mvutil::CloudStorageSnapshot* snapshot) override;
    void onSnapshotSaved(const std::string& moduleId, mvutil::CloudStorageSnapshot* snapshot) override;
    void onFailedToSaveSnapshot(const std::string& moduleId, const std::string& snapshotName) override;
    void onSnapshotDeleted(const std::string& moduleId, mvutil::CloudStorageSnapshot* snapshot) override;
    void onFailedToDeleteSnapshot(const std::string& moduleId, const std::string& snapshotName) override;
    void onSnapshotSelected(const std::string& moduleId, mvutil::CloudStorageSnapshot* snapshot, bool isNew) override;
    void onSnapshotUIClosed(const std::string& moduleId) override;

private:
    void logCallback(const char* callback) const;
    void logCallback(const char* callback, const std::string& snapshot) const;
    void logCallback(const char* callback, const std::string& snapshot, bool isNew) const;

    std::string mModuleId;
    int32_t mFlags = 0;
    bool mStarted = false;
    bool mLoadingSnapshots = false;
    std::map<std::string, std::weak_ptr<CloudDataAdapter>> mAdapters;
};

} // namespace brisquell
