#include "service/cloud/CloudStorageManager.h"

#include "service/cloud/CloudStorageSnapshot.h"

namespace mvutil {

using mvinternal::CloudStorageConnector;

CloudStorageConnector* CloudStorageManager::createDefaultModule(const std::string& moduleId) {
    return new mvinternal::CloudStorageBackendDummy(moduleId);
}

CloudStorageConnector* CloudStorageManager::connectorFor(const std::string& moduleId) {
    return isInitialized() ? getModule(moduleId, true) : nullptr;
}

void CloudStorageManager::login(const std::string& moduleId) {
    if (CloudStorageConnector* connector = connectorFor(moduleId)) {
        connector->login();
    }
}

void CloudStorageManager::loadSnapshots(bool flag, const std::string& moduleId) {
    if (CloudStorageConnector* connector = connectorFor(moduleId)) {
        connector->loadSnapshots(flag);
    }
}

void CloudStorageManager::openSnapshot(const std::string& name, const std::string& moduleId) {
    if (CloudStorageConnector* connector = connectorFor(moduleId)) {
        connector->openSnapshot(name, true);
    }
}

void CloudStorageManager::reopenSnapshot(CloudStorageSnapshot* snapshot, const std::string& moduleId) {
    CloudStorageConnector* connector = connectorFor(moduleId);
    if (connector && snapshot) {
        connector->openSnapshot(snapshot->getName(), false);
    }
}

void CloudStorageManager::saveSnapshot(CloudStorageSnapshot* snapshot, const std::string& moduleId) {
    CloudStorageConnector* connector = connectorFor(moduleId);
    if (!connector || !snapshot) {
        return;
    }
    GNData* data = snapshot->getData();
    connector->saveSnapshot(snapshot->getName(), snapshot->getDescription(), snapshot->getSaveValue(),
                            data ? static_cast<size_t>(data->getSize()) : 0, data ? data->getBytes() : nullptr);
}

void CloudStorageManager::deleteSnapshot(CloudStorageSnapshot* snapshot, const std::string& moduleId) {
    CloudStorageConnector* connector = connectorFor(moduleId);
    if (connector && snapshot) {
        connector->deleteSnapshot(snapshot->getName());
    }
}

void CloudStorageManager::resolveSnapshotConflict(CloudStorageSnapshot* snapshot, const std::string& moduleId) {
    CloudStorageConnector* connector = connectorFor(moduleId);
    if (connector && snapshot && snapshot->getConflictData()) {
        connector->resolveSnapshotConflict(snapshot);
    }
}

} // namespace mvutil
