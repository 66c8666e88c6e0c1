#pragma once

// The game's one entry to cloud saving: hands out the cloud data adapter of a snapshot name, shared by
// the popups open at the same time and never kept alive by the manager; starts snapshot-list loads of the
// game's module and remembers that one is on its way; tells the adapters whether cloud sync is on. Can
// itself be registered as a delegate of the module. A singleton. Main thread only.

#include "service/cloud/CloudStorageDelegate.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kestrelmoor {

class CloudDataAdapter;

class KestrelMoorCloudManager : public mvutil::CloudStorageDelegate {
public:
    static constexpr const char* kModuleId = "CloudStoragePlugin";
    // The player's cloud save.
    static constexpr const char* kSnapshotName = "kestrelmoor.bundle";

    static KestrelMoorCloudManager* sharedInstance();
    // Null before the first sharedInstance and after a purge.
    static KestrelMoorCloudManager* peekSharedInstance();
    // The adapters handed out must be gone by then.
    static void purgeSharedInstance();

    ~KestrelMoorCloudManager() override;

    std::shared_ptr<CloudDataAdapter> getAdapter(const std::string& snapshotName);
    // Nothing while a load is on its way.
    void requestSnapshots();
    bool isLoadingSnapshots() const { return mLoadingSnapshots; }
    void setLoadingSnapshots(bool loading) { mLoadingSnapshots = loading; }
    bool isCloudSyncEnabled() const;
    void setCloudSyncEnabled(bool enabled);
    bool isCloudAvailable() const { return true; }
    std::string getModuleId() const { return kModuleId; }
    void login();
    // Registers with the storage manager, only while cloud sync is on.
    void enable();
    // Destroys the storage manager, which drops its delegates.
    void disable();
    bool isRegistered() const { return mRegistered; }

    void onLoginFailure(const std::string& moduleId) override;
    void onLogoutSuccess(const std::string& moduleId) override;
    void onReceivedSnapshots(const std::string& moduleId,
                             const std::vector<mvutil::CloudStorageSnapshot*>& snapshots) override;
    void onFailedToReceiveSnapshots(const std::string& moduleId) override;

private:
    KestrelMoorCloudManager() = default;

    bool mRegistered = false;
    bool mLoadingSnapshots = false;
    std::map<std::string, std::weak_ptr<CloudDataAdapter>> mAdapters;
};

} // namespace kestrelmoor
