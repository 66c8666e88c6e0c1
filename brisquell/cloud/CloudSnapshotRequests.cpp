/*
 * Carries one request at a time for one named snapshot through the shared storage manager. A
 * request is marked in mRequest and handed to processRequest, which either does the work or first
 * asks the service for what it lacks: the list, then the opened snapshot. The service's answers
 * call processRequest again until the request is finished or failed. Answers for other modules, or
 * for other names where a name is given, are ignored. The state is computed from these fields when
 * needed, so code that changes them has to call updateState for the change to be reported.
 */
#include "brisquell/cloud/CloudSnapshotRequests.h"

#include "service/cloud/CloudStorageManager.h"

#include <utility>

namespace brisquell {

using mvutil::CloudStorageManager;
using mvutil::CloudStorageSnapshot;

namespace {

CloudStorageManager* storage() {
    return CloudStorageManager::sharedInstance();
}

} // namespace

CloudSnapshotRequests::CloudSnapshotRequests(std::string moduleId, std::string snapshotName)
    : mModuleId(std::move(moduleId)), mSnapshotName(std::move(snapshotName)) {
    storage()->addDelegate(this, mModuleId);
}

CloudSnapshotRequests::~CloudSnapshotRequests() {
    // The storage manager may have been torn down first; it took its delegates with it.
    if (CloudStorageManager* manager = CloudStorageManager::peekSharedInstance()) {
        manager->removeDelegate(this, mModuleId);
    }
}

// Requests

void CloudSnapshotRequests::fetch() {
    beginRequest(kFetchRequest);
    mRequest = kFetchRequest;
    updateState();
    processRequest(false);
}

// Clearing the same kind first makes a repeated request replace the earlier one silently: a second
// fetch reports no failure, while a store pending at that moment fails through requestFailed.
// Pending data is dropped in both cases.
void CloudSnapshotRequests::beginRequest(int32_t request) {
    clearRequest(request);
    failAnySyncRequests();
}

// Expects beginRequest to have been called and the data to be in place already; reporting the
// state is left to the caller.
void CloudSnapshotRequests::store() {
    mRequest = kStoreRequest;
    processRequest(false);
}

void CloudSnapshotRequests::deleteCurrentSnapshot() {
    beginRequest(kDeleteRequest);
    if (!mCurrentSnapshot) {
        return;
    }
    mRequest = kDeleteRequest;
    updateState();
    processRequest(false);
}

void CloudSnapshotRequests::resolveConflictWith(mvutil::GNData* data, int64_t saveValue,
                                                const std::string& description) {
    beginRequest(kResolveRequest);
    if (!mCurrentSnapshot) {
        return;
    }
    // Held in a local because updateState runs listeners, which may make the adapter let go of
    // mCurrentSnapshot before the service call below.
    const gannet::GNRetained<CloudStorageSnapshot> snapshot(mCurrentSnapshot.get());
    snapshot->setSaveValue(saveValue);
    snapshot->setDescription(description);
    snapshot->setData(data);
    mRequest = kResolveRequest;
    updateState();
    storage()->resolveSnapshotConflict(snapshot.get(), mModuleId);
    // The request itself stays pending; onSnapshotOpened ends it and hands over the result.
    clearCurrentSnapshot();
}

// State

int32_t CloudSnapshotRequests::getState() const {
    if (!isServiceReady()) {
        return kUnavailableState;
    }
    if (!isSyncEnabled()) {
        return kSyncOffState;
    }
    if (isLoadingSnapshotList()) {
        return kBusyState;
    }
    switch (mRequest) {
    case kFetchRequest:
        return kFetchingState;
    case kStoreRequest:
        return kStoringState;
    case kResolveRequest:
        return kResolvingState;
    case kDeleteRequest:
        return kBusyState;
    default:
        break;
    }
    if (!mCurrentSnapshot) {
        return kNoSnapshotState;
    }
    return mCurrentSnapshot->getConflictData() ? kConflictState : kReadyState;
}

void CloudSnapshotRequests::updateState() {
    const int32_t state = getState();
    if (state == mLastState) {
        return;
    }
    // Stored before the report, so that a listener causing another updateState does not get the
    // same state twice.
    mLastState = state;
    stateChanged(state);
}

void CloudSnapshotRequests::failAnySyncRequests() {
    const int32_t request = mRequest;
    // Cleared before requestFailed, so that a request started by a listener from that callback is
    // not wiped out. A pending resolve is dropped without a report.
    mRequest = kNoRequest;
    dropPendingData();
    if (request == kFetchRequest || request == kStoreRequest || request == kDeleteRequest) {
        requestFailed(request);
    }
    updateState();
}

// Only marks the request, and only when none is pending; nothing is sent until processRequest next
// runs.
void CloudSnapshotRequests::setRequest(int32_t request) {
    if (mRequest == kNoRequest) {
        mRequest = request;
    }
}

void CloudSnapshotRequests::clearRequest(int32_t request) {
    if (mRequest == request) {
        mRequest = kNoRequest;
    }
}

// The silent counterpart of failAnySyncRequests: no failure and no state change is reported from
// here.
void CloudSnapshotRequests::cancelRequests() {
    mRequest = kNoRequest;
    dropPendingData();
}

bool CloudSnapshotRequests::isOwnModule(const std::string& moduleId) const {
    return moduleId == mModuleId;
}

bool CloudSnapshotRequests::isOwnSnapshot(const std::string& moduleId, const std::string& name) const {
    return isOwnModule(moduleId) && name == mSnapshotName;
}

// Takes the pending request as far as it can go now. fromOpen says that the service has just
// opened the snapshot, so empty data is accepted as it is. Without that, storing into a newly
// created snapshot of 0 bytes would reopen it again and again.
void CloudSnapshotRequests::processRequest(bool fromOpen) {
    if (mRequest != kNoRequest) {
        if (!isSyncEnabled() || !isServiceReady()) {
            failAnySyncRequests();
            return;
        }
        if (!mCurrentSnapshot) {
            // onReceivedSnapshots takes the request up again when the list is there.
            requestSnapshotList();
            return;
        }
        const bool needsData = mRequest == kFetchRequest || mRequest == kStoreRequest || mRequest == kDeleteRequest;
        mvutil::GNData* data = mCurrentSnapshot->getData();
        // A listed snapshot without data, or with 0 bytes, counts as not yet opened;
        // onSnapshotOpened carries on after the reopening.
        if (needsData && !fromOpen && (!data || data->getSize() == 0)) {
            storage()->reopenSnapshot(mCurrentSnapshot.get(), mModuleId);
            return;
        }
    }
    // Held: a listener or the service may let the adapter drop its snapshot meanwhile.
    const gannet::GNRetained<CloudStorageSnapshot> snapshot(mCurrentSnapshot.get());
    switch (mRequest) {
    case kFetchRequest:
        // The data is already here, so it takes the same path as an answer of the service. The
        // listeners may thus be called before fetch returns.
        onSnapshotOpened(mModuleId, snapshot.get(), false);
        break;
    case kStoreRequest:
        if (!writePendingData(snapshot.get())) {
            // With no data waiting there is nothing to save, so the request ends without a call to
            // the service.
            clearRequest(kStoreRequest);
            break;
        }
        // The request stays pending until onSnapshotSaved or onFailedToSaveSnapshot arrives.
        storage()->saveSnapshot(snapshot.get(), mModuleId);
        break;
    case kResolveRequest:
        // resolveConflictWith has already sent the resolution, so there is nothing to send here.
        clearRequest(kResolveRequest);
        break;
    case kDeleteRequest:
        storage()->deleteSnapshot(snapshot.get(), mModuleId);
        break;
    default:
        break;
    }
}

// Answers of the storage manager

void CloudSnapshotRequests::onLoginSuccess(const std::string& moduleId) {
    if (!isOwnModule(moduleId)) {
        return;
    }
    trace("onLoginSuccess");
    updateState();
}

void CloudSnapshotRequests::onLoginFailure(const std::string& moduleId) {
    if (!isOwnModule(moduleId)) {
        return;
    }
    trace("onLoginFailure");
    clearCurrentSnapshot();
    updateState();
}

void CloudSnapshotRequests::onLogoutSuccess(const std::string& moduleId) {
    if (!isOwnModule(moduleId)) {
        return;
    }
    trace("onLogoutSuccess");
    clearCurrentSnapshot();
    updateState();
}

void CloudSnapshotRequests::onReceivedSnapshots(const std::string& moduleId,
                                                const std::vector<CloudStorageSnapshot*>& snapshots) {
    if (!isOwnModule(moduleId)) {
        return;
    }
    trace("onReceivedSnapshots");
    snapshotListEnded();
    // Forgotten before the walk, so that a list without the name leaves no current snapshot and
    // snapshotListed gets null.
    clearCurrentSnapshot();
    // Held while the list is walked: deleting a snapshot may drop the service's own reference.
    const std::vector<gannet::GNRetained<CloudStorageSnapshot>> held(snapshots.begin(), snapshots.end());
    for (const auto& snapshot : held) {
        if (!snapshot) {
            continue;
        }
        if (snapshot->getName() == mSnapshotName) {
            // If the name is listed twice, the later entry is kept.
            mCurrentSnapshot = snapshot.get();
        } else {
            otherSnapshotListed(snapshot.get());
        }
    }
    snapshotListed(mCurrentSnapshot.get());
    updateState();
    if (mCurrentSnapshot) {
        if (hasPendingRequest()) {
            processRequest(false);
        }
    } else if (mRequest == kStoreRequest) {
        // Creates the snapshot; its opening carries the store on.
        storage()->openSnapshot(mSnapshotName, mModuleId);
    }
}

void CloudSnapshotRequests::onFailedToReceiveSnapshots(const std::string& moduleId) {
    if (!isOwnModule(moduleId)) {
        return;
    }
    trace("onFailedToReceiveSnapshots");
    snapshotListEnded();
    // Cleared before the failure is reported, so a listener that tries again from there asks for a
    // new list.
    clearCurrentSnapshot();
    failAnySyncRequests();
    updateState();
}

// Called by the service, and by processRequest for a fetch whose data is already present. A store
// or delete goes on to its service call; a fetch or resolve ends here.
void CloudSnapshotRequests::onSnapshotOpened(const std::string& moduleId, CloudStorageSnapshot* snapshot,
                                             bool isNew) {
    if (!snapshot || !isOwnSnapshot(moduleId, snapshot->getName())) {
        return;
    }
    const gannet::GNRetained<CloudStorageSnapshot> held(snapshot);
    const std::string name = snapshot->getName();
    traceAnswer("onSnapshotOpened", &name, isNew ? 1 : 0);
    updateState();
    switch (mRequest) {
    case kStoreRequest:
        // The opened snapshot may have just been created, with no current one before it, so it is
        // taken over before the store goes on.
        mCurrentSnapshot = snapshot;
        processRequest(true);
        break;
    case kDeleteRequest:
        processRequest(true);
        break;
    case kFetchRequest:
    case kResolveRequest: {
        const int32_t request = mRequest;
        // Cleared first, so that a listener can start its next request from within
        // snapshotReceived.
        mRequest = kNoRequest;
        snapshotReceived(request, snapshot);
        break;
    }
    default:
        break;
    }
    updateState();
}

void CloudSnapshotRequests::onFailedToOpenSnapshot(const std::string& moduleId, const std::string& snapshotName) {
    if (!isOwnSnapshot(moduleId, snapshotName)) {
        return;
    }
    trace("onFailedToOpenSnapshot", snapshotName);
    clearCurrentSnapshot();
    failAnySyncRequests();
    updateState();
}

void CloudSnapshotRequests::onSnapshotOpenConflict(const std::string& moduleId, CloudStorageSnapshot* snapshot) {
    if (!snapshot || !isOwnSnapshot(moduleId, snapshot->getName())) {
        return;
    }
    const gannet::GNRetained<CloudStorageSnapshot> held(snapshot);
    trace("onSnapshotOpenConflict", snapshot->getName());
    // The interrupted load or save is not reported as failed, since conflictMet takes that place.
    // Bytes waiting to be saved are dropped.
    cancelRequests();
    conflictMet(snapshot);
    updateState();
}

void CloudSnapshotRequests::onSnapshotSaved(const std::string& moduleId, CloudStorageSnapshot* snapshot) {
    if (!snapshot || !isOwnSnapshot(moduleId, snapshot->getName())) {
        return;
    }
    trace("onSnapshotSaved", snapshot->getName());
    // Both steps come before snapshotSaved; afterwards they would discard a new save begun by a
    // listener.
    dropPendingData();
    clearRequest(kStoreRequest);
    snapshotSaved(snapshot);
    updateState();
}

void CloudSnapshotRequests::onFailedToSaveSnapshot(const std::string& moduleId, const std::string& snapshotName) {
    if (!isOwnSnapshot(moduleId, snapshotName)) {
        return;
    }
    trace("onFailedToSaveSnapshot", snapshotName);
    failAnySyncRequests();
    clearCurrentSnapshot();
    updateState();
}

void CloudSnapshotRequests::onSnapshotDeleted(const std::string& moduleId, CloudStorageSnapshot* snapshot) {
    if (!snapshot || !isOwnSnapshot(moduleId, snapshot->getName())) {
        return;
    }
    trace("onSnapshotDeleted", snapshot->getName());
    clearRequest(kDeleteRequest);
    // Cleared before the report, so a request made from snapshotDeleted does not work on the
    // deleted snapshot.
    clearCurrentSnapshot();
    snapshotDeleted();
    updateState();
}

void CloudSnapshotRequests::onFailedToDeleteSnapshot(const std::string& moduleId, const std::string& snapshotName) {
    if (!isOwnSnapshot(moduleId, snapshotName)) {
        return;
    }
    trace("onFailedToDeleteSnapshot", snapshotName);
    clearRequest(kDeleteRequest);
    clearCurrentSnapshot();
    // Reported directly rather than through failAnySyncRequests, so another request that is
    // pending by now keeps its place and its data.
    requestFailed(kDeleteRequest);
    updateState();
}

// Choosing a snapshot is only traced; the current snapshot and the pending request stay as they
// are.
void CloudSnapshotRequests::onSnapshotSelected(const std::string& moduleId, CloudStorageSnapshot* snapshot,
                                               bool isNew) {
    if (!snapshot || !isOwnSnapshot(moduleId, snapshot->getName())) {
        return;
    }
    const std::string name = snapshot->getName();
    traceAnswer("onSnapshotSelected", &name, isNew ? 1 : 0);
    updateState();
}

void CloudSnapshotRequests::onSnapshotUIClosed(const std::string& moduleId) {
    if (!isOwnModule(moduleId)) {
        return;
    }
    trace("onSnapshotUIClosed");
    updateState();
}

} // namespace brisquell
