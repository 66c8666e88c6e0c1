#include "brisquell/cloud/CloudDataAdapter.h"

#include "brisquell/cloud/CloudSyncManager.h"
#include "gannet/support/GNLog.h"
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

CloudDataAdapter::CloudDataAdapter(CloudSyncManager* manager, std::string snapshotName)
    : mManager(manager), mModuleId(manager->getModuleId()), mSnapshotName(std::move(snapshotName)) {
    storage()->addDelegate(this, mModuleId);
}

CloudDataAdapter::~CloudDataAdapter() {
    storage()->removeDelegate(this, mModuleId);
}

// Requests

void CloudDataAdapter::load() {
    clearRequest(kRequestLoad);
    failAnySyncRequests();
    setRequest(kRequestLoad);
    updateState();
    processRequest(false);
}

void CloudDataAdapter::save(ByteBuffer&& data, const SnapshotInfo& info) {
    mPendingData.reset();
    clearRequest(kRequestSave);
    failAnySyncRequests();
    mPendingData = std::make_shared<SnapshotData>(info, std::move(data));
    setRequest(kRequestSave);
    processRequest(false);
    updateState();
}

void CloudDataAdapter::deleteSnapshot() {
    clearRequest(kRequestDelete);
    failAnySyncRequests();
    if (!mCurrentSnapshot) {
        return;
    }
    setRequest(kRequestDelete);
    updateState();
    processRequest(false);
}

void CloudDataAdapter::resolveConflict(mvutil::GNData* data, const SnapshotInfo& info) {
    clearRequest(kRequestResolve);
    failAnySyncRequests();
    if (!mCurrentSnapshot) {
        return;
    }
    mCurrentSnapshot->setSaveValue(info.saveValue);
    mCurrentSnapshot->setDescription(info.description);
    mCurrentSnapshot->setData(data);
    setRequest(kRequestResolve);
    updateState();
    storage()->resolveSnapshotConflict(mCurrentSnapshot, mModuleId);
    mCurrentSnapshot.reset();
}

void CloudDataAdapter::refresh() {
    mManager->requestSnapshots();
    updateState();
}

// State

int32_t CloudDataAdapter::getState() const {
    if (!mManager->isBackendReady()) {
        return kStateBackendNotReady;
    }
    if (!mManager->isCloudSyncEnabled()) {
        return kStateSyncDisabled;
    }
    if (mManager->isLoadingSnapshots()) {
        return kStateBusy;
    }
    switch (mPendingRequest) {
    case kRequestLoad:
        return kStateLoading;
    case kRequestSave:
        return kStateSaving;
    case kRequestResolve:
        return kStateResolving;
    case kRequestDelete:
        return kStateBusy;
    default:
        break;
    }
    if (mCurrentSnapshot && mCurrentSnapshot->getConflictData()) {
        return kStateConflict;
    }
    return mCurrentSnapshot ? kStateSnapshotReady : kStateNoSnapshot;
}

void CloudDataAdapter::setRequest(int32_t request) {
    if (mPendingRequest == kRequestNone) {
        mPendingRequest = request;
    }
}

void CloudDataAdapter::clearRequest(int32_t request) {
    if (mPendingRequest == request) {
        mPendingRequest = kRequestNone;
    }
}

void CloudDataAdapter::cancelRequests() {
    mPendingRequest = kRequestNone;
    mPendingData.reset();
}

bool CloudDataAdapter::isOwnModule(const std::string& moduleId) const {
    return moduleId == mModuleId;
}

bool CloudDataAdapter::isOwnSnapshot(const std::string& moduleId, const std::string& name) const {
    return isOwnModule(moduleId) && name == mSnapshotName;
}

void CloudDataAdapter::updateState() {
    const int32_t state = getState();
    if (state == mLastState) {
        return;
    }
    mLastState = state;
    notifyListeners([this, state](CloudDataAdapterListener* listener) { listener->onCloudStateChanged(this, state); });
}

void CloudDataAdapter::failAnySyncRequests() {
    const int32_t request = mPendingRequest;
    mPendingRequest = kRequestNone;
    mPendingData.reset();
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
    default:
        break;
    }
    updateState();
}

