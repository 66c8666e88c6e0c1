/*
 * Configures one module of the shared storage manager, registers as its delegate and follows the
 * answers that come back. A successful login leads straight to a request for the snapshot list,
 * and a single loading flag covers the time from that request to its answer. Both list answers, a
 * failed login and a logout lower the flag; the other answers are only logged, when flag bit 0 is
 * set. Since registration happens in start, start has to succeed before these answers can arrive.
 */
#include "brisquell/cloud/CloudSyncManager.h"

#include "brisquell/cloud/CloudDataAdapter.h"
#include "gannet/support/GNLog.h"
#include "service/cloud/CloudStorageManager.h"
#include "service/cloud/CloudStorageSnapshot.h"
#include "service/social/SocialGamingManager.h"

#include <utility>

namespace brisquell {

using mvutil::CloudStorageManager;
using mvutil::CloudStorageSnapshot;

namespace {

const char* const kGooglePlayBackend = "googleplay";

} // namespace

CloudSyncManager::CloudSyncManager() = default;

CloudSyncManager::CloudSyncManager(std::string moduleId, int32_t flags) : mModuleId(std::move(moduleId)), mFlags(flags) {}

CloudSyncManager::~CloudSyncManager() {
    shutdown();
}

void CloudSyncManager::start() {
    // Returning here while sync is disabled leaves mStarted false, so a later call can still start
    // the module once sync is enabled.
    if (mStarted || !isCloudSyncEnabled()) {
        return;
    }
    CloudStorageManager* storage = CloudStorageManager::sharedInstance();
    storage->setItemData("module." + mModuleId, "dummy");
    // The item belongs to this manager's module: without the module id in front the key would name a
    // module "googleplay" and the setting would never reach the backend.
    storage->setItemData(mModuleId + ".googleplay.debug.logs", hasFlag(0) ? "true" : "false");
    // The delegate is in place before the modules start, so an answer given during their start
    // finds it registered.
    storage->addDelegate(this, mModuleId);
    storage->initModules();
    mStarted = true;
}

void CloudSyncManager::shutdown() {
    // The purge hits the instance shared by the whole process, so a manager that never started it
    // must not get that far. The check also makes the destructor harmless after an explicit
    // shutdown.
    if (!mStarted) {
        return;
    }
    CloudStorageManager::purgeSharedInstance();
    mStarted = false;
}

void CloudSyncManager::login() {
    CloudStorageManager::sharedInstance()->login(mModuleId);
}

void CloudSyncManager::requestSnapshots() {
    if (mLoadingSnapshots) {
        return;
    }
    // Raised before the call, because an answer delivered inside loadSnapshots lowers it again;
    // raised afterwards, it would stay set and block later requests.
    mLoadingSnapshots = true;
    CloudStorageManager::sharedInstance()->loadSnapshots(true, mModuleId);
}

std::shared_ptr<CloudDataAdapter> CloudSyncManager::getAdapter(const std::string& snapshotName) {
    // Indexing creates an empty weak pointer for an unknown name, and its lock fails just as that
    // of an expired adapter does, so both cases fall through to creation. The reference then
    // receives the new adapter without a second lookup.
    std::weak_ptr<CloudDataAdapter>& entry = mAdapters[snapshotName];
    if (std::shared_ptr<CloudDataAdapter> adapter = entry.lock()) {
        return adapter;
    }
    auto adapter = std::make_shared<CloudDataAdapter>(this, snapshotName);
    entry = adapter;
    return adapter;
}

bool CloudSyncManager::isGooglePlayBackend() const {
    return CloudStorageManager::sharedInstance()->getModuleBackend(mModuleId) == kGooglePlayBackend;
}

bool CloudSyncManager::isBackendReady() const {
    // The player is looked up only for the "googleplay" backend; with any other backend the first
    // test already gives true.
    return !isGooglePlayBackend() || mvutil::SocialGamingManager::sharedInstance()->getLocalPlayer() != nullptr;
}

bool CloudSyncManager::hasFlag(int bit) const {
    // The range test comes first because shifting a 32-bit value by a negative count or by 32 and
    // more is undefined. With flags 5 (binary 101), bits 0 and 2 give true and bit 1 gives false.
    return bit >= 0 && bit < 32 && (static_cast<uint32_t>(mFlags) >> bit & 1u) != 0;
}

// Answers of the storage manager: registered only under its own module id, so no id is checked.

void CloudSyncManager::logCallback(const char* callback) const {
    if (hasFlag(0)) {
        gannet::GNLog("CloudSyncManager: %s: %s()", mModuleId.c_str(), callback);
    }
}

void CloudSyncManager::logCallback(const char* callback, const std::string& snapshot) const {
    if (hasFlag(0)) {
        gannet::GNLog("CloudSyncManager: %s: %s(id: %s)", mModuleId.c_str(), callback, snapshot.c_str());
    }
}

void CloudSyncManager::logCallback(const char* callback, const std::string& snapshot, bool isNew) const {
    if (hasFlag(0)) {
        gannet::GNLog("CloudSyncManager: %s: %s(id: %s, new: %d)", mModuleId.c_str(), callback, snapshot.c_str(),
                      isNew ? 1 : 0);
    }
}

void CloudSyncManager::onLoginSuccess(const std::string&) {
    logCallback("onLoginSuccess");
    // Does nothing when a list request is already pending, so a repeated login answer starts no
    // second one.
    requestSnapshots();
}

void CloudSyncManager::onLoginFailure(const std::string&) {
    logCallback("onLoginFailure");
    // Left raised, the flag would make requestSnapshots return early from then on.
    mLoadingSnapshots = false;
}

void CloudSyncManager::onLogoutSuccess(const std::string&) {
    logCallback("onLogoutSuccess");
    mLoadingSnapshots = false;
}

void CloudSyncManager::onReceivedSnapshots(const std::string&, const std::vector<CloudStorageSnapshot*>& snapshots) {
    logCallback("onReceivedSnapshots");
    if (hasFlag(0)) {
        for (CloudStorageSnapshot* snapshot : snapshots) {
            // A null entry is printed with an empty name instead of being dereferenced.
            gannet::GNLog("CloudSyncManager:   - snapshot: %s", snapshot ? snapshot->getName().c_str() : "");
        }
    }
    // Only the flag changes here; the manager keeps neither the list nor pointers into it.
    mLoadingSnapshots = false;
}

void CloudSyncManager::onFailedToReceiveSnapshots(const std::string&) {
    logCallback("onFailedToReceiveSnapshots");
    mLoadingSnapshots = false;
}

void CloudSyncManager::onSnapshotOpened(const std::string&, CloudStorageSnapshot* snapshot, bool isNew) {
    logCallback("onSnapshotOpened", snapshot ? snapshot->getName() : std::string(), isNew);
}

void CloudSyncManager::onFailedToOpenSnapshot(const std::string&, const std::string& snapshotName) {
    logCallback("onFailedToOpenSnapshot", snapshotName);
}

void CloudSyncManager::onSnapshotOpenConflict(const std::string&, CloudStorageSnapshot* snapshot) {
    logCallback("onSnapshotOpenConflict", snapshot ? snapshot->getName() : std::string());
}

void CloudSyncManager::onSnapshotSaved(const std::string&, CloudStorageSnapshot* snapshot) {
    logCallback("onSnapshotSaved", snapshot ? snapshot->getName() : std::string());
}

void CloudSyncManager::onFailedToSaveSnapshot(const std::string&, const std::string& snapshotName) {
    logCallback("onFailedToSaveSnapshot", snapshotName);
}

void CloudSyncManager::onSnapshotDeleted(const std::string&, CloudStorageSnapshot* snapshot) {
    logCallback("onSnapshotDeleted", snapshot ? snapshot->getName() : std::string());
}

void CloudSyncManager::onFailedToDeleteSnapshot(const std::string&, const std::string& snapshotName) {
    logCallback("onFailedToDeleteSnapshot", snapshotName);
}

void CloudSyncManager::onSnapshotSelected(const std::string&, CloudStorageSnapshot* snapshot, bool isNew) {
    logCallback("onSnapshotSelected", snapshot ? snapshot->getName() : std::string(), isNew);
}

void CloudSyncManager::onSnapshotUIClosed(const std::string&) {
    logCallback("onSnapshotUIClosed");
}

} // namespace brisquell
