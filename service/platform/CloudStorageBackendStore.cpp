/*
 * Serves cloud-save requests through whichever snapshot store it was given, so the folder and
 * WebDAV variants differ only in how they are declared and built. Each declare method registers a
 * connector type and a platform class, then adds the module with its place as item data; the
 * factory later reads that item, builds the store and hands over its ownership. Requests become
 * worker tasks that use the store and the last seen versions, then fire events. An open or a
 * successful write records the version that the next save presents.
 */
#include "service/platform/CloudStorageBackendStore.h"

#include "gannet/platform/GNFileFolders.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"
#include "service/cloud/CloudFolderStore.h"
#include "service/cloud/CloudWebDavStore.h"
#include "service/cloud/CloudStorageConnectorNative.h"
#include "service/cloud/CloudStorageManager.h"
#include "service/core/WorkerThread.h"
#include "service/framework/AbstractManager.h"
#include "service/platform/CloudStorageManagerPlatform.h"
#include "service/platform/PlatformClasses.h"
#include "service/net/WebDavUrl.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>
#include <utility>

namespace mvinternal {

namespace {

using Platform = CloudStorageManagerPlatform;

// Copies the bytes into a shared block that outlives the local snapshot. Null stands for empty, so
// empty content and content left out look alike to the receiver.
PlatformData toData(const std::vector<unsigned char>& bytes) {
    return bytes.empty() ? nullptr : std::make_shared<const std::vector<unsigned char>>(bytes);
}

// The request's bytes where the request left them: saves are written from there, not copied.
const std::vector<unsigned char>& bytesOf(const PlatformData& data) {
    // The static vector gives the null case something lasting to refer to. The returned reference
    // is good only while the caller holds data; the save tasks do, through their own captured copy
    // of the pointer.
    static const std::vector<unsigned char> none;
    return data ? *data : none;
}

// This data folder's id, made once and kept in the data folder (without one, for this run only).
std::string dataFolderId() {
    const std::string folder = gannet::GNFileUtils::sharedFileUtils()->getWritablePath();
    const std::string path = folder + "/cloud-folder-id";
    std::string id;
    // With an empty writable path the file name would become "/cloud-folder-id", at the root of
    // the file system, so both the read and the write are skipped.
    if (!folder.empty()) {
        std::ifstream in(path);
        // Reading stops at whitespace, which leaves out the newline. A file with another length or
        // other characters, uppercase hex included, is ignored and a new id is written over it.
        if (in >> id && id.size() == 16 && id.find_first_not_of("0123456789abcdef") == std::string::npos) {
            return id;
        }
    }
    std::random_device source;
    std::ostringstream text;
    text << std::hex;
    for (int i = 0; i < 16; ++i) {
        // Each draw modulo 16 prints as a single hex digit, so the id has the 16 characters the
        // check above asks for.
        text << (source() % 16);
    }
    id = text.str();
    if (!folder.empty()) {
        gannet::GNFileUtils::writeFileAtomically(path, id + "\n");
    }
    return id;
}

// The backend type, built by a bridge connector, and the platform class behind it.
void declareBackend(const std::string& backendType, const std::string& className, PlatformClasses::Factory factory) {
    // The class name is captured by value because the connector factory is called after this
    // function has returned. It is the link between the two registrations: the connector is given
    // the same name the platform class is registered under.
    mvutil::CloudStorageManager::addModuleType(backendType, [className](const std::string& id, const std::string& type) {
        return new CloudStorageConnectorNative(id, type, className);
    });
    PlatformClasses::registerClass(className, std::move(factory));
}

// The module on the backend type, with its store's place and the debug lines on.
void declareItems(const std::string& moduleId, const std::string& backendType, const std::string& key,
                  const std::string& place) {
    // The module is added first, since the items are set on it by its id. For the type "webdav"
    // the debug item becomes "webdav.debug.logs".
    mvutil::CloudStorageManager* manager = mvutil::CloudStorageManager::sharedInstance();
    manager->addModule(moduleId, backendType, kPlatformEvery);
    manager->setItemData(moduleId, key, place, kPlatformEvery);
    manager->setItemData(moduleId, backendType + ".debug.logs", "true", kPlatformEvery);
}

// Listing sends null data to keep the list light; opening and resolving send the bytes.
void describe(const std::string& moduleId, const CloudFolderSnapshot& snapshot, bool withData) {
    Platform::fireCreateNativeSnapshot(moduleId, snapshot.name, snapshot.description, snapshot.saveValue,
                                       snapshot.secondValue, withData ? toData(snapshot.data) : nullptr);
}

} // namespace

std::string CloudStorageBackendStore::prepareFolder(const std::string& folder) {
    ::mkdir(folder.c_str(), 0700);
    // An existing folder makes mkdir fail, so its result is ignored and this check decides.
    // Missing parent folders are not made.
    return gannet::gnPrepareWritableFolder(folder);
}

void CloudStorageBackendStore::declareModule(const std::string& moduleId, const std::string& folder) {
    // The factory captures nothing: it takes the folder from the item data set below, so each
    // backend uses the value its own module carries. A missing or empty item gives a null backend.
    declareBackend("folder", "CloudStorageBackendFolder", [](const std::string& id, const PlatformBackendData& data) {
        auto found = data.find(kFolderKey);
        if (found == data.end() || found->second.empty()) {
            return std::shared_ptr<PlatformBackend>();
        }
        const std::string& place = found->second;
        return std::shared_ptr<PlatformBackend>(std::make_shared<CloudStorageBackendStore>(
            "CloudStorageFolder", "folder", id, data, place, std::make_unique<CloudFolderStore>(place, dataFolderId())));
    });
    declareItems(moduleId, "folder", kFolderKey, folder);
}

void CloudStorageBackendStore::declareWebDavModule(const std::string& moduleId, const std::string& url) {
    declareBackend("webdav", "CloudStorageBackendWebDav", [](const std::string& id, const PlatformBackendData& data) {
        auto found = data.find(kWebDavKey);
        std::string why;
        // The address is checked only when the item exists, so a missing item is logged with an
        // empty reason.
        if (found == data.end() || !checkWebDavUrl(found->second, why)) {
            gannet::gnLogError("The cloud's WebDAV address is refused: %s", why.c_str());
            return std::shared_ptr<PlatformBackend>();
        }
        WebDavSettings settings;
        settings.baseUrl = found->second;
        // The base address is kept with a trailing slash: one ending in "saves" becomes "saves/",
        // and one already ending in "saves/" stays as it is. The place shown in the debug lines is
        // this completed form.
        if (settings.baseUrl.back() != '/') {
            settings.baseUrl += '/';
        }
        const std::string credentials =
            gannet::GNFileUtils::sharedFileUtils()->getWritablePath() + "/" + kCredentialsFile;
        // The credentials file is optional: when absent, user and password keep their defaults.
        // When it is present but cannot be accepted, no backend is made, instead of going on
        // without credentials.
        if (::access(credentials.c_str(), F_OK) == 0 &&
            !readWebDavCredentials(credentials, settings.user, settings.password, why)) {
            gannet::gnLogError("The cloud's WebDAV credentials are refused: %s", why.c_str());
            return std::shared_ptr<PlatformBackend>();
        }
        // A separate copy is needed because settings is moved into the store within the same call
        // that passes the place.
        const std::string place = settings.baseUrl;
        return std::shared_ptr<PlatformBackend>(std::make_shared<CloudStorageBackendStore>(
            "CloudStorageWebDav", "webdav", id, data, place,
            std::make_unique<CloudWebDavStore>(std::move(settings), dataFolderId())));
    });
    declareItems(moduleId, "webdav", kWebDavKey, url);
}

// Takes sole ownership of the store and puts it in the shared Worker; the place is kept only for
// the debug line in setup().
CloudStorageBackendStore::CloudStorageBackendStore(const std::string& logName, const std::string& backendType,
                                                   const std::string& moduleId, const PlatformBackendData& data,
                                                   const std::string& place, std::unique_ptr<CloudSnapshotStore> store)
    : CloudStorageBackend(logName, moduleId, data, backendType), mPlace(place),
      mWorker(std::make_shared<Worker>(std::move(store))) {}

void CloudStorageBackendStore::setup() {
    logDebug("init()", {"Store: " + mPlace});
    mvutil::WorkerThread::sharedInstance()->start();
}

// Copies of the Worker pointer and the module id go into the task, never this, so a queued task
// survives the backend. The thread is started on every request, which makes requests independent
// of setup().
void CloudStorageBackendStore::onWorker(std::function<void(Worker&, const std::string&)> task) {
    std::shared_ptr<Worker> worker = mWorker;
    const std::string moduleId = getModuleIdentifier();
    mvutil::WorkerThread* thread = mvutil::WorkerThread::sharedInstance();
    thread->start();
    thread->addTask([worker, moduleId, task] { task(*worker, moduleId); });
}

void CloudStorageBackendStore::login() {
    const bool usable = isCloudStorageAvailable();
    // Signed in once the store can be read (a server that refuses the credentials cannot).
    onWorker([usable](Worker& worker, const std::string& id) {
        std::vector<CloudFolderSnapshot> snapshots;
        // The listing is a probe whose contents are thrown away. It runs on the worker because it
        // may wait for a server, and it is skipped when the store was already unusable.
        usable && worker.store->list(snapshots) ? Platform::fireOnLoginSuccess(id) : Platform::fireOnLoginFailure(id);
    });
}

// Ends no session: the store, its settings and the seen versions stay as they are.
void CloudStorageBackendStore::logout() {
    onWorker([](Worker&, const std::string& id) { Platform::fireOnLogoutSuccess(id); });
}

bool CloudStorageBackendStore::isCloudStorageAvailable() {
    // Asked directly on the caller's thread, unlike the other store calls, which run in tasks.
    return mWorker->store->isUsable();
}

void CloudStorageBackendStore::showSnapshots(const std::string&, bool, bool) {
    // No picker of its own: the game shows what it lists.
    onWorker([](Worker&, const std::string& id) { Platform::fireOnSnapshotUIClosed(id); });
}

void CloudStorageBackendStore::loadSnapshots(bool) {
    onWorker([](Worker& worker, const std::string& id) {
        std::vector<CloudFolderSnapshot> snapshots;
        if (!worker.store->list(snapshots)) {
            Platform::fireOnLoadSnapshotsFailure(id);
            return;
        }
        std::vector<std::string> names;
        // Every name is described before the success event that lists it. An empty store still
        // succeeds, with an empty list.
        for (const CloudFolderSnapshot& snapshot : snapshots) {
            describe(id, snapshot, false);
            names.push_back(snapshot.name);
        }
        Platform::fireOnLoadSnapshotsSuccess(id, names);
    });
}

void CloudStorageBackendStore::openSnapshot(const std::string& name, bool create) {
    onWorker([name, create](Worker& worker, const std::string& id) {
        CloudFolderSnapshot snapshot;
        CloudFolderSnapshot kept;
        std::string conflictId;
        bool created = false;
        // A conflict is an answer, not a failure: snapshot then holds the store's side and kept
        // the side this data folder had, joined by conflictId.
        const CloudSnapshotStore::Outcome outcome = worker.store->open(name, create, snapshot, created, &kept, conflictId);
        if (outcome != CloudSnapshotStore::Outcome::kDone && outcome != CloudSnapshotStore::Outcome::kConflict) {
            Platform::fireOnOpenSnapshotFailure(id, name);
            return;
        }
        // Both outcomes that pass the check have read the store's snapshot, so its version counts
        // as seen even while the conflict is open.
        worker.seenVersions[name] = snapshot.version;
        describe(id, snapshot, true);
        if (outcome == CloudSnapshotStore::Outcome::kConflict) {
            // The kept side goes out as local and the store's side as remote. Both must precede
            // the conflict event, whose receiver needs them to choose.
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

void CloudStorageBackendStore::saveSnapshot(const std::string& name, const std::string& description,
                                             int64_t saveValue, const PlatformData& data) {
    onWorker([name, description, saveValue, data](Worker& worker, const std::string& id) {
        uint64_t version = 0;
        // A name not seen yet is added to the map with version 0 and saved with that. The store
        // returns the new version through the last argument, and it is recorded only on success,
        // so a failed save leaves the old one in place.
        const CloudSnapshotStore::Outcome outcome =
            worker.store->save(name, description, saveValue, bytesOf(data), worker.seenVersions[name], version);
        if (outcome != CloudSnapshotStore::Outcome::kDone) {
            Platform::fireOnSaveSnapshotFailure(id, name);
            return;
        }
        worker.seenVersions[name] = version;
        Platform::fireOnSaveSnapshotSuccess(id, name);
    });
}

void CloudStorageBackendStore::deleteSnapshot(const std::string& name) {
    onWorker([name](Worker& worker, const std::string& id) {
        if (worker.store->remove(name) != CloudSnapshotStore::Outcome::kDone) {
            Platform::fireOnDeleteSnapshotFailure(id, name);
            return;
        }
        // Otherwise a new snapshot under this name would be saved with the version of the deleted
        // one.
        worker.seenVersions.erase(name);
        Platform::fireOnDeleteSnapshotSuccess(id, name);
    });
}

void CloudStorageBackendStore::resolveSnapshotConflict(const std::string& name, const std::string& conflictId,
                                                        const std::string& description, int64_t saveValue,
                                                        const PlatformData& data) {
    // The answer uses the save events, as there are none for resolving; a failure leaves the seen
    // version unchanged.
    onWorker([name, conflictId, description, saveValue, data](Worker& worker, const std::string& id) {
        CloudFolderSnapshot written;
        if (worker.store->resolve(name, conflictId, description, saveValue, bytesOf(data), written) !=
            CloudSnapshotStore::Outcome::kDone) {
            Platform::fireOnSaveSnapshotFailure(id, name);
            return;
        }
        // Takes the version the store gave the resolved snapshot, so the next save does not
        // present the one from before the conflict.
        worker.seenVersions[name] = written.version;
        // Described again, the snapshot drops its conflict data.
        describe(id, written, true);
        Platform::fireOnSaveSnapshotSuccess(id, name);
    });
}

void CloudStorageBackendStore::requestCoverImage(const std::string& name) {
    onWorker([name](Worker& worker, const std::string& id) {
        std::vector<unsigned char> bytes;
        // Always answers with the same event; null data stands for no cover, whether the store had
        // none or its bytes were empty.
        Platform::fireCreateNativeCoverImage(id, name, worker.store->cover(name, bytes) ? toData(bytes) : nullptr);
    });
}

} // namespace mvinternal
