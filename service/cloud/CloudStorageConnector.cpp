/*
 * Keeps one snapshot object per name and hands out a cached list of the visible ones. The map owns
 * one reference to each object and releases it on replacement, removal or destruction. Changes set
 * mDirty, which makes getSnapshots rebuild the list on its next call; the list holds no
 * references, so fetch it again after a change.
 */
#include "service/cloud/CloudStorageConnector.h"

#include "service/cloud/CloudStorageManager.h"
#include "service/cloud/CloudStorageSnapshot.h"

#include <set>

namespace mvinternal {

using mvutil::CloudStorageSnapshot;

CloudStorageConnector::~CloudStorageConnector() {
    for (auto& entry : mSnapshotsByName) {
        entry.second->release();
    }
}

CloudStorageSnapshot* CloudStorageConnector::findSnapshot(const std::string& name) const {
    auto found = mSnapshotsByName.find(name);
    return found == mSnapshotsByName.end() ? nullptr : found->second;
}

CloudStorageSnapshot* CloudStorageConnector::putSnapshot(const std::string& name, const std::string& description,
                                                         int64_t saveValue, int64_t secondValue) {
    mDirty = true;
    CloudStorageSnapshot*& stored = mSnapshotsByName[name];
    if (!stored) {
        // The reference from new becomes the map's own, so there is no retain here.
        stored = new CloudStorageSnapshot(getModuleId(), name, description, saveValue, secondValue);
    } else {
        // Updated in place, so pointers held elsewhere stay valid.
        stored->update(description, saveValue, secondValue);
    }
    return stored;
}

void CloudStorageConnector::addSnapshot(CloudStorageSnapshot* snapshot) {
    if (!snapshot) {
        return;
    }
    mDirty = true;
    // Retained before the old one is released, or adding the same object again could destroy it.
    snapshot->retain();
    CloudStorageSnapshot*& stored = mSnapshotsByName[snapshot->getName()];
    if (stored) {
        stored->release();
    }
    stored = snapshot;
}

void CloudStorageConnector::removeSnapshot(const std::string& name) {
    auto found = mSnapshotsByName.find(name);
    if (found == mSnapshotsByName.end()) {
        return;
    }
    mDirty = true;
    CloudStorageSnapshot* snapshot = found->second;
    mSnapshotsByName.erase(found);
    snapshot->release();
}

void CloudStorageConnector::keepSnapshots(const std::vector<std::string>& names) {
    if (names.empty()) {
        mDirty = true;
    }
    const std::set<std::string> kept(names.begin(), names.end());
    // Collected first, because removeSnapshot erases from the map this loop walks.
    std::vector<std::string> dropped;
    for (const auto& entry : mSnapshotsByName) {
        if (kept.count(entry.first) == 0) {
            dropped.push_back(entry.first);
        }
    }
    for (const std::string& name : dropped) {
        removeSnapshot(name);
    }
}

const std::vector<CloudStorageSnapshot*>& CloudStorageConnector::getSnapshots() {
    if (mDirty) {
        static const std::string kConflictPrefix = "conflict://";
        mVisibleSnapshots.clear();
        for (const auto& entry : mSnapshotsByName) {
            // Names with the prefix are left out of the list but can still be found by
            // findSnapshot.
            if (entry.first.compare(0, kConflictPrefix.size(), kConflictPrefix) != 0) {
                mVisibleSnapshots.push_back(entry.second);
            }
        }
        mDirty = false;
    }
    return mVisibleSnapshots;
}

} // namespace mvinternal
