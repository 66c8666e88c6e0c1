#include "service/cloud/CloudStorageManager.h"

#include "service/cloud/CloudStorageSnapshot.h"
#include "service/framework/GeneratedConfiguration.h"

namespace mvutil {

using mvinternal::CloudStorageConnector;

CloudStorageManager::CloudStorageManager() : AbstractManager("CloudStorageManager") {
    mvinternal::GeneratedConfiguration::apply(*this);
}

CloudStorageConnector* CloudStorageManager::createDefaultModule(const std::string& moduleId) {
    return new mvinternal::CloudStorageBackendDummy(moduleId);
}

void CloudStorageManager::login(const std::string& moduleId) {
    if (CloudStorageConnector* connector = getInitializedModule(moduleId)) {
        connector->login();
    }
}

void CloudStorageManager::loadSnapshots(bool flag, const std::string& moduleId) {
    if (CloudStorageConnector* connector = getInitializedModule(moduleId)) {
        connector->loadSnapshots(flag);
    }
}

void CloudStorageManager::openSnapshot(const std::string& name, const std::string& moduleId) {
    if (CloudStorageConnector* connector = getInitializedModule(moduleId)) {
        connector->openSnapshot(name, true);
    }
}

void CloudStorageManager::reopenSnapshot(CloudStorageSnapshot* snapshot, const std::string& moduleId) {
    CloudStorageConnector* connector = getInitializedModule(moduleId);
    if (connector && snapshot) {
        connector->openSnapshot(snapshot->getName(), false);
    }
}

void CloudStorageManager::saveSnapshot(CloudStorageSnapshot* snapshot, const std::string& moduleId) {
    CloudStorageConnector* connector = getInitializedModule(moduleId);
    if (!connector || !snapshot) {
        return;
    }
    GNData* data = snapshot->getData();
    connector->saveSnapshot(snapshot->getName(), snapshot->getDescription(), snapshot->getSaveValue(),
                            data ? static_cast<size_t>(data->getSize()) : 0, data ? data->getBytes() : nullptr);
}

void CloudStorageManager::deleteSnapshot(CloudStorageSnapshot* snapshot, const std::string& moduleId) {
    CloudStorageConnector* connector = getInitializedModule(moduleId);
    if (connector && snapshot) {
        connector->deleteSnapshot(snapshot->getName());
    }
}

void CloudStorageManager::resolveSnapshotConflict(CloudStorageSnapshot* snapshot, const std::string& moduleId) {
    CloudStorageConnector* connector = getInitializedModule(moduleId);
    if (connector && snapshot && snapshot->getConflictData()) {
        connector->resolveSnapshotConflict(snapshot);
    }
}

void CloudStorageManager::onNativeMessage(int32_t code, const std::string& moduleId,
                                          const std::vector<std::string>& arguments) {
    const std::string name = arguments.empty() ? std::string() : arguments[0];
    switch (code) {
    case 0:
        notifyDelegates(moduleId, [&](CloudStorageDelegate* delegate) { delegate->onLoginSuccess(moduleId); });
        break;
    case 1:
        notifyDelegates(moduleId, [&](CloudStorageDelegate* delegate) { delegate->onLoginFailure(moduleId); });
        break;
    case 2:
        notifyDelegates(moduleId, [&](CloudStorageDelegate* delegate) { delegate->onLogoutSuccess(moduleId); });
        break;
    case 3:
        notifyDelegates(moduleId, [&](CloudStorageDelegate* delegate) { delegate->onSnapshotUIClosed(moduleId); });
        break;
    case 5:
        notifyDelegates(moduleId,
                        [&](CloudStorageDelegate* delegate) { delegate->onFailedToReceiveSnapshots(moduleId); });
        break;
    case 7:
        notifyDelegates(moduleId,
                        [&](CloudStorageDelegate* delegate) { delegate->onFailedToOpenSnapshot(moduleId, name); });
        break;
    case 10:
        notifyDelegates(moduleId,
                        [&](CloudStorageDelegate* delegate) { delegate->onFailedToSaveSnapshot(moduleId, name); });
        break;
    case 12:
        notifyDelegates(moduleId,
                        [&](CloudStorageDelegate* delegate) { delegate->onFailedToDeleteSnapshot(moduleId, name); });
        break;
    default:
        break;
    }
}

} // namespace mvutil
