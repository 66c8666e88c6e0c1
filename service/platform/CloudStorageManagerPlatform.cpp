/*
 * Carries cloud-storage calls in both directions between a module id and its backend. Requests
 * look up the module's backend and forward to it, and do nothing when there is none. Answers come
 * back through the fire operations, which turn each result into a number, a list of strings and,
 * for codes 15 to 18, a block of bytes. Nothing is stored here: both directions go through the one
 * platform class found by name. The numbers and the argument order are the contract with the
 * receiver, so a change here needs the same change there.
 */
#include "service/platform/CloudStorageManagerPlatform.h"

#include "service/platform/CloudStorageBackend.h"
#include "service/platform/PlatformServiceClass.h"

namespace mvinternal {

namespace {

// Looked up on each use rather than cached, so requests and answers reach the same named instance.
PlatformServiceClass& platformClass() {
    return PlatformServiceClass::named(CloudStorageManagerPlatform::kClassName);
}

// Null when the module has no backend, or one that is no cloud-storage backend.
CloudStorageBackend* backendOf(const std::string& moduleId) {
    // The dynamic cast covers both cases at once: it passes a null pointer through and gives null
    // for a backend of another kind.
    return dynamic_cast<CloudStorageBackend*>(platformClass().getBackend(moduleId));
}

// For the codes without bytes; those that carry data call the platform class directly with a
// fourth argument.
void fire(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments = {}) {
    platformClass().fire(code, moduleId, arguments);
}

// Event arguments are all strings, so flags travel as "1" and "0".
const char* flagText(bool flag) {
    return flag ? "1" : "0";
}

} // namespace

// Without a backend the request is dropped and no failure event follows, so a caller waiting for
// an answer gets none. The other forwarding methods behave the same way.
void CloudStorageManagerPlatform::login(const std::string& moduleId) {
    if (CloudStorageBackend* backend = backendOf(moduleId)) {
        backend->login();
    }
}

void CloudStorageManagerPlatform::logout(const std::string& moduleId) {
    if (CloudStorageBackend* backend = backendOf(moduleId)) {
        backend->logout();
    }
}

bool CloudStorageManagerPlatform::isCloudStorageAvailable(const std::string& moduleId) {
    CloudStorageBackend* backend = backendOf(moduleId);
    // A module without a backend reads as unavailable, which lets a caller find out before sending
    // requests that would go unanswered.
    return backend && backend->isCloudStorageAvailable();
}

void CloudStorageManagerPlatform::showSnapshots(const std::string& moduleId, const std::string& title, bool first,
                                                bool second) {
    if (CloudStorageBackend* backend = backendOf(moduleId)) {
        backend->showSnapshots(title, first, second);
    }
}

void CloudStorageManagerPlatform::loadSnapshots(const std::string& moduleId, bool flag) {
    if (CloudStorageBackend* backend = backendOf(moduleId)) {
        backend->loadSnapshots(flag);
    }
}

void CloudStorageManagerPlatform::openSnapshot(const std::string& moduleId, const std::string& name, bool create) {
    if (CloudStorageBackend* backend = backendOf(moduleId)) {
        backend->openSnapshot(name, create);
    }
}

// The data pointer is passed on as it came, and may be null for a save without content.
void CloudStorageManagerPlatform::saveSnapshot(const std::string& moduleId, const std::string& name,
                                               const std::string& description, int64_t saveValue,
                                               const PlatformData& data) {
    if (CloudStorageBackend* backend = backendOf(moduleId)) {
        backend->saveSnapshot(name, description, saveValue, data);
    }
}

void CloudStorageManagerPlatform::deleteSnapshot(const std::string& moduleId, const std::string& name) {
    if (CloudStorageBackend* backend = backendOf(moduleId)) {
        backend->deleteSnapshot(name);
    }
}

// The conflict id must be the one sent with the conflict event, since the backend hands it to its
// store to find the conflict.
void CloudStorageManagerPlatform::resolveSnapshotConflict(const std::string& moduleId, const std::string& name,
                                                          const std::string& conflictId,
                                                          const std::string& description, int64_t saveValue,
                                                          const PlatformData& data) {
    if (CloudStorageBackend* backend = backendOf(moduleId)) {
        backend->resolveSnapshotConflict(name, conflictId, description, saveValue, data);
    }
}

void CloudStorageManagerPlatform::requestCoverImage(const std::string& moduleId, const std::string& name) {
    if (CloudStorageBackend* backend = backendOf(moduleId)) {
        backend->requestCoverImage(name);
    }
}

void CloudStorageManagerPlatform::fireOnLoginSuccess(const std::string& moduleId) {
    fire(0, moduleId);
}

void CloudStorageManagerPlatform::fireOnLoginFailure(const std::string& moduleId) {
    fire(1, moduleId);
}

void CloudStorageManagerPlatform::fireOnLogoutSuccess(const std::string& moduleId) {
    fire(2, moduleId);
}

void CloudStorageManagerPlatform::fireOnSnapshotUIClosed(const std::string& moduleId) {
    fire(3, moduleId);
}

void CloudStorageManagerPlatform::fireOnLoadSnapshotsSuccess(const std::string& moduleId,
                                                             const std::vector<std::string>& names) {
    // The names are the argument list itself, with no count in front; no snapshots means no
    // arguments.
    fire(4, moduleId, names);
}

void CloudStorageManagerPlatform::fireOnLoadSnapshotsFailure(const std::string& moduleId) {
    fire(5, moduleId);
}

void CloudStorageManagerPlatform::fireOnOpenSnapshotSuccess(const std::string& moduleId, const std::string& name,
                                                            bool flag) {
    // The backends pass whether the open created the snapshot: a new "slot1" goes out as "slot1",
    // "1" and an existing one as "slot1", "0".
    fire(6, moduleId, {name, flagText(flag)});
}

void CloudStorageManagerPlatform::fireOnOpenSnapshotFailure(const std::string& moduleId, const std::string& name) {
    fire(7, moduleId, {name});
}

void CloudStorageManagerPlatform::fireOnOpenSnapshotConflict(const std::string& moduleId, const std::string& name,
                                                             const std::string& conflictId) {
    // The name comes first here, while codes 17 and 18 put the conflict id first; a receiver has
    // to read them differently.
    fire(8, moduleId, {name, conflictId});
}

void CloudStorageManagerPlatform::fireOnSaveSnapshotSuccess(const std::string& moduleId, const std::string& name) {
    fire(9, moduleId, {name});
}

void CloudStorageManagerPlatform::fireOnSaveSnapshotFailure(const std::string& moduleId, const std::string& name) {
    // Also the answer to a failed conflict resolution, so it does not by itself tell which request
    // failed.
    fire(10, moduleId, {name});
}

void CloudStorageManagerPlatform::fireOnDeleteSnapshotSuccess(const std::string& moduleId,
                                                              const std::string& name) {
    fire(11, moduleId, {name});
}

void CloudStorageManagerPlatform::fireOnDeleteSnapshotFailure(const std::string& moduleId,
                                                              const std::string& name) {
    fire(12, moduleId, {name});
}

void CloudStorageManagerPlatform::fireOnSnapshotSelected(const std::string& moduleId, const std::string& name,
                                                         bool flag) {
    fire(13, moduleId, {name, flagText(flag)});
}

void CloudStorageManagerPlatform::fireOnPendingSnapshotReceived(const std::string& moduleId,
                                                                const std::string& name, bool flag) {
    fire(14, moduleId, {name, flagText(flag)});
}

void CloudStorageManagerPlatform::fireCreateNativeSnapshot(const std::string& moduleId, const std::string& name,
                                                           const std::string& description, int64_t saveValue,
                                                           int64_t secondValue, const PlatformData& data) {
    // Both numbers are sent as decimal text, which keeps the full int64 range: 42 and 0 become
    // "42" and "0". Null data means the content was empty or left out, as it is when snapshots are
    // listed.
    platformClass().fire(15, moduleId,
                         {name, description, std::to_string(saveValue), std::to_string(secondValue)}, data);
}

void CloudStorageManagerPlatform::fireCreateNativeCoverImage(const std::string& moduleId, const std::string& name,
                                                             const PlatformData& data) {
    // Sent even when there is no cover, with null data, so the receiver must handle null here.
    platformClass().fire(16, moduleId, {name}, data);
}

void CloudStorageManagerPlatform::fireCreateNativeConflictDataLocal(const std::string& moduleId,
                                                                    const std::string& conflictId,
                                                                    const std::string& name,
                                                                    const std::string& description,
                                                                    int64_t saveValue, int64_t secondValue,
                                                                    const PlatformData& data) {
    // The local side of a conflict. It differs from code 15 by the conflict id in front, which
    // pairs it with the remote side.
    platformClass().fire(
        17, moduleId, {conflictId, name, description, std::to_string(saveValue), std::to_string(secondValue)},
        data);
}

void CloudStorageManagerPlatform::fireCreateNativeConflictDataRemote(const std::string& moduleId,
                                                                     const std::string& conflictId,
                                                                     const std::string& name,
                                                                     const std::string& description,
                                                                     int64_t saveValue, int64_t secondValue,
                                                                     const PlatformData& data) {
    // Same layout as code 17, so only the code tells the remote side from the local one. Both are
    // sent before code 8 announces the conflict.
    platformClass().fire(
        18, moduleId, {conflictId, name, description, std::to_string(saveValue), std::to_string(secondValue)},
        data);
}

} // namespace mvinternal
