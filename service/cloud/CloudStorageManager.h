#pragma once

// Holds only what its callers need so far: the cloud-storage service's manager, which forwards each
// request to the connector of a module and hands the backends' answers to the delegates of that module.
// Every request does nothing until initModules. Main thread only.

#include "service/cloud/CloudStorageConnector.h"
#include "service/cloud/CloudStorageDelegate.h"
#include "service/framework/AbstractManager.h"

#include <string>

namespace mvutil {

class CloudStorageSnapshot;

class CloudStorageManager
    : public mvinternal::AbstractManager<CloudStorageManager, mvinternal::CloudStorageConnector, CloudStorageDelegate> {
public:
    CloudStorageManager() = default;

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

protected:
    mvinternal::CloudStorageConnector* createDefaultModule(const std::string& moduleId) override;

private:
    // The module's connector once initialised, else null (an unknown module is logged).
    mvinternal::CloudStorageConnector* connectorFor(const std::string& moduleId);
};

} // namespace mvutil
