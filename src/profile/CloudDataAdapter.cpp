#include "src/profile/CloudDataAdapter.h"

#include "gannet/support/GNLog.h"
#include "service/cloud/CloudStorageManager.h"
#include "src/profile/KestrelMoorCloudManager.h"
#include "src/profile/PlayerProfile.h"

#include <utility>

namespace kestrelmoor {

using mvutil::CloudStorageManager;
using mvutil::CloudStorageSnapshot;

namespace {

const std::string& moduleId() {
    static const std::string id = KestrelMoorCloudManager::kModuleId;
    return id;
}

CloudStorageManager* storage() {
    return CloudStorageManager::sharedInstance();
}

} // namespace

CloudDataAdapter::CloudDataAdapter(KestrelMoorCloudManager* manager, std::string snapshotName)
    : mManager(manager), mSnapshotName(std::move(snapshotName)) {
    storage()->addDelegate(this, moduleId());
}

CloudDataAdapter::~CloudDataAdapter() {
    if (CloudStorageManager* manager = CloudStorageManager::peekSharedInstance()) {
        manager->removeDelegate(this, moduleId());
    }
}

int32_t CloudDataAdapter::getState() const {
    if (!mEnabled) {
        return kDisabled;
    }
    if (!mManager->isCloudAvailable()) {
        return kUnavailable;
    }
    if (!mManager->isCloudSyncEnabled()) {
        return kSyncOff;
    }
    if (mManager->isLoadingSnapshots()) {
        return kBusy;
    }
    switch (mRequest) {
    case kDownload:
        return kDownloading;
    case kUpload:
        return kUploading;
    case kResolve:
        return kResolving;
    case kDelete:
        return kBusy;
    default:
        break;
    }
    if (!mCurrentSnapshot) {
        return kNoSnapshot;
    }
    return mCurrentSnapshot->getConflictData() ? kConflict : kReady;
}

void CloudDataAdapter::updateState() {
    const int32_t state = getState();
    if (state == mLastState) {
        return;
    }
    mLastState = state;
    notifyListeners([this, state](CloudDataAdapterListener* listener) { listener->onCloudStateChanged(this, state); });
}

void CloudDataAdapter::requestSnapshots() {
    mManager->requestSnapshots();
    updateState();
}

void CloudDataAdapter::failAnySyncRequests() {
    const int32_t request = mRequest;
    mRequest = kNone;
    mPendingUpload.reset();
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
    updateState();
}

void CloudDataAdapter::processPendingRequest(bool fromOpen) {
    if (mRequest != kNone) {
        if (!mManager->isCloudSyncEnabled() || !mManager->isCloudAvailable()) {
            failAnySyncRequests();
            return;
        }
        if (!mCurrentSnapshot) {
            mManager->requestSnapshots();
            return;
        }
        const bool needsData = mRequest == kDownload || mRequest == kUpload || mRequest == kDelete;
        mvutil::GNData* data = mCurrentSnapshot->getData();
        if (needsData && !fromOpen && (!data || data->getSize() == 0)) {
            storage()->reopenSnapshot(mCurrentSnapshot.get(), moduleId());
            return;
        }
    }
    switch (mRequest) {
    case kDownload:
        onSnapshotOpened(moduleId(), mCurrentSnapshot.get(), false);
        break;
    case kUpload: {
        if (!mPendingUpload) {
            failAnySyncRequests();
            break;
        }
        // Held: the snapshot may be replaced while the service takes it.
        const gannet::GNRetained<CloudStorageSnapshot> snapshot(mCurrentSnapshot.get());
        snapshot->setSaveValue(mPendingUpload->info.playedSeconds);
        snapshot->setDescription(mPendingUpload->info.description);
        snapshot->setData(mPendingUpload->payload.get());
        storage()->saveSnapshot(snapshot.get(), moduleId());
        break;
    }
    case kResolve:
        mRequest = kNone;
        break;
    case kDelete:
        storage()->deleteSnapshot(mCurrentSnapshot.get(), moduleId());
        break;
    default:
        break;
    }
}

void CloudDataAdapter::uploadData(mvutil::GNData* payload, const SnapshotInfo& info) {
    mPendingUpload.reset();
    if (mRequest == kUpload) {
        mRequest = kNone;
    }
    failAnySyncRequests();
    mPendingUpload = std::make_shared<SnapshotData>(info, payload);
    mRequest = kUpload;
    processPendingRequest(false);
    PlayerProfile::sharedInstance()->incrementUploadCount();
    updateState();
}

void CloudDataAdapter::requestDownload() {
    if (mRequest == kDownload) {
        mRequest = kNone;
    }
    failAnySyncRequests();
    mRequest = kDownload;
    updateState();
    processPendingRequest(false);
}

void CloudDataAdapter::requestDelete() {
    if (mRequest == kDelete) {
        mRequest = kNone;
    }
    failAnySyncRequests();
    if (!mCurrentSnapshot) {
        return;
    }
    mRequest = kDelete;
    updateState();
    processPendingRequest(false);
}

void CloudDataAdapter::resolveConflict(mvutil::GNData* payload, const SnapshotInfo& info) {
    if (mRequest == kResolve) {
        mRequest = kNone;
    }
    failAnySyncRequests();
    if (!mCurrentSnapshot) {
        return;
    }
    const gannet::GNRetained<CloudStorageSnapshot> snapshot(mCurrentSnapshot.get());
    snapshot->setSaveValue(info.playedSeconds);
    snapshot->setDescription(info.description);
    snapshot->setData(payload);
    mRequest = kResolve;
    updateState();
    storage()->resolveSnapshotConflict(snapshot.get(), moduleId());
    clearCurrentSnapshot();
}

bool CloudDataAdapter::isOwnModule(const std::string& id) const {
    return id == moduleId();
}

bool CloudDataAdapter::isOwnSnapshot(const std::string& id, const std::string& name) const {
    return isOwnModule(id) && name == mSnapshotName;
}

void CloudDataAdapter::onLoginSuccess(const std::string& id) {
    if (!isOwnModule(id)) {
        return;
    }
    mManager->requestSnapshots();
    updateState();
}

void CloudDataAdapter::onLoginFailure(const std::string& id) {
    if (!isOwnModule(id)) {
        return;
    }
    clearCurrentSnapshot();
    updateState();
}

void CloudDataAdapter::onLogoutSuccess(const std::string& id) {
    onLoginFailure(id);
}

void CloudDataAdapter::onReceivedSnapshots(const std::string& id, const std::vector<CloudStorageSnapshot*>& snapshots) {
    if (!isOwnModule(id)) {
        return;
    }
    mManager->setLoadingSnapshots(false);
    clearCurrentSnapshot();
    // Held while the list is walked: deleting a snapshot may drop the service's own reference.
    std::vector<gannet::GNRetained<CloudStorageSnapshot>> held(snapshots.begin(), snapshots.end());
    for (const auto& snapshot : held) {
        if (!snapshot) {
            continue;
        }
        if (snapshot->getName() == mSnapshotName) {
            mCurrentSnapshot = snapshot.get();
        } else {
            storage()->deleteSnapshot(snapshot.get(), moduleId());
        }
    }
    if (mCurrentSnapshot) {
        gannet::GNLog("CloudDataAdapter: has currentsnapshot");
        const SnapshotInfo info = SnapshotInfo::fromSnapshot(*mCurrentSnapshot);
        notifyListeners([this, &info](CloudDataAdapterListener* listener) { listener->onSnapshotInfo(this, info); });
    } else {
        gannet::GNLog("CloudDataAdapter: has no currentsnapshot");
        const SnapshotInfo empty;
        notifyListeners([this, &empty](CloudDataAdapterListener* listener) { listener->onSnapshotInfo(this, empty); });
    }
    updateState();
    if (mCurrentSnapshot) {
        if (hasPendingRequest()) {
            processPendingRequest(false);
        }
    } else if (mRequest == kUpload) {
        storage()->openSnapshot(mSnapshotName, moduleId());
    }
}

void CloudDataAdapter::onFailedToReceiveSnapshots(const std::string& id) {
    if (!isOwnModule(id)) {
        return;
    }
    // Else the flag stays set, every later list load is skipped and the state stays Busy for good.
    mManager->setLoadingSnapshots(false);
    clearCurrentSnapshot();
    failAnySyncRequests();
    updateState();
}

void CloudDataAdapter::onSnapshotOpened(const std::string& id, CloudStorageSnapshot* snapshot, bool /*isNew*/) {
    if (!snapshot || !isOwnSnapshot(id, snapshot->getName())) {
        return;
    }
    const gannet::GNRetained<CloudStorageSnapshot> held(snapshot);
    updateState();
    switch (mRequest) {
    case kUpload:
        mCurrentSnapshot = snapshot;
        processPendingRequest(true);
        break;
    case kDelete:
        processPendingRequest(true);
        break;
    case kDownload:
    case kResolve:
        mRequest = kNone;
        gannet::GNLog("CloudDataAdapter: snapshot data received");
        notifyListeners(
            [this, snapshot](CloudDataAdapterListener* listener) { listener->onDataReceived(this, snapshot); });
        break;
    default:
        break;
    }
    updateState();
}

void CloudDataAdapter::onFailedToOpenSnapshot(const std::string& id, const std::string& name) {
    if (!isOwnSnapshot(id, name)) {
        return;
    }
    clearCurrentSnapshot();
    failAnySyncRequests();
    updateState();
}

void CloudDataAdapter::onSnapshotOpenConflict(const std::string& id, CloudStorageSnapshot* snapshot) {
    if (!snapshot || !isOwnSnapshot(id, snapshot->getName())) {
        return;
    }
    const gannet::GNRetained<CloudStorageSnapshot> held(snapshot);
    mRequest = kNone;
    mPendingUpload.reset();
    notifyListeners(
        [this, snapshot](CloudDataAdapterListener* listener) { listener->onSnapshotConflict(this, snapshot); });
    updateState();
}

void CloudDataAdapter::onSnapshotSaved(const std::string& id, CloudStorageSnapshot* snapshot) {
    if (!snapshot || !isOwnSnapshot(id, snapshot->getName())) {
        return;
    }
    mPendingUpload.reset();
    if (mRequest == kUpload) {
        mRequest = kNone;
    }
    mCurrentSnapshot = snapshot;
    // The bytes are not kept.
    snapshot->setData(mvutil::GNData::create(0, nullptr, false));
    notifyListeners([this](CloudDataAdapterListener* listener) { listener->onDataSent(this); });
    updateState();
}

void CloudDataAdapter::onFailedToSaveSnapshot(const std::string& id, const std::string& name) {
    if (!isOwnSnapshot(id, name)) {
        return;
    }
    failAnySyncRequests();
    clearCurrentSnapshot();
    updateState();
}

void CloudDataAdapter::onSnapshotDeleted(const std::string& id, CloudStorageSnapshot* snapshot) {
    if (!snapshot || !isOwnSnapshot(id, snapshot->getName())) {
        return;
    }
    if (mRequest == kDelete) {
        mRequest = kNone;
    }
    clearCurrentSnapshot();
    notifyListeners([this](CloudDataAdapterListener* listener) { listener->onDataDeleted(this); });
    updateState();
}

void CloudDataAdapter::onFailedToDeleteSnapshot(const std::string& id, const std::string& name) {
    if (!isOwnSnapshot(id, name)) {
        return;
    }
    if (mRequest == kDelete) {
        mRequest = kNone;
    }
    clearCurrentSnapshot();
    notifyListeners([this](CloudDataAdapterListener* listener) { listener->onDataDeleteFailed(this); });
    updateState();
}

void CloudDataAdapter::onSnapshotSelected(const std::string& id, CloudStorageSnapshot* /*snapshot*/, bool /*isNew*/) {
    if (isOwnModule(id)) {
        updateState();
    }
}

void CloudDataAdapter::onSnapshotUIClosed(const std::string& id) {
    if (isOwnModule(id)) {
        updateState();
    }
}

} // namespace kestrelmoor
