#pragma once

// Ties the player's cloud snapshot to the cloud popups: carries out downloads, uploads, conflict
// resolutions and deletes for the game's module through the request machinery of
// brisquell::CloudSnapshotRequests, and reports the outcome and every change of its state to its
// listeners. Shared by the popups open at the same time (KestrelMoorCloudManager::getAdapter). Main
// thread only.

#include "brisquell/cloud/CloudSnapshotRequests.h"
#include "brisquell/util/ListenerSupport.h"
#include "service/cloud/CloudStorageSnapshot.h"
#include "service/data/GNData.h"
#include "src/profile/CloudDataAdapterListener.h"
#include "src/profile/SnapshotInfo.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kestrelmoor {

class KestrelMoorCloudManager;

class CloudDataAdapter : public brisquell::CloudSnapshotRequests,
                         public brisquell::ListenerSupport<CloudDataAdapterListener> {
public:
    enum CloudSyncState : int32_t {
        kDisabled = 0,
        kSyncOff = kSyncOffState,
        kUnavailable = kUnavailableState,
        kNoSnapshot = kNoSnapshotState,
        kReady = kReadyState,
        kBusy = kBusyState,
        kUploading = kStoringState,
        kDownloading = kFetchingState,
        kConflict = kConflictState,
        kResolving = kResolvingState,
    };
    enum SyncRequest : int32_t {
        kNone = kNoRequest,
        kDownload = kFetchRequest,
        kUpload = kStoreRequest,
        kResolve = kResolveRequest,
        kDelete = kDeleteRequest,
    };

    // Registers with the storage manager for the manager's module; the manager must outlive it.
    CloudDataAdapter(KestrelMoorCloudManager* manager, std::string snapshotName);

    int32_t getState() const override;
    using CloudSnapshotRequests::updateState;
    void requestSnapshots();
    void requestDownload();
    void uploadData(mvutil::GNData* payload, const SnapshotInfo& info);
    // Needs a current snapshot; without one it only fails a pending request.
    void resolveConflict(mvutil::GNData* payload, const SnapshotInfo& info);
    void requestDelete();
    int32_t getRequest() const { return getPendingRequest(); }
    // Ends the pending request as failed, with its kind's notice.
    using CloudSnapshotRequests::failAnySyncRequests;

    const std::shared_ptr<SnapshotData>& getPendingUpload() const { return mPendingUpload; }

    void onLoginSuccess(const std::string& moduleId) override;
    void onSnapshotSelected(const std::string& moduleId, mvutil::CloudStorageSnapshot* snapshot, bool isNew) override;

private:
    bool isSyncEnabled() const override;
    bool isServiceReady() const override;
    bool isLoadingSnapshotList() const override;
    void requestSnapshotList() override;
    void snapshotListEnded() override;
    // The game keeps one snapshot in the cloud.
    void otherSnapshotListed(mvutil::CloudStorageSnapshot* snapshot) override;
    bool writePendingData(mvutil::CloudStorageSnapshot* snapshot) override;
    void dropPendingData() override { mPendingUpload.reset(); }

    void stateChanged(int32_t state) override;
    void requestFailed(int32_t request) override;
    void snapshotListed(mvutil::CloudStorageSnapshot* current) override;
    void snapshotReceived(int32_t request, mvutil::CloudStorageSnapshot* snapshot) override;
    void conflictMet(mvutil::CloudStorageSnapshot* snapshot) override;
    void snapshotSaved(mvutil::CloudStorageSnapshot* snapshot) override;
    void snapshotDeleted() override;

    bool mEnabled = true;
    KestrelMoorCloudManager* mManager;
    std::shared_ptr<SnapshotData> mPendingUpload;
};

} // namespace kestrelmoor
