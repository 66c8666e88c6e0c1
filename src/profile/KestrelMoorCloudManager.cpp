/*
 * Keeps the single manager in one slot and lets popups share one adapter per snapshot name. The
 * storage manager is reached on demand, while enable and disable control whether this object
 * listens to it. A load marks itself as under way, and the login, logout and list callbacks below
 * clear that mark, so a later request can start again.
 */
#include "src/profile/KestrelMoorCloudManager.h"

#include "gannet/support/GNLog.h"
#include "service/cloud/CloudStorageManager.h"
#include "service/cloud/CloudStorageSnapshot.h"
#include "src/profile/CloudDataAdapter.h"
#include "src/profile/PlayerProfile.h"

namespace kestrelmoor {

namespace {

// The one slot behind sharedInstance, peekSharedInstance and purgeSharedInstance. After a purge it
// is empty again, so the next sharedInstance builds a fresh manager.
std::unique_ptr<KestrelMoorCloudManager>& instance() {
    static std::unique_ptr<KestrelMoorCloudManager> manager;
    return manager;
}

} // namespace

KestrelMoorCloudManager* KestrelMoorCloudManager::sharedInstance() {
    if (!instance()) {
        instance().reset(new KestrelMoorCloudManager());
    }
    return instance().get();
}

KestrelMoorCloudManager* KestrelMoorCloudManager::peekSharedInstance() {
    return instance().get();
}

void KestrelMoorCloudManager::purgeSharedInstance() {
    instance().reset();
}

// Peeking avoids creating a storage manager merely to unregister from it.
KestrelMoorCloudManager::~KestrelMoorCloudManager() {
    if (mRegistered) {
        if (auto* storage = mvutil::CloudStorageManager::peekSharedInstance()) {
            storage->removeDelegate(this, kModuleId);
        }
        mvutil::CloudStorageManager::purgeSharedInstance();
        mRegistered = false;
    }
    mAdapters.clear();
}

std::shared_ptr<CloudDataAdapter> KestrelMoorCloudManager::getAdapter(const std::string& snapshotName) {
    // A new name gets an empty entry here. Since the map holds weak pointers, lock fails for an
    // empty entry and for an expired one alike, and both lead to a new adapter. Callers must keep
    // the returned pointer, or the adapter dies.
    std::weak_ptr<CloudDataAdapter>& entry = mAdapters[snapshotName];
    if (std::shared_ptr<CloudDataAdapter> live = entry.lock()) {
        return live;
    }
    auto adapter = std::make_shared<CloudDataAdapter>(this, snapshotName);
    entry = adapter;
    return adapter;
}

void KestrelMoorCloudManager::requestSnapshots() {
    if (mLoadingSnapshots) {
        return;
    }
    // Set before the call, so that an answer arriving during loadSnapshots still leaves the flag
    // cleared.
    mLoadingSnapshots = true;
    mvutil::CloudStorageManager::sharedInstance()->loadSnapshots(true, kModuleId);
}

bool KestrelMoorCloudManager::isCloudSyncEnabled() const {
    return PlayerProfile::sharedInstance()->isCloudSyncEnabled();
}

// Only stores the choice in the profile; registration changes through enable and disable.
void KestrelMoorCloudManager::setCloudSyncEnabled(bool enabled) {
    PlayerProfile::sharedInstance()->setCloudSyncEnabled(enabled);
}

void KestrelMoorCloudManager::login() {
    mvutil::CloudStorageManager::sharedInstance()->login(kModuleId);
}

void KestrelMoorCloudManager::enable() {
    if (isCloudSyncEnabled() && !mRegistered) {
        mvutil::CloudStorageManager::sharedInstance()->addDelegate(this, kModuleId);
        mRegistered = true;
    }
}

void KestrelMoorCloudManager::disable() {
    if (mRegistered) {
        mvutil::CloudStorageManager::purgeSharedInstance();
        mRegistered = false;
    }
}

void KestrelMoorCloudManager::onLoginFailure(const std::string& /*moduleId*/) {
    mLoadingSnapshots = false;
}

void KestrelMoorCloudManager::onLogoutSuccess(const std::string& /*moduleId*/) {
    mLoadingSnapshots = false;
}

// Ends the loading state and logs the descriptions, skipping null entries; nothing of the list is
// kept here.
void KestrelMoorCloudManager::onReceivedSnapshots(const std::string& /*moduleId*/,
                                                  const std::vector<mvutil::CloudStorageSnapshot*>& snapshots) {
    mLoadingSnapshots = false;
    for (const mvutil::CloudStorageSnapshot* snapshot : snapshots) {
        if (snapshot) {
            gannet::GNLog("KestrelMoorCloudManager: snapshot description %s",
                          gannet::gnQuotedExcerpt(snapshot->getDescription()).c_str());
        }
    }
}

void KestrelMoorCloudManager::onFailedToReceiveSnapshots(const std::string& /*moduleId*/) {
    mLoadingSnapshots = false;
}

} // namespace kestrelmoor