void CloudDataAdapter::processRequest(bool fromOpen) {
    if (mPendingRequest != kRequestNone) {
        if (!mManager->isCloudSyncEnabled() || !mManager->isBackendReady()) {
            failAnySyncRequests();
            return;
        }
        if (!mCurrentSnapshot) {
            mManager->requestSnapshots();
            return;
        }
        const bool needsData = mPendingRequest == kRequestLoad || mPendingRequest == kRequestSave ||
                               mPendingRequest == kRequestDelete;
        mvutil::GNData* data = mCurrentSnapshot->getData();
        if (needsData && (!data || data->getSize() == 0) && !fromOpen) {
            storage()->reopenSnapshot(mCurrentSnapshot, mModuleId);
            return;
        }
    }
    switch (mPendingRequest) {
    case kRequestLoad: {
        // Held here: a listener may let the adapter drop its snapshot while it is being reported.
        gannet::GNRetained<CloudStorageSnapshot> snapshot = mCurrentSnapshot;
        onSnapshotOpened(mModuleId, snapshot, false);
        break;
    }
    case kRequestSave:
        if (!mPendingData) {
            clearRequest(kRequestSave);
            break;
        }
        mCurrentSnapshot->setSaveValue(mPendingData->saveValue);
        mCurrentSnapshot->setDescription(mPendingData->description);
        mCurrentSnapshot->setData(mvutil::GNData::create(mPendingData->data.size(), mPendingData->data.data(), true));
        storage()->saveSnapshot(mCurrentSnapshot, mModuleId);
        break;
    case kRequestResolve:
        clearRequest(kRequestResolve);
        break;
    case kRequestDelete:
        storage()->deleteSnapshot(mCurrentSnapshot, mModuleId);
        break;
    default:
        break;
    }
}

// Answers of the storage manager

void CloudDataAdapter::logCallback(const char* callback) const {
    if (mManager->hasFlag(0)) {
        gannet::GNLog("CloudSync: %s|%s: %s()", mModuleId.c_str(), mSnapshotName.c_str(), callback);
    }
}

void CloudDataAdapter::logCallback(const char* callback, const std::string& snapshot) const {
    if (mManager->hasFlag(0)) {
        gannet::GNLog("CloudSync: %s|%s: %s(id: %s)", mModuleId.c_str(), mSnapshotName.c_str(), callback,
                      snapshot.c_str());
    }
}

void CloudDataAdapter::logCallback(const char* callback, const std::string& snapshot, bool isNew) const {
    if (mManager->hasFlag(0)) {
        gannet::GNLog("CloudSync: %s|%s: %s(id: %s, new: %d)", mModuleId.c_str(), mSnapshotName.c_str(), callback,
                      snapshot.c_str(), isNew ? 1 : 0);
    }
}

void CloudDataAdapter::onLoginSuccess(const std::string& moduleId) {
    if (!isOwnModule(moduleId)) {
        return;
    }
    logCallback("onLoginSuccess");
    updateState();
}

void CloudDataAdapter::onLoginFailure(const std::string& moduleId) {
    if (!isOwnModule(moduleId)) {
        return;
    }
    logCallback("onLoginFailure");
    mCurrentSnapshot.reset();
    updateState();
}

void CloudDataAdapter::onLogoutSuccess(const std::string& moduleId) {
    if (!isOwnModule(moduleId)) {
        return;
    }
    logCallback("onLogoutSuccess");
    mCurrentSnapshot.reset();
    updateState();
}

void CloudDataAdapter::onReceivedSnapshots(const std::string& moduleId,
                                           const std::vector<CloudStorageSnapshot*>& snapshots) {
    if (!isOwnModule(moduleId)) {
        return;
    }
    logCallback("onReceivedSnapshots");
    mCurrentSnapshot.reset();
    for (CloudStorageSnapshot* snapshot : snapshots) {
        if (snapshot && snapshot->getName() == mSnapshotName) {
            mCurrentSnapshot = snapshot;
        }
    }
    if (mCurrentSnapshot) {
        const SnapshotInfo info(*mCurrentSnapshot);
        notifyListeners([this, &info](CloudDataAdapterListener* listener) { listener->onCloudSnapshotInfo(this, &info); });
    } else {
        notifyListeners([this](CloudDataAdapterListener* listener) { listener->onCloudSnapshotInfo(this, nullptr); });
    }
    updateState();
    if (mCurrentSnapshot && hasPendingRequest()) {
        processRequest(false);
    } else if (!mCurrentSnapshot && mPendingData) {
        storage()->openSnapshot(mSnapshotName, mModuleId);
    }
}

void CloudDataAdapter::onFailedToReceiveSnapshots(const std::string& moduleId) {
    if (!isOwnModule(moduleId)) {
        return;
    }
    logCallback("onFailedToReceiveSnapshots");
    mCurrentSnapshot.reset();
    failAnySyncRequests();
    updateState();
}

