#pragma once

// The cloud-storage service's manager, which forwards each request to the connector of a module and turns
// the backends' answers (native messages, codes 0 to 18) into snapshot records and calls on the delegates
// of that module. Every request does nothing until initModules. Main thread only.

#include "service/cloud/CloudStorageConnector.h"
#include "service/cloud/CloudStorageDelegate.h"
#include "service/framework/AbstractManager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mvutil {

class CloudStorageSnapshot;

class CloudStorageManager
    : public mvinternal::AbstractManager<CloudStorageManager, mvinternal::CloudStorageConnector, CloudStorageDelegate> {
public:
    CloudStorageManager();
    ~CloudStorageManager() override;

    void login(const std::string& moduleId);
    void logout(const std::string& moduleId);
    bool isCloudStorageAvailable(const std::string& moduleId);
    void showSnapshots(const std::string& title, bool first, bool second, const std::string& moduleId);
    void loadSnapshots(bool flag, const std::string& moduleId);
    // The module's snapshots in name order; the manager's empty list without a connector.
    const std::vector<CloudStorageSnapshot*>& getSnapshots(const std::string& moduleId);
    // Also the ones under "conflict://", which are never listed.
    CloudStorageSnapshot* findSnapshot(const std::string& name, const std::string& moduleId);
    // Makes the snapshot when it does not exist.
    void openSnapshot(const std::string& name, const std::string& moduleId);
    void openExistingSnapshot(const std::string& name, const std::string& moduleId);
    // Opens the snapshot of that name again without making one.
    void reopenSnapshot(CloudStorageSnapshot* snapshot, const std::string& moduleId);
    // Sends the snapshot's name, description, save value and bytes.
    void saveSnapshot(CloudStorageSnapshot* snapshot, const std::string& moduleId);
    void deleteSnapshot(CloudStorageSnapshot* snapshot, const std::string& moduleId);
    // Sent only when the snapshot carries conflict data.
    void resolveSnapshotConflict(CloudStorageSnapshot* snapshot, const std::string& moduleId);
    void requestCoverImage(CloudStorageSnapshot* snapshot, const std::string& moduleId);
    // The snapshot the platform last offered (code 14), or null.
    CloudStorageSnapshot* getPendingSnapshot() const { return mPendingSnapshot; }

    // A cover image is decoded only below this many bytes and up to this side.
    static constexpr uint64_t kMaxCoverImageBytes = 1u << 20;
    static constexpr uint32_t kMaxCoverImageSide = 1024;

    // True when a snapshot or its conflict data took over the data block. An answer whose argument list is
    // shorter than its code reads is dropped with a warning.
    bool onNativeMessage(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments,
                         uint64_t dataLength, unsigned char* data) override;
    void onNativeMessage(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments) override;

protected:
    mvinternal::CloudStorageConnector* createDefaultModule(const std::string& moduleId) override;

private:
    mvinternal::CloudStorageConnector* answeringConnector(const std::string& moduleId) {
        return getInitializedModule(moduleId);
    }
    // The known snapshot named by the first argument, or null.
    CloudStorageSnapshot* knownSnapshot(const std::string& moduleId, const std::vector<std::string>& arguments);
    bool describeSnapshot(const std::string& moduleId, const std::vector<std::string>& arguments,
                          uint64_t dataLength, unsigned char* data);
    void attachCoverImage(const std::string& moduleId, const std::vector<std::string>& arguments,
                          uint64_t dataLength, const unsigned char* data);
    bool attachConflictVersion(bool local, const std::string& moduleId, const std::vector<std::string>& arguments,
                               uint64_t dataLength, unsigned char* data);

    const std::vector<CloudStorageSnapshot*> mNoSnapshots;
    CloudStorageSnapshot* mPendingSnapshot = nullptr;
};

} // namespace mvutil
