#pragma once

// Keeps one named snapshot of one cloud-storage module in step with the application: loads, saves,
// deletes and settles conflicts through the request machinery of CloudSnapshotRequests and reports
// state, data and results to its listeners. Made by a CloudSyncManager, which must outlive it.
// Main thread only; the storage manager's answers arrive through the main-thread queue.

#include "brisquell/cloud/CloudDataAdapterListener.h"
#include "brisquell/cloud/CloudSnapshotRequests.h"
#include "brisquell/cloud/SnapshotInfo.h"
#include "brisquell/data/ByteBuffer.h"
#include "brisquell/util/ListenerSupport.h"
#include "service/cloud/CloudStorageSnapshot.h"
#include "service/data/GNData.h"

#include <cstdint>
#include <memory>
#include <string>

namespace brisquell {

class CloudSyncManager;

class CloudDataAdapter : public CloudSnapshotRequests, public ListenerSupport<CloudDataAdapterListener> {
public:
    // What getState reports, in the order it tests for them.
    enum State : int32_t {
        kStateSyncDisabled = kSyncOffState,
        kStateBackendNotReady = kUnavailableState,
        kStateNoSnapshot = kNoSnapshotState,
        kStateSnapshotReady = kReadyState,
        kStateBusy = kBusyState,
        kStateSaving = kStoringState,
        kStateLoading = kFetchingState,
        kStateConflict = kConflictState,
        kStateResolving = kResolvingState,
    };
    enum Request : int32_t {
        kRequestNone = kNoRequest,
        kRequestLoad = kFetchRequest,
        kRequestSave = kStoreRequest,
        kRequestResolve = kResolveRequest,
        kRequestDelete = kDeleteRequest,
    };

    // Registers with the storage manager under the manager's module id.
    CloudDataAdapter(CloudSyncManager* manager, std::string snapshotName);

    void load();
    // Takes the bytes over: the caller's buffer is left empty.
    void save(ByteBuffer&& data, const SnapshotInfo& info);
    // Needs a current snapshot; without one it only fails a pending request.
    void deleteSnapshot();
    // Settles a conflict with the chosen version; needs a current snapshot.
    void resolveConflict(mvutil::GNData* data, const SnapshotInfo& info);
    // Asks for the snapshot list again.
    void refresh();

    using CloudSnapshotRequests::cancelRequests;
    using CloudSnapshotRequests::clearRequest;
    using CloudSnapshotRequests::isOwnModule;
    using CloudSnapshotRequests::isOwnSnapshot;
    using CloudSnapshotRequests::setRequest;

    const std::shared_ptr<SnapshotData>& getPendingData() const { return mPendingData; }

private:
    bool isSyncEnabled() const override;
    bool isServiceReady() const override;
    bool isLoadingSnapshotList() const override;
    void requestSnapshotList() override;
    bool writePendingData(mvutil::CloudStorageSnapshot* snapshot) override;
    void dropPendingData() override { mPendingData.reset(); }

    void stateChanged(int32_t state) override;
    void requestFailed(int32_t request) override;
    void snapshotListed(mvutil::CloudStorageSnapshot* current) override;
    void snapshotReceived(int32_t request, mvutil::CloudStorageSnapshot* snapshot) override;
    void conflictMet(mvutil::CloudStorageSnapshot* snapshot) override;
    void snapshotSaved(mvutil::CloudStorageSnapshot* snapshot) override;
    void snapshotDeleted() override;
    // The debug lines, when the manager's flag bit 0 is set.
    void traceAnswer(const char* answer, const std::string* snapshot, int isNew) const override;

    CloudSyncManager* mManager;
    std::shared_ptr<SnapshotData> mPendingData;
};

} // namespace brisquell
