/*
 * Carries a module's storage requests over to the platform class, passing the module id with each
 * call. Apart from the availability test, nothing comes back from a call; results reach the
 * manager later as native messages. Save data leaves as a shared block copied from the caller's
 * bytes, and missing bytes travel as a null block.
 */
#include "service/cloud/CloudStorageConnectorNative.h"

#include "service/cloud/CloudStorageSnapshot.h"
#include "service/framework/ConnectorBridge.h"
#include "service/platform/CloudStorageManagerPlatform.h"

#include <memory>
#include <vector>

namespace mvinternal {

namespace {

// A block becomes a data object only when it has bytes.
PlatformData toPlatformData(const unsigned char* bytes, uint64_t size) {
    // Either test alone is enough: a valid pointer with size 0 also gives null, so no empty vector
    // is sent.
    if (!bytes || size == 0) {
        return nullptr;
    }
    // The range constructor copies the bytes, so the caller may free or change its block once the
    // request returns.
    return std::make_shared<const std::vector<unsigned char>>(bytes, bytes + size);
}

PlatformData dataOf(const mvutil::CloudStorageSnapshot& snapshot) {
    mvutil::GNData* data = snapshot.getData();
    return data ? toPlatformData(data->getBytes(), data->getSize()) : nullptr;
}

} // namespace

CloudStorageConnectorNative::CloudStorageConnectorNative(const std::string& moduleId,
                                                         const std::string& backendType,
                                                         const std::string& platformClassName)
    : CloudStorageConnector(moduleId, backendType, platformClassName,
                            ConnectorBridge::toPlatformClass(CloudStorageManagerPlatform::kClassName)) {}

void CloudStorageConnectorNative::login() {
    CloudStorageManagerPlatform::login(getModuleId());
}

void CloudStorageConnectorNative::logout() {
    CloudStorageManagerPlatform::logout(getModuleId());
}

bool CloudStorageConnectorNative::isCloudStorageAvailable() {
    return CloudStorageManagerPlatform::isCloudStorageAvailable(getModuleId());
}

void CloudStorageConnectorNative::showSnapshots(const std::string& title, bool first, bool second) {
    CloudStorageManagerPlatform::showSnapshots(getModuleId(), title, first, second);
}

void CloudStorageConnectorNative::loadSnapshots(bool flag) {
    CloudStorageManagerPlatform::loadSnapshots(getModuleId(), flag);
}

void CloudStorageConnectorNative::openSnapshot(const std::string& name, bool create) {
    CloudStorageManagerPlatform::openSnapshot(getModuleId(), name, create);
}

void CloudStorageConnectorNative::saveSnapshot(const std::string& name, const std::string& description,
                                               int64_t saveValue, size_t size, const unsigned char* bytes) {
    // The request goes out even without bytes; name, description and save value are then sent with
    // null data.
    CloudStorageManagerPlatform::saveSnapshot(getModuleId(), name, description, saveValue,
                                              toPlatformData(bytes, size));
}

void CloudStorageConnectorNative::deleteSnapshot(const std::string& name) {
    CloudStorageManagerPlatform::deleteSnapshot(getModuleId(), name);
}

void CloudStorageConnectorNative::resolveSnapshotConflict(mvutil::CloudStorageSnapshot* snapshot) {
    // The conflict is named by the identifier in the conflict data, so without that data there is
    // nothing to resolve. What is sent is the snapshot's own description, save value and bytes,
    // not the local or remote version; a caller who wants one of those puts it into the snapshot
    // first.
    mvutil::CloudStorageConflictData* conflict = snapshot ? snapshot->getConflictData() : nullptr;
    if (!conflict) {
        return;
    }
    CloudStorageManagerPlatform::resolveSnapshotConflict(getModuleId(), snapshot->getName(),
                                                         conflict->getIdentifier(), snapshot->getDescription(),
                                                         snapshot->getSaveValue(), dataOf(*snapshot));
}

void CloudStorageConnectorNative::requestCoverImage(mvutil::CloudStorageSnapshot* snapshot) {
    // CloudStorageManager::requestCoverImage passes its pointer on as it is, so null is filtered
    // here.
    if (snapshot) {
        CloudStorageManagerPlatform::requestCoverImage(getModuleId(), snapshot->getName());
    }
}

} // namespace mvinternal
