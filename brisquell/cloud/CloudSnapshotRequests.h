#pragma once

// The request machinery under a cloud data adapter: keeps one named snapshot of one cloud-storage module,
// turns a fetch, store, delete or conflict resolution into the storage manager's requests (the snapshot
// list first, then opening, then the request itself) and follows the answers to the end. At most one
// request is pending: a new one fails the pending one, unless it is of the same kind, which it replaces
// silently. The adapter on top answers for its manager, holds what a store writes and turns every outcome
// into its own listeners' notices. Main thread only; the storage manager's answers arrive through the
// main-thread queue.

#include "gannet/base/GNRetained.h"
#include "service/cloud/CloudStorageDelegate.h"
#include "service/cloud/CloudStorageSnapshot.h"
#include "service/data/GNData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brisquell {

class CloudSnapshotRequests : public mvutil::CloudStorageDelegate {
public:
    // What getState reports, in the order it tests for them; an adapter's own states take these values.
    enum SnapshotState : int32_t {
        kSyncOffState = 1,
        kUnavailableState = 2,
        kNoSnapshotState = 3,
        kReadyState = 4,
        kBusyState = 5,
        kStoringState = 6,
        kFetchingState = 7,
        kConflictState = 8,
        kResolvingState = 9,
    };
    enum SnapshotRequest : int32_t {
        kNoRequest = 0,
        kFetchRequest = 1,
        kStoreRequest = 2,
        kResolveRequest = 3,
        kDeleteRequest = 4,
    };

    // Registers with the storage manager for the module.
    CloudSnapshotRequests(std::string moduleId, std::string snapshotName);
    ~CloudSnapshotRequests() override;

    CloudSnapshotRequests(const CloudSnapshotRequests&) = delete;
    CloudSnapshotRequests& operator=(const CloudSnapshotRequests&) = delete;

    virtual int32_t getState() const;
    int32_t getPendingRequest() const { return mRequest; }
    bool hasPendingRequest() const { return mRequest != kNoRequest; }
    const std::string& getSnapshotName() const { return mSnapshotName; }
    mvutil::CloudStorageSnapshot* getCurrentSnapshot() const { return mCurrentSnapshot.get(); }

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

protected:
    // Starting requests. A store is begun, given its data by the adapter, then carried out.
    void fetch();
    void beginRequest(int32_t request);
    void store();
    // Need a current snapshot; without one they only fail a pending request.
    void deleteCurrentSnapshot();
    void resolveConflictWith(mvutil::GNData* data, int64_t saveValue, const std::string& description);

    // Reports the state when it differs from the last one reported.
    void updateState();
    // Fails the pending request with its failure notice (a resolution fails silently).
    void failAnySyncRequests();
    // Only when no request is pending.
    void setRequest(int32_t request);
    // Only when that request is the pending one.
    void clearRequest(int32_t request);
    // Drops the pending request and data without telling anybody.
    void cancelRequests();
    bool isOwnModule(const std::string& moduleId) const;
    bool isOwnSnapshot(const std::string& moduleId, const std::string& name) const;
    void setCurrentSnapshot(mvutil::CloudStorageSnapshot* snapshot) { mCurrentSnapshot = snapshot; }
    void clearCurrentSnapshot() { mCurrentSnapshot.reset(); }

    // What the adapter's manager answers.
    virtual bool isSyncEnabled() const = 0;
    virtual bool isServiceReady() const = 0;
    virtual bool isLoadingSnapshotList() const = 0;
    virtual void requestSnapshotList() = 0;
    // A list request ended, with the list or without.
    virtual void snapshotListEnded() {}
    // A listed snapshot of the module that is not the adapter's.
    virtual void otherSnapshotListed(mvutil::CloudStorageSnapshot* snapshot) { (void)snapshot; }

    // Gives the snapshot the pending store's save value, description and data; false without one.
    virtual bool writePendingData(mvutil::CloudStorageSnapshot* snapshot) = 0;
    virtual void dropPendingData() = 0;

    // The adapter's notices.
    virtual void stateChanged(int32_t state) = 0;
    // A fetch, store or delete failed.
    virtual void requestFailed(int32_t request) = 0;
    // The list arrived: the snapshot of the adapter's name, or null.
    virtual void snapshotListed(mvutil::CloudStorageSnapshot* current) = 0;
    // A fetch or a resolution ended with the snapshot opened.
    virtual void snapshotReceived(int32_t request, mvutil::CloudStorageSnapshot* snapshot) = 0;
    virtual void conflictMet(mvutil::CloudStorageSnapshot* snapshot) = 0;
    // Also settles whether the saved snapshot stays current.
    virtual void snapshotSaved(mvutil::CloudStorageSnapshot* snapshot) = 0;
    virtual void snapshotDeleted() = 0;
    // An answer for this adapter arrived; snapshot is null and isNew -1 where the answer has none.
    virtual void traceAnswer(const char* answer, const std::string* snapshot, int isNew) const {
        (void)answer;
        (void)snapshot;
        (void)isNew;
    }

    const std::string& getModuleId() const { return mModuleId; }

private:
    // Moves the pending request on; fromOpen is set when called from the open answer.
    void processRequest(bool fromOpen);
    void trace(const char* answer) const { traceAnswer(answer, nullptr, -1); }
    void trace(const char* answer, const std::string& snapshot) const { traceAnswer(answer, &snapshot, -1); }

    int32_t mLastState = 0;
    std::string mModuleId;
    std::string mSnapshotName;
    gannet::GNRetained<mvutil::CloudStorageSnapshot> mCurrentSnapshot;
    int32_t mRequest = kNoRequest;
};

} // namespace brisquell
