#pragma once

// What the cloud classes tell about a snapshot, and a save waiting to be written.

#include "brisquell/data/ByteBuffer.h"

#include <cstdint>
#include <string>
#include <utility>

namespace mvutil {
class CloudStorageSnapshot;
}

namespace brisquell {

struct SnapshotInfo {
    SnapshotInfo() = default;
    SnapshotInfo(std::string name, std::string description, int64_t secondValue, int64_t saveValue)
        : name(std::move(name)), description(std::move(description)), secondValue(secondValue),
          saveValue(saveValue) {}
    explicit SnapshotInfo(const mvutil::CloudStorageSnapshot& snapshot);

    std::string name;
    std::string description;
    // The platform's own value of the snapshot.
    int64_t secondValue = 0;
    // Given back to the platform with a save.
    int64_t saveValue = 0;
};

struct SnapshotData : SnapshotInfo {
    SnapshotData(const SnapshotInfo& info, ByteBuffer bytes) : SnapshotInfo(info), data(std::move(bytes)) {}

    ByteBuffer data;
};

} // namespace brisquell
