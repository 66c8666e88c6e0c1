/*
 * Turns the application's calls into requests of the base class, and the base class's hooks into
 * listener calls. The base decides when a request can go on; the hooks here answer its questions
 * about sync, service and list from the manager. Bytes to be saved wait in mPendingData from save
 * until the base has a snapshot open and calls writePendingData. They are let go when the save
 * ends or another request takes over.
 */
#include "brisquell/cloud/CloudDataAdapter.h"

#include "brisquell/cloud/CloudSyncManager.h"
#include "gannet/support/GNLog.h"

#include <utility>

namespace brisquell {

using mvutil::CloudStorageSnapshot;

// The module id is read through the parameter because the base class is constructed before
// mManager is set; the manager must therefore not be null.
CloudDataAdapter::CloudDataAdapter(CloudSyncManager* manager, std::string snapshotName)
    : CloudSnapshotRequests(manager->getModuleId(), std::move(snapshotName)), mManager(manager) {}

void CloudDataAdapter::load() {
    fetch();
}

void CloudDataAdapter::save(ByteBuffer&& data, const SnapshotInfo& info) {
    // Must come before mPendingData is set: beginRequest drops pending data and would take the new
    // bytes with it.
    beginRequest(kRequestSave);
    mPendingData = std::make_shared<SnapshotData>(info, std::move(data));
    store();
    // store leaves the state unreported. It may also have failed already, with sync off for
    // example; onCloudSaveFailed then comes before save returns.
    updateState();
}

void CloudDataAdapter::deleteSnapshot() {
    deleteCurrentSnapshot();
}

void CloudDataAdapter::resolveConflict(mvutil::GNData* data, const SnapshotInfo& info) {
    resolveConflictWith(data, info.saveValue, info.description);
}

// Sets no request, so the arriving list only reports the snapshot's info, unless a request was
// already waiting for it.
void CloudDataAdapter::refresh() {
    mManager->requestSnapshots();
    updateState();
}

bool CloudDataAdapter::isSyncEnabled() const {
    return mManager->isCloudSyncEnabled();
}

bool CloudDataAdapter::isServiceReady() const {
    return mManager->isBackendReady();
}

bool CloudDataAdapter::isLoadingSnapshotList() const {
    return mManager->isLoadingSnapshots();
}

void CloudDataAdapter::requestSnapshotList() {
    mManager->requestSnapshots();
}

// Copies the waiting save into the snapshot and keeps mPendingData, which the base drops once the
// save is answered. False tells the base that there is nothing to store.
bool CloudDataAdapter::writePendingData(CloudStorageSnapshot* snapshot) {
    if (!mPendingData) {
        return false;
    }
    snapshot->setSaveValue(mPendingData->saveValue);
    snapshot->setDescription(mPendingData->description);
    snapshot->setData(mvutil::GNData::create(mPendingData->data.size(), mPendingData->data.data(), true));
    return true;
}

void CloudDataAdapter::stateChanged(int32_t state) {
    notifyListeners([this, state](CloudDataAdapterListener* listener) { listener->onCloudStateChanged(this, state); });
}

void CloudDataAdapter::requestFailed(int32_t request) {
    switch (request) {
    case kRequestLoad:
        notifyListeners([this](CloudDataAdapterListener* listener) { listener->onCloudLoadFailed(this); });
        break;
    case kRequestSave:
        notifyListeners([this](CloudDataAdapterListener* listener) { listener->onCloudSaveFailed(this); });
        break;
    case kRequestDelete:
        notifyListeners([this](CloudDataAdapterListener* listener) { listener->onCloudDeleteFailed(this); });
        break;
    // A conflict resolution has no failure callback; failAnySyncRequests does not report one
    // either.
    default:
        break;
    }
}

void CloudDataAdapter::snapshotListed(CloudStorageSnapshot* current) {
    if (!current) {
        notifyListeners([this](CloudDataAdapterListener* listener) { listener->onCloudSnapshotInfo(this, nullptr); });
        return;
    }
    const SnapshotInfo info(*current);
    // The listeners get a pointer to a local, valid only during the call; one that needs the info
    // later must copy it.
    notifyListeners([this, &info](CloudDataAdapterListener* listener) { listener->onCloudSnapshotInfo(this, &info); });
}

void CloudDataAdapter::snapshotReceived(int32_t request, CloudStorageSnapshot* snapshot) {
    const SnapshotInfo info(*snapshot);
    const bool loaded = request == kRequestLoad;
    // Both calls share one pass, so a listener knows the info before it gets the data. After a
    // conflict resolution only the info is reported.
    notifyListeners([this, &info, snapshot, loaded](CloudDataAdapterListener* listener) {
        listener->onCloudSnapshotInfo(this, &info);
        if (loaded) {
            listener->onCloudSnapshotLoaded(this, snapshot);
        }
    });
}

void CloudDataAdapter::conflictMet(CloudStorageSnapshot* snapshot) {
    notifyListeners([this, snapshot](CloudDataAdapterListener* listener) { listener->onCloudConflict(this, snapshot); });
}

void CloudDataAdapter::snapshotSaved(CloudStorageSnapshot* /*snapshot*/) {
    // The next request fetches the list again.
    clearCurrentSnapshot();
    // Told last, so a load or save started inside onCloudSaved already finds no current snapshot
    // and goes through the list.
    notifyListeners([this](CloudDataAdapterListener* listener) { listener->onCloudSaved(this); });
}

void CloudDataAdapter::snapshotDeleted() {
    notifyListeners([this](CloudDataAdapterListener* listener) { listener->onCloudDeleted(this); });
}

void CloudDataAdapter::traceAnswer(const char* answer, const std::string* snapshot, int isNew) const {
    if (!mManager->hasFlag(0)) {
        return;
    }
    const char* module = getModuleId().c_str();
    const char* name = getSnapshotName().c_str();
    // Three forms: no snapshot prints "onLoginSuccess()", a negative isNew prints the id alone,
    // and 0 or 1 adds the flag, as in "onSnapshotOpened(id: name, new: 1)".
    if (!snapshot) {
        gannet::GNLog("CloudSync: %s|%s: %s()", module, name, answer);
    } else if (isNew < 0) {
        gannet::GNLog("CloudSync: %s|%s: %s(id: %s)", module, name, answer, snapshot->c_str());
    } else {
        gannet::GNLog("CloudSync: %s|%s: %s(id: %s, new: %d)", module, name, answer, snapshot->c_str(), isNew);
    }
}

} // namespace brisquell
