#pragma once

// Ties the player's cloud snapshot to the cloud popups: listens to the storage service's answers for the
// game's module, keeps the snapshot it serves, carries out at most one request at a time (download,
// upload, conflict resolution or delete) in as many exchanges as it needs, and reports the outcome and
// every change of its state to its listeners. A new request of another kind fails the pending one with
// its notice; one of the same kind replaces it silently. Shared by the popups open at the same time
// (KestrelMoorCloudManager::getAdapter). Main thread only.

#include "brisquell/util/ListenerSupport.h"
#include "gannet/base/GNRetained.h"
#include "service/cloud/CloudStorageDelegate.h"
#include "service/cloud/CloudStorageSnapshot.h"
#include "service/data/GNData.h"
#include "src/profile/CloudDataAdapterListener.h"
#include "src/profile/SnapshotInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrelmoor {

class KestrelMoorCloudManager;

class CloudDataAdapter : public mvutil::CloudStorageDelegate,
                         public brisquell::ListenerSupport<CloudDataAdapterListener> {
public:
    enum CloudSyncState : int32_t {
        kDisabled = 0,
        kSyncOff = 1,
        kUnavailable = 2,
        kNoSnapshot = 3,
        kReady = 4,
        kBusy = 5,
        kUploading = 6,
        kDownloading = 7,
        kConflict = 8,
        kResolving = 9,
    };
    enum SyncRequest : int32_t { kNone = 0, kDownload = 1, kUpload = 2, kResolve = 3, kDelete = 4 };

    // Registers with the storage manager for the manager's module; the manager must outlive it.
    CloudDataAdapter(KestrelMoorCloudManager* manager, std::string snapshotName);
    ~CloudDataAdapter() override;

    CloudDataAdapter(const CloudDataAdapter&) = delete;
    CloudDataAdapter& operator=(const CloudDataAdapter&) = delete;

    int32_t getState() const;
    void updateState();
    void requestSnapshots();
    void requestDownload();
    void uploadData(mvutil::GNData* payload, const SnapshotInfo& info);
    // Needs a current snapshot; without one it only fails a pending request.
    void resolveConflict(mvutil::GNData* payload, const SnapshotInfo& info);
    void requestDelete();
    bool hasPendingRequest() const { return mRequest != kNone; }
    int32_t getRequest() const { return mRequest; }
    // Ends the pending request as failed, with its kind's notice.
    void failAnySyncRequests();

    const std::string& getSnapshotName() const { return mSnapshotName; }
    mvutil::CloudStorageSnapshot* getCurrentSnapshot() const { return mCurrentSnapshot.get(); }
    const std::shared_ptr<SnapshotData>& getPendingUpload() const { return mPendingUpload; }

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
    bool isOwnModule(const std::string& moduleId) const;
    bool isOwnSnapshot(const std::string& moduleId, const std::string& name) const;
    void processPendingRequest(bool fromOpen);
    void clearCurrentSnapshot() { mCurrentSnapshot.reset(); }

    bool mEnabled = true;
    int32_t mLastState = 0;
    KestrelMoorCloudManager* mManager;
    std::string mSnapshotName;
    gannet::GNRetained<mvutil::CloudStorageSnapshot> mCurrentSnapshot;
    std::shared_ptr<SnapshotData> mPendingUpload;
    int32_t mRequest = kNone;
};

} // namespace kestrelmoor
