/*
 * Lets other code follow what the cloud-storage backends answer:
 * CloudStorageManager::onNativeMessage turns message codes into these calls on the delegates of
 * the module. Outcomes that concern a stored snapshot pass a pointer to it, while failures to
 * open, save or delete pass a name, since no record need exist.
 */
#pragma once

// Holds only what its callers need so far: the answers of the cloud-storage service, each with the module
// id of the answer first. Every callback does nothing unless overridden. Called on the main thread.

#include <string>
#include <vector>

namespace mvutil {

class CloudStorageSnapshot;

class CloudStorageDelegate {
public:
    virtual ~CloudStorageDelegate() = default;

    virtual void onLoginSuccess(const std::string& moduleId) { (void)moduleId; }
    virtual void onLoginFailure(const std::string& moduleId) { (void)moduleId; }
    virtual void onLogoutSuccess(const std::string& moduleId) { (void)moduleId; }
    virtual void onReceivedSnapshots(const std::string& moduleId, const std::vector<CloudStorageSnapshot*>& snapshots) {
        (void)moduleId;
        (void)snapshots;
    }
    virtual void onFailedToReceiveSnapshots(const std::string& moduleId) { (void)moduleId; }
    virtual void onSnapshotOpened(const std::string& moduleId, CloudStorageSnapshot* snapshot, bool isNew) {
        (void)moduleId;
        (void)snapshot;
        (void)isNew;
    }
    // The name is empty when the backend's message carried none; the save and delete failures work
    // the same way.
    virtual void onFailedToOpenSnapshot(const std::string& moduleId, const std::string& snapshotName) {
        (void)moduleId;
        (void)snapshotName;
    }
    virtual void onSnapshotOpenConflict(const std::string& moduleId, CloudStorageSnapshot* snapshot) {
        (void)moduleId;
        (void)snapshot;
    }
    virtual void onSnapshotSaved(const std::string& moduleId, CloudStorageSnapshot* snapshot) {
        (void)moduleId;
        (void)snapshot;
    }
    virtual void onFailedToSaveSnapshot(const std::string& moduleId, const std::string& snapshotName) {
        (void)moduleId;
        (void)snapshotName;
    }
    // The record has already left the connector and is held just for the length of the
    // notification, so retain it to use it later.
    virtual void onSnapshotDeleted(const std::string& moduleId, CloudStorageSnapshot* snapshot) {
        (void)moduleId;
        (void)snapshot;
    }
    virtual void onFailedToDeleteSnapshot(const std::string& moduleId, const std::string& snapshotName) {
        (void)moduleId;
        (void)snapshotName;
    }
    virtual void onSnapshotSelected(const std::string& moduleId, CloudStorageSnapshot* snapshot, bool isNew) {
        (void)moduleId;
        (void)snapshot;
        (void)isNew;
    }
    virtual void onSnapshotUIClosed(const std::string& moduleId) { (void)moduleId; }
};

} // namespace mvutil
