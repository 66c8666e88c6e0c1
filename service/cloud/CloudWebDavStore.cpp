/*
 * Carries out the snapshot operations as WebDAV requests, built mainly on read and replace. read
 * fetches and parses a file and hands back its tag; replace writes the snapshot file on condition
 * that the tag still holds or that no file is there. writeNextVersion repeats this pair for save
 * and resolve, while open has a loop of its own for creating an entry. A save made from an
 * outdated version goes into a separate conflict file, which open reports and resolve removes once
 * its own write has succeeded.
 */
#include "service/cloud/CloudWebDavStore.h"

#include "service/net/WebDavUrl.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace mvinternal {

namespace {

// A conditional write that loses to another writer is tried again this often, each time on a fresh read.
constexpr int kWriteTries = 4;

// Sizes the client's response limit for the largest data and description together, plus 512 bytes.
// Raising either maximum in CloudSnapshotStore raises this limit with it.
WebDavSettings bounded(WebDavSettings settings) {
    settings.maxResponseBytes = CloudSnapshotStore::kMaxDataBytes + CloudSnapshotStore::kMaxDescriptionBytes + 512;
    return settings;
}

// Apache's tag of a file changed within the last second is weak and never matches If-Match: the next try
// waits it out.
void waitForStrongTag(const std::string& etag) {
    // A strong or empty tag returns at once. 1100 ms is just over the second named above, and the
    // calling worker thread sleeps through it.
    if (etag.compare(0, 2, "W/") == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    }
}

} // namespace

// mClient is built from the bounded mSettings, so mSettings must stay declared before it in the
// class.
CloudWebDavStore::CloudWebDavStore(WebDavSettings settings, std::string dataFolderId)
    : CloudSnapshotStore(std::move(dataFolderId)), mSettings(bounded(std::move(settings))), mClient(mSettings) {}

bool CloudWebDavStore::isUsable() const {
    std::string why;
    return checkWebDavUrl(mSettings.baseUrl, why);
}

CloudSnapshotStore::Outcome CloudWebDavStore::read(const std::string& name, const std::string& file, bool withData,
                                                   CloudFolderSnapshot& snapshot, std::string* etag) {
    const WebDavResponse response = mClient.get(path(name, file));
    // Only 404 counts as missing. Other errors must stay failures, since open and writeNextVersion
    // take a missing file as leave to create the entry.
    if (response.status == 404) {
        return Outcome::kMissing;
    }
    if (!response.ok()) {
        return Outcome::kFailed;
    }
    if (etag) {
        *etag = response.etag;
    }
    // withData matters only to the parsing; the GET asks for the whole file in either case.
    const std::string bytes(response.body.begin(), response.body.end());
    return parse(bytes, name, withData, snapshot) ? Outcome::kDone : Outcome::kFailed;
}

CloudSnapshotStore::Outcome CloudWebDavStore::replace(const CloudFolderSnapshot& snapshot,
                                                      const std::vector<unsigned char>& data, const std::string& etag) {
    const std::string bytes = encode(snapshot, data);
    // No tag means a new entry, whose collection must exist before a file can be put into it.
    // MKCOL answers 201 when it made the collection and 405 when one is already there, for
    // instance left over by remove; both are fine.
    if (etag.empty()) {
        const int made = mClient.makeCollection(entryName(snapshot.name)).status;
        if (made != 201 && made != 405) {
            return Outcome::kFailed;
        }
    }
    const WebDavResponse response =
        mClient.put(path(snapshot.name, kSnapshotFile), bytes.data(), bytes.size(), etag, etag.empty());
    // 412 says that the condition failed: another writer changed or created the file since it was
    // read. Callers take this kConflict as a reason to read again, not as a final answer.
    if (response.status == 412) {
        return Outcome::kConflict;
    }
    return response.ok() ? Outcome::kDone : Outcome::kFailed;
}

bool CloudWebDavStore::list(std::vector<CloudFolderSnapshot>& snapshots) {
    std::vector<WebDavEntry> entries;
    if (!mClient.list("", entries).ok()) {
        return false;
    }
    std::vector<std::string> collections;
    // Each entry is a collection, so plain files lying in the base folder are passed over.
    for (const WebDavEntry& entry : entries) {
        if (entry.collection) {
            collections.push_back(entry.name);
        }
    }
    collectSnapshots(collections, snapshots, [this](const std::string& name, CloudFolderSnapshot& snapshot) {
        return read(name, kSnapshotFile, false, snapshot) == Outcome::kDone;
    });
    return true;
}

CloudSnapshotStore::Outcome CloudWebDavStore::open(const std::string& name, bool create, CloudFolderSnapshot& snapshot,
                                                   bool& created, CloudFolderSnapshot* conflict,
                                                   std::string& conflictId) {
    created = false;
    conflictId.clear();
    if (!acceptable(name)) {
        return Outcome::kFailed;
    }
    for (int attempt = 0; attempt < kWriteTries; ++attempt) {
        const Outcome outcome = read(name, kSnapshotFile, true, snapshot);
        if (outcome == Outcome::kDone) {
            CloudFolderSnapshot kept;
            // A caller that passes no conflict pointer gets kDone without the second request. On
            // kConflict, snapshot holds the server's version and *conflict the one kept by this
            // data folder.
            if (conflict && read(name, conflictFile(), true, kept) == Outcome::kDone) {
                *conflict = std::move(kept);
                conflictId = conflictIdOf(conflict->version);
                return Outcome::kConflict;
            }
            return Outcome::kDone;
        }
        if (outcome != Outcome::kMissing || !create) {
            return outcome;
        }
        // Starts from a blank snapshot, so nothing is carried over from earlier contents of the
        // caller's object. The empty tag given to replace below lets the write succeed only while
        // the entry is still absent.
        snapshot = CloudFolderSnapshot();
        snapshot.name = name;
        snapshot.version = 1;
        const Outcome made = replace(snapshot, snapshot.data, "");
        if (made != Outcome::kConflict) {
            created = made == Outcome::kDone;
            return made;
        }
        // Another data folder made it meanwhile: read theirs.
    }
    return Outcome::kFailed;
}

