/*
 * Declares a static front between the cloud-storage manager and a module's backend, with the
 * module id as the key in both directions. Apart from the availability query, a request returns
 * nothing, so its outcome has to come back through a fire operation, paired with it by name:
 * openSnapshot, for one, has a success, a failure and a conflict answer. A conflict is settled by
 * handing the id from its answer to resolveSnapshotConflict. Snapshots are addressed by name, and
 * the fireCreateNative operations carry their content.
 */
#pragma once

// The cloud-storage service's platform class "CloudStorageManager", beyond the four operations every
// platform class has (PlatformServiceClass): the requests, handed at once to the module's backend, and
// the backends' answers to the manager as native messages (codes 0 to 18). Main thread; the fire
// operations from any thread.

#include "service/platform/PlatformBackend.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mvinternal {

class CloudStorageManagerPlatform {
public:
    static constexpr const char* kClassName = "CloudStorageManager";

    static void login(const std::string& moduleId);
    static void logout(const std::string& moduleId);
    // False when no backend is stored for the module.
    static bool isCloudStorageAvailable(const std::string& moduleId);
    // Two bools stand side by side after the title, so a swapped pair still compiles; keep this
    // order wherever the call is passed on.
    static void showSnapshots(const std::string& moduleId, const std::string& title, bool first, bool second);
    static void loadSnapshots(const std::string& moduleId, bool flag);
    static void openSnapshot(const std::string& moduleId, const std::string& name, bool create);
    static void saveSnapshot(const std::string& moduleId, const std::string& name, const std::string& description,
                             int64_t saveValue, const PlatformData& data);
    static void deleteSnapshot(const std::string& moduleId, const std::string& name);
    // Takes what saveSnapshot takes plus the conflict id, so the caller hands over the complete
    // content to keep and not just a choice between the two sides.
    static void resolveSnapshotConflict(const std::string& moduleId, const std::string& name,
                                        const std::string& conflictId, const std::string& description,
                                        int64_t saveValue, const PlatformData& data);
    static void requestCoverImage(const std::string& moduleId, const std::string& name);

    static void fireOnLoginSuccess(const std::string& moduleId);
    static void fireOnLoginFailure(const std::string& moduleId);
    static void fireOnLogoutSuccess(const std::string& moduleId);
    static void fireOnSnapshotUIClosed(const std::string& moduleId);
    // The names travel as one list: an empty one is still a success, distinct from the failure
    // answer, which carries no reason.
    static void fireOnLoadSnapshotsSuccess(const std::string& moduleId, const std::vector<std::string>& names);
    static void fireOnLoadSnapshotsFailure(const std::string& moduleId);
    static void fireOnOpenSnapshotSuccess(const std::string& moduleId, const std::string& name, bool flag);
    static void fireOnOpenSnapshotFailure(const std::string& moduleId, const std::string& name);
    static void fireOnOpenSnapshotConflict(const std::string& moduleId, const std::string& name,
                                           const std::string& conflictId);
    static void fireOnSaveSnapshotSuccess(const std::string& moduleId, const std::string& name);
    static void fireOnSaveSnapshotFailure(const std::string& moduleId, const std::string& name);
    static void fireOnDeleteSnapshotSuccess(const std::string& moduleId, const std::string& name);
    static void fireOnDeleteSnapshotFailure(const std::string& moduleId, const std::string& name);
    static void fireOnSnapshotSelected(const std::string& moduleId, const std::string& name, bool flag);
    static void fireOnPendingSnapshotReceived(const std::string& moduleId, const std::string& name, bool flag);
    // Null data describes the snapshot without its bytes.
    static void fireCreateNativeSnapshot(const std::string& moduleId, const std::string& name,
                                         const std::string& description, int64_t saveValue, int64_t secondValue,
                                         const PlatformData& data);
    // Null data: no cover image.
    static void fireCreateNativeCoverImage(const std::string& moduleId, const std::string& name,
                                           const PlatformData& data);
    // The two sides of a conflict arrive as separate calls tied together by the conflict id. That
    // id stands before the name here, the reverse of fireOnOpenSnapshotConflict and
    // resolveSnapshotConflict: ("m", "c1", "slot") here is ("m", "slot", "c1") there. All are
    // strings, so the compiler catches no mix-up.
    static void fireCreateNativeConflictDataLocal(const std::string& moduleId, const std::string& conflictId,
                                                  const std::string& name, const std::string& description,
                                                  int64_t saveValue, int64_t secondValue, const PlatformData& data);
    // Same parameter list as the local side, so the function's name alone tells which side the
    // data belongs to.
    static void fireCreateNativeConflictDataRemote(const std::string& moduleId, const std::string& conflictId,
                                                   const std::string& name, const std::string& description,
                                                   int64_t saveValue, int64_t secondValue, const PlatformData& data);
};

} // namespace mvinternal
