#pragma once

// Holds only what its callers need so far: the cloud-storage service's manager, which forwards each
// request to the connector of a module and hands the backends' answers to the delegates of that module;
// the answers that carry snapshot records come with those records. Every request does nothing until
// initModules. Main thread only.

#include "service/cloud/CloudStorageConnector.h"
#include "service/cloud/CloudStorageDelegate.h"
#include "service/framework/AbstractManager.h"

#include <string>
#include <vector>

namespace mvutil {

class CloudStorageSnapshot;

class CloudStorageManager
    : public mvinternal::AbstractManager<CloudStorageManager, mvinternal::CloudStorageConnector, CloudStorageDelegate> {
public:
    CloudStorageManager();

    void login(const std::string& moduleId);
    void loadSnapshots(bool flag, const std::string& moduleId);
    // Makes the snapshot when it does not exist.
    void openSnapshot(const std::string& name, const std::string& moduleId);
    // Opens the snapshot of that name again without making one.
    void reopenSnapshot(CloudStorageSnapshot* snapshot, const std::string& moduleId);
    // Sends the snapshot's name, description, save value and bytes.
    void saveSnapshot(CloudStorageSnapshot* snapshot, const std::string& moduleId);
    void deleteSnapshot(CloudStorageSnapshot* snapshot, const std::string& moduleId);
    // Sent only when the snapshot carries conflict data.
    void resolveSnapshotConflict(CloudStorageSnapshot* snapshot, const std::string& moduleId);

    using AbstractManager::onNativeMessage;
    // The answers without a snapshot: login (0), login failure (1), logout (2), picker closed (3), list
    // failure (5) and the open (7), save (10) and delete (12) failures with the snapshot's name.
    void onNativeMessage(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments) override;

protected:
    mvinternal::CloudStorageConnector* createDefaultModule(const std::string& moduleId) override;
};

} // namespace mvutil