void CloudDataAdapter::onSnapshotOpened(const std::string& moduleId, CloudStorageSnapshot* snapshot, bool isNew) {
    if (!snapshot || !isOwnSnapshot(moduleId, snapshot->getName())) {
        return;
    }
    logCallback("onSnapshotOpened", snapshot->getName(), isNew);
    updateState();
    switch (mPendingRequest) {
    case kRequestLoad: {
        clearRequest(kRequestLoad);
        const SnapshotInfo info(*snapshot);
        notifyListeners([this, &info, snapshot](CloudDataAdapterListener* listener) {
            listener->onCloudSnapshotInfo(this, &info);
            listener->onCloudSnapshotLoaded(this, snapshot);
        });
        break;
    }
    case kRequestSave:
        mCurrentSnapshot = snapshot;
        processRequest(true);
        break;
    case kRequestDelete:
        processRequest(true);
        break;
    case kRequestResolve: {
        clearRequest(kRequestResolve);
        const SnapshotInfo info(*snapshot);
        notifyListeners([this, &info](CloudDataAdapterListener* listener) { listener->onCloudSnapshotInfo(this, &info); });
        break;
    }
    default:
        break;
    }
    updateState();
}

void CloudDataAdapter::onFailedToOpenSnapshot(const std::string& moduleId, const std::string& snapshotName) {
    if (!isOwnSnapshot(moduleId, snapshotName)) {
        return;
    }
    logCallback("onFailedToOpenSnapshot", snapshotName);
    mCurrentSnapshot.reset();
    failAnySyncRequests();
    updateState();
}

void CloudDataAdapter::onSnapshotOpenConflict(const std::string& moduleId, CloudStorageSnapshot* snapshot) {
    if (!snapshot || !isOwnSnapshot(moduleId, snapshot->getName())) {
        return;
    }
    logCallback("onSnapshotOpenConflict", snapshot->getName());
    cancelRequests();
    notifyListeners([this, snapshot](CloudDataAdapterListener* listener) { listener->onCloudConflict(this, snapshot); });
    updateState();
}

void CloudDataAdapter::onSnapshotSaved(const std::string& moduleId, CloudStorageSnapshot* snapshot) {
    if (!snapshot || !isOwnSnapshot(moduleId, snapshot->getName())) {
        return;
    }
    logCallback("onSnapshotSaved", snapshot->getName());
    mPendingData.reset();
    clearRequest(kRequestSave);
    mCurrentSnapshot.reset();
    notifyListeners([this](CloudDataAdapterListener* listener) { listener->onCloudSaved(this); });
    updateState();
}

void CloudDataAdapter::onFailedToSaveSnapshot(const std::string& moduleId, const std::string& snapshotName) {
    if (!isOwnSnapshot(moduleId, snapshotName)) {
        return;
    }
    logCallback("onFailedToSaveSnapshot", snapshotName);
    failAnySyncRequests();
    mCurrentSnapshot.reset();
    updateState();
}

void CloudDataAdapter::onSnapshotDeleted(const std::string& moduleId, CloudStorageSnapshot* snapshot) {
    if (!snapshot || !isOwnSnapshot(moduleId, snapshot->getName())) {
        return;
    }
    logCallback("onSnapshotDeleted", snapshot->getName());
    clearRequest(kRequestDelete);
    mCurrentSnapshot.reset();
    notifyListeners([this](CloudDataAdapterListener* listener) { listener->onCloudDeleted(this); });
    updateState();
}

void CloudDataAdapter::onFailedToDeleteSnapshot(const std::string& moduleId, const std::string& snapshotName) {
    if (!isOwnSnapshot(moduleId, snapshotName)) {
        return;
    }
    logCallback("onFailedToDeleteSnapshot", snapshotName);
    clearRequest(kRequestDelete);
    mCurrentSnapshot.reset();
    notifyListeners([this](CloudDataAdapterListener* listener) { listener->onCloudDeleteFailed(this); });
    updateState();
}

void CloudDataAdapter::onSnapshotSelected(const std::string& moduleId, CloudStorageSnapshot* snapshot, bool isNew) {
    if (!snapshot || !isOwnSnapshot(moduleId, snapshot->getName())) {
        return;
    }
    logCallback("onSnapshotSelected", snapshot->getName(), isNew);
    updateState();
}

void CloudDataAdapter::onSnapshotUIClosed(const std::string& moduleId) {
    if (!isOwnModule(moduleId)) {
        return;
    }
    logCallback("onSnapshotUIClosed");
    updateState();
}

} // namespace brisquell
