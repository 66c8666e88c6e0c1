#pragma once

// What a cloud data adapter reports to the application; every call names the adapter first. Called on
// the main thread.

#include <cstdint>

namespace mvutil {
class CloudStorageSnapshot;
}

namespace brisquell {

class CloudDataAdapter;
struct SnapshotInfo;

class CloudDataAdapterListener {
public:
    virtual ~CloudDataAdapterListener() = default;

    // The state differs from the last one reported (CloudDataAdapter::State).
    virtual void onCloudStateChanged(CloudDataAdapter* adapter, int32_t state) = 0;
    // The snapshot list arrived (null: no snapshot of the adapter's name), a load or a conflict resolution
    // finished.
    virtual void onCloudSnapshotInfo(CloudDataAdapter* adapter, const SnapshotInfo* info) = 0;
    // A load finished; the snapshot carries its data.
    virtual void onCloudSnapshotLoaded(CloudDataAdapter* adapter, mvutil::CloudStorageSnapshot* snapshot) = 0;
    virtual void onCloudLoadFailed(CloudDataAdapter* adapter) = 0;
    virtual void onCloudSaved(CloudDataAdapter* adapter) = 0;
    virtual void onCloudSaveFailed(CloudDataAdapter* adapter) = 0;
    // Opening met a conflict; settle it with CloudDataAdapter::resolveConflict.
    virtual void onCloudConflict(CloudDataAdapter* adapter, mvutil::CloudStorageSnapshot* snapshot) = 0;
    virtual void onCloudDeleted(CloudDataAdapter* adapter) = 0;
    virtual void onCloudDeleteFailed(CloudDataAdapter* adapter) = 0;
};

} // namespace brisquell
