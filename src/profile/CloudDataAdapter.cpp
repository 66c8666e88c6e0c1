/*
 * Links one named cloud snapshot to the cloud manager on one side and to the adapter's listeners
 * on the other. Public calls start a list, download, upload, delete or conflict request, mostly
 * through the inherited request code. The overridden hooks supply what that code needs, such as
 * the manager's readiness and the data to write, and turn each outcome into a listener call. An
 * upload waits in mPendingUpload, which must be filled before store() runs.
 */
#include "src/profile/CloudDataAdapter.h"

#include "gannet/support/GNLog.h"
#include "service/cloud/CloudStorageManager.h"
#include "src/profile/KestrelMoorCloudManager.h"
#include "src/profile/PlayerProfile.h"

#include <utility>

namespace kestrelmoor {

using mvutil::CloudStorageSnapshot;

// The manager must not be null: the methods below use it unchecked.
CloudDataAdapter::CloudDataAdapter(KestrelMoorCloudManager* manager, std::string snapshotName)
    : CloudSnapshotRequests(KestrelMoorCloudManager::kModuleId, std::move(snapshotName)), mManager(manager) {}

// While the adapter is disabled this hides whatever state the inherited request code is in.
int32_t CloudDataAdapter::getState() const {
    return mEnabled ? CloudSnapshotRequests::getState() : kDisabled;
}

void CloudDataAdapter::requestSnapshots() {
    mManager->requestSnapshots();
    updateState();
}

void CloudDataAdapter::requestDownload() {
    fetch();
}

void CloudDataAdapter::uploadData(mvutil::GNData* payload, const SnapshotInfo& info) {
    beginRequest(kUpload);
    // Set before store(), because writePendingData takes the bytes and their details from here and
    // refuses to write without them.
    mPendingUpload = std::make_shared<SnapshotData>(info, payload);
    store();
    // Counts uploads started, not uploads saved: a later failure does not take the count back.
    PlayerProfile::sharedInstance()->incrementUploadCount();
    updateState();
}

void CloudDataAdapter::requestDelete() {
    deleteCurrentSnapshot();
}

void CloudDataAdapter::resolveConflict(mvutil::GNData* payload, const SnapshotInfo& info) {
    resolveConflictWith(payload, info.playedSeconds, info.description);
}

// Only a login for this adapter's module asks for the list again, while the base class hears of
// every login and sorts the ids out itself.
void CloudDataAdapter::onLoginSuccess(const std::string& id) {
    if (isOwnModule(id)) {
        mManager->requestSnapshots();
    }
    CloudSnapshotRequests::onLoginSuccess(id);
}

void CloudDataAdapter::onSnapshotSelected(const std::string& id, CloudStorageSnapshot* /*snapshot*/, bool /*isNew*/) {
    if (isOwnModule(id)) {
        updateState();
    }
}

bool CloudDataAdapter::isSyncEnabled() const {
    return mManager->isCloudSyncEnabled();
}

bool CloudDataAdapter::isServiceReady() const {
    return mManager->isCloudAvailable();
}

bool CloudDataAdapter::isLoadingSnapshotList() const {
    return mManager->isLoadingSnapshots();
}

void CloudDataAdapter::requestSnapshotList() {
    mManager->requestSnapshots();
}

void CloudDataAdapter::snapshotListEnded() {
    // Else after a failed load the flag stays set, every later load is skipped and the state stays Busy.
    mManager->setLoadingSnapshots(false);
}

// Deletes the listed snapshot from cloud storage, not just from a local list, so whatever reaches
// this hook is lost to the player.
void CloudDataAdapter::otherSnapshotListed(CloudStorageSnapshot* snapshot) {
    mvutil::CloudStorageManager::sharedInstance()->deleteSnapshot(snapshot, getModuleId());
}

bool CloudDataAdapter::writePendingData(CloudStorageSnapshot* snapshot) {
    if (!mPendingUpload) {
        return false;
    }
    // The played seconds double as the snapshot's save value: 3600 s of play is stored as 3600.
    // With no upload waiting, the snapshot is left untouched.
    snapshot->setSaveValue(mPendingUpload->info.playedSeconds);
    snapshot->setDescription(mPendingUpload->info.description);
    snapshot->setData(mPendingUpload->payload.get());
    return true;
}

void CloudDataAdapter::stateChanged(int32_t state) {
    notifyListeners([this, state](CloudDataAdapterListener* listener) { listener->onCloudStateChanged(this, state); });
}

// Download, upload and delete each have their own failure call; a failure of any other request
// reaches no listener from here.
void CloudDataAdapter::requestFailed(int32_t request) {
    switch (request) {
    case kDownload:
        notifyListeners([this](CloudDataAdapterListener* listener) { listener->onDataReceiveFailed(this); });
        break;
    case kUpload:
        notifyListeners([this](CloudDataAdapterListener* listener) { listener->onDataSendFailed(this); });
        break;
    case kDelete:
        notifyListeners([this](CloudDataAdapterListener* listener) { listener->onDataDeleteFailed(this); });
        break;
    default:
        break;
    }
}

void CloudDataAdapter::snapshotListed(CloudStorageSnapshot* current) {
    gannet::GNLog(current ? "CloudDataAdapter: has currentsnapshot" : "CloudDataAdapter: has no currentsnapshot");
    // Without a current snapshot the listeners still get a call, with a default-built info. The
    // lambda holds this local by reference, so it must not be kept beyond the call.
    const SnapshotInfo info = current ? SnapshotInfo::fromSnapshot(*current) : SnapshotInfo();
    notifyListeners([this, &info](CloudDataAdapterListener* listener) { listener->onSnapshotInfo(this, info); });
}

// The request kind is dropped, so listeners cannot tell from this call which request brought the
// data.
void CloudDataAdapter::snapshotReceived(int32_t /*request*/, CloudStorageSnapshot* snapshot) {
    gannet::GNLog("CloudDataAdapter: snapshot data received");
    notifyListeners([this, snapshot](CloudDataAdapterListener* listener) { listener->onDataReceived(this, snapshot); });
}

void CloudDataAdapter::conflictMet(CloudStorageSnapshot* snapshot) {
    notifyListeners(
        [this, snapshot](CloudDataAdapterListener* listener) { listener->onSnapshotConflict(this, snapshot); });
}

void CloudDataAdapter::snapshotSaved(CloudStorageSnapshot* snapshot) {
    // The saved snapshot becomes the current one and gives up its bytes before the listeners are
    // told, so a listener must not expect to read the payload back from it.
    setCurrentSnapshot(snapshot);
    // The bytes are not kept.
    snapshot->setData(mvutil::GNData::create(0, nullptr, false));
    notifyListeners([this](CloudDataAdapterListener* listener) { listener->onDataSent(this); });
}

void CloudDataAdapter::snapshotDeleted() {
    notifyListeners([this](CloudDataAdapterListener* listener) { listener->onDataDeleted(this); });
}

} // namespace kestrelmoor