CloudSnapshotStore::Outcome CloudWebDavStore::save(const std::string& name, const std::string& description,
                                                   int64_t saveValue, const std::vector<unsigned char>& data,
                                                   uint64_t baseVersion, uint64_t& version) {
    if (!acceptable(name, description, data.size())) {
        return Outcome::kFailed;
    }
    CloudFolderSnapshot written = made(name, description, saveValue, {});
    // The data travels beside the snapshot, which spares a copy. With 0 as the version when
    // missing, a new entry becomes version 1.
    const Outcome outcome = writeNextVersion(written, data, &baseVersion, 0);
    // After kConflict this is the server's current version, not a newly written one.
    version = written.version;
    return outcome;
}

CloudSnapshotStore::Outcome CloudWebDavStore::resolve(const std::string& name, const std::string& conflictId,
                                                      const std::string& description, int64_t saveValue,
                                                      std::vector<unsigned char> data,
                                                      CloudFolderSnapshot& written) {
    if (!acceptable(name, description, data.size())) {
        return Outcome::kFailed;
    }
    CloudFolderSnapshot kept;
    // The id is derived from the kept version, so an id from an earlier conflict no longer matches
    // once a newer one has replaced it.
    if (read(name, conflictFile(), false, kept) != Outcome::kDone || conflictIdOf(kept.version) != conflictId) {
        return Outcome::kMissing;
    }
    written = made(name, description, saveValue, std::move(data));
    // A null base skips the version check: the caller has chosen, so this goes over whatever is
    // current. If the entry has vanished and the kept version was 7, the result is version 8.
    const Outcome outcome = writeNextVersion(written, written.data, nullptr, kept.version);
    // The conflict file goes only after the write succeeded; otherwise it stays and can be
    // resolved again.
    if (outcome == Outcome::kDone) {
        mClient.remove(path(name, conflictFile()));
    }
    return outcome;
}

CloudSnapshotStore::Outcome CloudWebDavStore::writeNextVersion(CloudFolderSnapshot& written,
                                                               const std::vector<unsigned char>& data,
                                                               const uint64_t* baseVersion,
                                                               uint64_t versionWhenMissing) {
    // Suppose the base is 5 and the server also holds 5: version 6 is tried. If another writer
    // gets 6 in first, replace reports kConflict, the next round reads 6 > 5, and the data goes to
    // the conflict file. Without a base, the next round would try 7 instead.
    for (int attempt = 0; attempt < kWriteTries; ++attempt) {
        CloudFolderSnapshot current;
        std::string etag;
        const Outcome outcome = read(written.name, kSnapshotFile, false, current, &etag);
        if (outcome == Outcome::kFailed) {
            return outcome;
        }
        const bool exists = outcome == Outcome::kDone;
        written.secondValue = current.secondValue;
        if (exists && baseVersion && current.version > *baseVersion) {
            // The conflict file carries the server's version, not the base, because open and
            // resolve derive the conflict id from it. It is put without a tag, as its name belongs
            // to this data folder alone.
            written.version = current.version;
            const std::string bytes = encode(written, data);
            return mClient.put(path(written.name, conflictFile()), bytes.data(), bytes.size()).ok() ? Outcome::kConflict
                                                                                                   : Outcome::kFailed;
        }
        written.version = (exists ? current.version : versionWhenMissing) + 1;
        const Outcome replaced = replace(written, data, exists ? etag : std::string());
        if (replaced != Outcome::kConflict) {
            return replaced;
        }
        waitForStrongTag(etag);
    }
    return Outcome::kFailed;
}

CloudSnapshotStore::Outcome CloudWebDavStore::remove(const std::string& name) {
    if (!acceptable(name)) {
        return Outcome::kMissing;
    }
    const int status = mClient.remove(path(name, kSnapshotFile)).status;
    if (status == 404) {
        return Outcome::kMissing;
    }
    if (status < 200 || status >= 300) {
        return Outcome::kFailed;
    }
    // The snapshot file went first, since without it read finds the entry missing. The results of
    // these two are not looked at, as a cover or conflict may never have existed. The collection
    // itself stays.
    mClient.remove(path(name, kCoverFile));
    mClient.remove(path(name, conflictFile()));
    return Outcome::kDone;
}

bool CloudWebDavStore::cover(const std::string& name, std::vector<unsigned char>& bytes) {
    if (!acceptable(name)) {
        return false;
    }
    WebDavResponse response = mClient.get(path(name, kCoverFile));
    // A cover of exactly kMaxCoverBytes is refused too, and bytes is left untouched on every
    // refusal.
    if (!response.ok() || response.body.empty() || response.body.size() >= kMaxCoverBytes) {
        return false;
    }
    bytes = std::move(response.body);
    return true;
}

} // namespace mvinternal
