#pragma once

// One of the two versions a snapshot's open conflict carries: the device's (first) or the cloud's. Main
// thread only.

#include "service/cloud/CloudStorageConflictData.h"
#include "service/cloud/CloudStorageSnapshot.h"
#include "service/data/GNData.h"

#include <cstdint>
#include <string>

namespace kestrelmoor {

struct ConflictVersion {
    std::string description;
    int64_t saveValue = 0;
    int64_t secondValue = 0;
    // Owned by the conflict data; may be null.
    mvutil::GNData* data = nullptr;

    // Empty without conflict data.
    static ConflictVersion of(const mvutil::CloudStorageSnapshot& snapshot, bool first) {
        const mvutil::CloudStorageConflictData* conflict = snapshot.getConflictData();
        ConflictVersion version;
        if (!conflict) {
            return version;
        }
        version.description = first ? conflict->getLocalDescription() : conflict->getRemoteDescription();
        version.saveValue = first ? conflict->getLocalSaveValue() : conflict->getRemoteSaveValue();
        version.secondValue = first ? conflict->getLocalSecondValue() : conflict->getRemoteSecondValue();
        version.data = first ? conflict->getLocalData() : conflict->getRemoteData();
        return version;
    }
};

} // namespace kestrelmoor
