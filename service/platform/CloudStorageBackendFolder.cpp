/*
 * Serves cloud-save requests from a shared folder by queueing tasks on the worker thread and
 * sending the outcomes back as platform events; only availability is answered at once.
 * declareModule() registers a factory, and the backend it builds holds a Worker: the folder store
 * plus the snapshot versions last seen. onWorker() lends that Worker to each task, and the
 * versions are touched only inside tasks. An open or a successful write records a version, which
 * the next save of that name hands to the store. Where snapshot content goes with a result, the
 * content events are fired before the result event.
 */
#include "service/platform/CloudStorageBackendFolder.h"

#include "gannet/platform/GNFileFolders.h"
#include "gannet/support/GNFileUtils.h"
#include "service/cloud/CloudStorageConnectorNative.h"
#include "service/cloud/CloudStorageManager.h"
#include "service/core/WorkerThread.h"
#include "service/framework/AbstractManager.h"
#include "service/platform/CloudStorageManagerPlatform.h"
#include "service/platform/PlatformClasses.h"

#include <sys/stat.h>

#include <fstream>
#include <random>
#include <sstream>
#include <utility>

namespace mvinternal {

namespace {

using Platform = CloudStorageManagerPlatform;

// Copies the bytes into a shared block the event can hold after the snapshot is gone. Empty bytes
// become null, so a receiver cannot tell an empty snapshot from one described without data.
PlatformData toData(const std::vector<unsigned char>& bytes) {
    return bytes.empty() ? nullptr : std::make_shared<const std::vector<unsigned char>>(bytes);
}

std::vector<unsigned char> bytesOf(const PlatformData& data) {
    return data ? *data : std::vector<unsigned char>();
}

// This data folder's id, made once and kept in the data folder.
std::string dataFolderId() {
    const std::string path = gannet::GNFileUtils::sharedFileUtils()->getWritablePath() + "/cloud-folder-id";
    std::ifstream in(path);
    std::string id;
    // The stream read stops at whitespace, so the newline written below is not part of the id.
    // Anything but 16 lowercase hex digits counts as no id and is replaced.
    if (in >> id && id.size() == 16 && id.find_first_not_of("0123456789abcdef") == std::string::npos) {
        return id;
    }
    std::random_device source;
    std::ostringstream text;
    text << std::hex;
    for (int i = 0; i < 16; ++i) {
        // One hex digit per draw, 0 to f; sixteen of them give exactly the form the check above
        // accepts on the next run.
        text << (source() % 16);
    }
    id = text.str();
    gannet::GNFileUtils::writeFileAtomically(path, id + "\n");
    return id;
}

// Lists pass withData as false and send null data; the content goes out when a snapshot is opened
// or a conflict is resolved.
void describe(const std::string& moduleId, const CloudFolderSnapshot& snapshot, bool withData) {
    Platform::fireCreateNativeSnapshot(moduleId, snapshot.name, snapshot.description, snapshot.saveValue,
                                       snapshot.secondValue, withData ? toData(snapshot.data) : nullptr);
}

} // namespace

std::string CloudStorageBackendFolder::prepareFolder(const std::string& folder) {
    ::mkdir(folder.c_str(), 0700);
    // The result of mkdir is not looked at, since it also fails when the folder already exists. It
    // makes only the last path component, so a missing parent stays missing; the answer comes from
    // this check.
    return gannet::gnPrepareWritableFolder(folder);
}

// The backend type and the class are registered before the module that names them is added. The
// folder travels as item data, which the factory reads back when a backend is created.
void CloudStorageBackendFolder::declareModule(const std::string& moduleId, const std::string& folder) {
    mvutil::CloudStorageManager::addModuleType(kBackendType, [](const std::string& id, const std::string& type) {
        return new CloudStorageConnectorNative(id, type, kClassName);
    });
    PlatformClasses::registerClass(kClassName, [](const std::string& id, const PlatformBackendData& data) {
        auto found = data.find(kFolderKey);
        if (found == data.end() || found->second.empty()) {
            // Without a folder there is no backend: the factory returns a null pointer rather than
            // one with an empty path.
            return std::shared_ptr<PlatformBackend>();
        }
        return std::shared_ptr<PlatformBackend>(
            std::make_shared<CloudStorageBackendFolder>(id, data, found->second, dataFolderId()));
    });
    mvutil::CloudStorageManager* manager = mvutil::CloudStorageManager::sharedInstance();
    manager->addModule(moduleId, kBackendType, kPlatformEvery);
    manager->setItemData(moduleId, kFolderKey, folder, kPlatformEvery);
    manager->setItemData(moduleId, std::string(kBackendType) + ".debug.logs", "true", kPlatformEvery);
}

CloudStorageBackendFolder::CloudStorageBackendFolder(const std::string& moduleId, const PlatformBackendData& data,
                                                     const std::string& folder, const std::string& dataFolderId)
    : CloudStorageBackend("CloudStorageFolder", moduleId, data, kBackendType), mFolder(folder),
      mWorker(std::make_shared<Worker>(CloudFolderStore(folder, dataFolderId))) {}

void CloudStorageBackendFolder::setup() {
    logDebug("init()", {"Folder: " + mFolder});
    mvutil::WorkerThread::sharedInstance()->start();
}

// The task gets copies of the Worker pointer and the module id and never this, so it can still run
// after the backend is destroyed. Tasks passed in must likewise capture by value.
void CloudStorageBackendFolder::onWorker(std::function<void(Worker&, const std::string&)> task) {
    std::shared_ptr<Worker> worker = mWorker;
    const std::string moduleId = getModuleIdentifier();
    mvutil::WorkerThread* thread = mvutil::WorkerThread::sharedInstance();
    // Started here as well as in setup(), so a request does not depend on setup() having run.
    thread->start();
    thread->addTask([worker, moduleId, task] { task(*worker, moduleId); });
}

void CloudStorageBackendFolder::login() {
    // Checked on the caller's thread; the task carries only the result, and the login event still
    // comes from the worker.
    const bool usable = isCloudStorageAvailable();
    onWorker([usable](Worker&, const std::string& id) {
        usable ? Platform::fireOnLoginSuccess(id) : Platform::fireOnLoginFailure(id);
    });
}

// Only reports success: neither the store nor the seen versions are changed, and later requests
// work as before.
void CloudStorageBackendFolder::logout() {
    onWorker([](Worker&, const std::string& id) { Platform::fireOnLogoutSuccess(id); });
}

bool CloudStorageBackendFolder::isCloudStorageAvailable() {
    return mWorker->store.isUsable();
}

void CloudStorageBackendFolder::showSnapshots(const std::string&, bool, bool) {
    // No picker of its own: the game shows what it lists.
    onWorker([](Worker&, const std::string& id) { Platform::fireOnSnapshotUIClosed(id); });
}

void CloudStorageBackendFolder::loadSnapshots(bool) {
    onWorker([](Worker& worker, const std::string& id) {
        std::vector<CloudFolderSnapshot> snapshots;
        // A failed listing is told apart from an empty one: a folder without snapshots succeeds
        // with no names.
        if (!worker.store.list(snapshots)) {
            Platform::fireOnLoadSnapshotsFailure(id);
            return;
        }
        std::vector<std::string> names;
        for (const CloudFolderSnapshot& snapshot : snapshots) {
            // Each snapshot is described before the closing event, so the receiver already knows
            // every name in that list.
            describe(id, snapshot, false);
            names.push_back(snapshot.name);
        }
        Platform::fireOnLoadSnapshotsSuccess(id, names);
    });
}

void CloudStorageBackendFolder::openSnapshot(const std::string& name, bool create) {
    onWorker([name, create](Worker& worker, const std::string& id) {
        CloudFolderSnapshot snapshot;
        CloudFolderSnapshot kept;
        std::string conflictId;
        bool created = false;
        // On a conflict, kept receives this data folder's own version and snapshot the shared one;
        // conflictId ties the two together for resolveSnapshotConflict().
        const CloudFolderStore::Outcome outcome = worker.store.open(name, create, snapshot, created, &kept, conflictId);
        if (outcome != CloudFolderStore::Outcome::kDone && outcome != CloudFolderStore::Outcome::kConflict) {
            Platform::fireOnOpenSnapshotFailure(id, name);
            return;
        }
        // Recorded for a conflict too, since the shared snapshot has now been read.
        worker.seenVersions[name] = snapshot.version;
        describe(id, snapshot, true);
        if (outcome == CloudFolderStore::Outcome::kConflict) {
            // Order matters: both sides are sent under the conflict id before the event that
            // announces the conflict, so they are there when it is handled.
            Platform::fireCreateNativeConflictDataLocal(id, conflictId, name, kept.description, kept.saveValue,
                                                        kept.secondValue, toData(kept.data));
            Platform::fireCreateNativeConflictDataRemote(id, conflictId, name, snapshot.description,
                                                         snapshot.saveValue, snapshot.secondValue,
                                                         toData(snapshot.data));
            Platform::fireOnOpenSnapshotConflict(id, name, conflictId);
            return;
        }
        Platform::fireOnOpenSnapshotSuccess(id, name, created);
    });
}

void CloudStorageBackendFolder::saveSnapshot(const std::string& name, const std::string& description,
                                             int64_t saveValue, const PlatformData& data) {
    onWorker([name, description, saveValue, data](Worker& worker, const std::string& id) {
        uint64_t version = 0;
        // The map's index operator adds a missing name with version 0, so saving a snapshot never
        // opened or saved here presents 0 to the store.
        const CloudFolderStore::Outcome outcome =
            worker.store.save(name, description, saveValue, bytesOf(data), worker.seenVersions[name], version);
        if (outcome != CloudFolderStore::Outcome::kDone) {
            Platform::fireOnSaveSnapshotFailure(id, name);
            return;
        }
        // The next save must present the version just written. If the save presented 3 and the
        // store returned 4, the next one presents 4; without this line it would present 3 again.
        worker.seenVersions[name] = version;
        Platform::fireOnSaveSnapshotSuccess(id, name);
    });
}

void CloudStorageBackendFolder::deleteSnapshot(const std::string& name) {
    onWorker([name](Worker& worker, const std::string& id) {
        if (worker.store.remove(name) != CloudFolderStore::Outcome::kDone) {
            Platform::fireOnDeleteSnapshotFailure(id, name);
            return;
        }
        // Forgetting the version makes a later snapshot of the same name start from 0 again. A
        // failed removal keeps it.
        worker.seenVersions.erase(name);
        Platform::fireOnDeleteSnapshotSuccess(id, name);
    });
}

void CloudStorageBackendFolder::resolveSnapshotConflict(const std::string& name, const std::string& conflictId,
                                                        const std::string& description, int64_t saveValue,
                                                        const PlatformData& data) {
    // Resolving has no result events of its own; it answers with those of a save, so a receiver
    // sees the same codes for both.
    onWorker([name, conflictId, description, saveValue, data](Worker& worker, const std::string& id) {
        CloudFolderSnapshot written;
        if (worker.store.resolve(name, conflictId, description, saveValue, bytesOf(data), written) !=
            CloudFolderStore::Outcome::kDone) {
            Platform::fireOnSaveSnapshotFailure(id, name);
            return;
        }
        // The resolved snapshot is the newest one seen here, so a following save builds on it.
        worker.seenVersions[name] = written.version;
        // Described again, the snapshot drops its conflict data.
        describe(id, written, true);
        Platform::fireOnSaveSnapshotSuccess(id, name);
    });
}

void CloudStorageBackendFolder::requestCoverImage(const std::string& name) {
    onWorker([name](Worker& worker, const std::string& id) {
        std::vector<unsigned char> bytes;
        // Covers have no failure event: a missing cover and an empty one both arrive as null data.
        Platform::fireCreateNativeCoverImage(id, name, worker.store.cover(name, bytes) ? toData(bytes) : nullptr);
    });
}

} // namespace mvinternal
