#pragma once

// Keeps one named snapshot of one cloud-storage module in step with the application: turns a load, save,
// delete or conflict resolution into the storage manager's requests (the snapshot list first, then
// opening, then the request itself), follows the answers to the end and reports state, data and results
// to its listeners. At most one request is pending: a new one fails the pending one, unless it is of the
// same kind, which it replaces silently. Made by a CloudSyncManager, which must outlive it.
// Main thread only; the storage manager's answers arrive through the main-thread queue.

#include "brisquell/cloud/CloudDataAdapterListener.h"
#include "brisquell/cloud/SnapshotInfo.h"
#include "brisquell/data/ByteBuffer.h"
#include "brisquell/util/ListenerSupport.h"
#include "gannet/base/GNRetained.h"
#include "service/cloud/CloudStorageDelegate.h"
#include "service/cloud/CloudStorageSnapshot.h"
#include "service/data/GNData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace brisquell {

class CloudSyncManager;

class CloudDataAdapter : public mvutil::CloudStorageDelegate, public ListenerSupport<CloudDataAdapterListener> {
public:
    // What getState reports, in the order it tests for them.
    enum State : int32_t {
        kStateSyncDisabled = 1,
        kStateBackendNotReady = 2,
        kStateNoSnapshot = 3,
        kStateSnapshotReady = 4,
        kStateBusy = 5,
        kStateSaving = 6,
        kStateLoading = 7,
        kStateConflict = 8,
        kStateResolving = 9,
    };
    enum Request : int32_t {
        kRequestNone = 0,
        kRequestLoad = 1,
        kRequestSave = 2,
        kRequestResolve = 3,
        kRequestDelete = 4,
    };

    // Registers with the storage manager under the manager's module id.
    CloudDataAdapter(CloudSyncManager* manager, std::string snapshotName);
    ~CloudDataAdapter() override;

    CloudDataAdapter(const CloudDataAdapter&) = delete;
    CloudDataAdapter& operator=(const CloudDataAdapter&) = delete;

    void load();
    // Takes the bytes over: the caller's buffer is left empty.
    void save(ByteBuffer&& data, const SnapshotInfo& info);
    // Needs a current snapshot; without one it only fails a pending request.
    void deleteSnapshot();
    // Settles a conflict with the chosen version; needs a current snapshot.
    void resolveConflict(mvutil::GNData* data, const SnapshotInfo& info);
    // Asks for the snapshot list again.
    void refresh();

    int32_t getState() const;
    int32_t getPendingRequest() const { return mPendingRequest; }
    bool hasPendingRequest() const { return mPendingRequest != kRequestNone; }
    // Only when no request is pending.
    void setRequest(int32_t request);
    // Only when that request is the pending one.
    void clearRequest(int32_t request);
    // Drops the pending request and data without telling anybody.
    void cancelRequests();

    bool isOwnModule(const std::string& moduleId) const;
    bool isOwnSnapshot(const std::string& moduleId, const std::string& name) const;

    const std::string& getSnapshotName() const { return mSnapshotName; }
    mvutil::CloudStorageSnapshot* getCurrentSnapshot() const { return mCurrentSnapshot; }
    const std::shared_ptr<SnapshotData>& getPendingData() const { return mPendingData; }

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
    // Reports the state when it differs from the last one reported.
    void updateState();
    // Fails the pending request with its failure notice (a resolution fails silently).
    void failAnySyncRequests();
    // Moves the pending request on; fromOpen is set when called from the open answer.
    void processRequest(bool fromOpen);
    // The debug lines, when the manager's flag bit 0 is set.
    void logCallback(const char* callback) const;
    void logCallback(const char* callback, const std::string& snapshot) const;
    void logCallback(const char* callback, const std::string& snapshot, bool isNew) const;

    int32_t mLastState = 0;
    CloudSyncManager* mManager;
    // The manager's module id, which never changes.
    std::string mModuleId;
    std::string mSnapshotName;
    gannet::GNRetained<mvutil::CloudStorageSnapshot> mCurrentSnapshot;
    std::shared_ptr<SnapshotData> mPendingData;
    int32_t mPendingRequest = kRequestNone;
};

} // namespace brisquell
