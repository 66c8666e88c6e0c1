#pragma once

// What the game's cloud data adapter reports to the cloud popups; every call names the adapter first and
// does nothing unless overridden. Called on the main thread.

#include <cstdint>

namespace mvutil {
class CloudStorageSnapshot;
}

namespace kestrelmoor {

class CloudDataAdapter;
struct SnapshotInfo;

class CloudDataAdapterListener {
public:
    virtual ~CloudDataAdapterListener() = default;

    // CloudDataAdapter::CloudSyncState.
    virtual void onCloudStateChanged(CloudDataAdapter* adapter, int32_t state) {
        (void)adapter;
        (void)state;
    }
    // A snapshot list arrived: the current snapshot's info, or an empty one.
    virtual void onSnapshotInfo(CloudDataAdapter* adapter, const SnapshotInfo& info) {
        (void)adapter;
        (void)info;
    }
    // A download or a conflict resolution ended with the snapshot opened.
    virtual void onDataReceived(CloudDataAdapter* adapter, mvutil::CloudStorageSnapshot* snapshot) {
        (void)adapter;
        (void)snapshot;
    }
    virtual void onDataReceiveFailed(CloudDataAdapter* adapter) { (void)adapter; }
    virtual void onDataSent(CloudDataAdapter* adapter) { (void)adapter; }
    virtual void onDataSendFailed(CloudDataAdapter* adapter) { (void)adapter; }
    // The snapshot carries the conflict data.
    virtual void onSnapshotConflict(CloudDataAdapter* adapter, mvutil::CloudStorageSnapshot* snapshot) {
        (void)adapter;
        (void)snapshot;
    }
    virtual void onDataDeleted(CloudDataAdapter* adapter) { (void)adapter; }
    virtual void onDataDeleteFailed(CloudDataAdapter* adapter) { (void)adapter; }
};

} // namespace kestrelmoor
