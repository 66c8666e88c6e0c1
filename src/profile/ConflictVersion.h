#pragma once

// One of the two versions a snapshot's open conflict carries: the device's (first) or the cloud's. Read
// through the conflict data's version accessors where the storage service offers them; a conflict data
// without them gives empty versions. Main thread only.

#include "service/cloud/CloudStorageConflictData.h"
#include "service/cloud/CloudStorageSnapshot.h"
#include "service/data/GNData.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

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
        return conflict ? Reader<mvutil::CloudStorageConflictData>::read(*conflict, first) : ConflictVersion();
    }

private:
    template <class Conflict, class = void> struct Reader {
        static ConflictVersion read(const Conflict&, bool) { return ConflictVersion(); }
    };
    template <class Conflict>
    struct Reader<Conflict, std::void_t<decltype(std::declval<const Conflict&>().getLocalDescription()),
                                        decltype(std::declval<const Conflict&>().getRemoteData())>> {
        static ConflictVersion read(const Conflict& conflict, bool first) {
            ConflictVersion version;
            version.description = first ? conflict.getLocalDescription() : conflict.getRemoteDescription();
            version.saveValue = first ? conflict.getLocalSaveValue() : conflict.getRemoteSaveValue();
            version.secondValue = first ? conflict.getLocalSecondValue() : conflict.getRemoteSecondValue();
            version.data = first ? conflict.getLocalData() : conflict.getRemoteData();
            return version;
        }
    };
};

} // namespace kestrelmoor
