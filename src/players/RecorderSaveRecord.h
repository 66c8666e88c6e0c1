#pragma once

#include "src/players/RecordedAction.h"
#include "src/players/RecordedTransform.h"
#include "src/units/UnitSaveData.h"
#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

// The action recorder's block of the battle save and of a match file, as plain data: the recording player,
// the turn's actions, the random state and spawn count of its start, its transformations and the snapshot
// of every registry entry taken at its start. Main thread only.
struct RecorderSaveRecord {
    // Saves before this version keep no transformations.
    static constexpr int32_t kFirstVersionWithTransforms = 10;
    // A turn never records more actions, transformations or snapshot entries than this.
    static constexpr int32_t kMostActions = 1 << 20;
    static constexpr int32_t kMostTransforms = 1 << 16;
    static constexpr int32_t kMostSnapshotEntries = 1 << 16;

    // -1: no recording player.
    int32_t recordingPlayerId = -1;
    std::vector<RecordedAction> actions;
    uint64_t randomState = 0;
    int32_t spawnCount = 0;
    std::vector<RecordedTransform> transforms;
    std::vector<UnitSaveData> snapshot;

    // Of every run of consecutive rotations of one unit only the last is kept.
    static void compactRotations(std::vector<RecordedAction>* actions);

    void write(const SaveWriteContext& context) const;
    // False, the record not to be used, when the file is shorter than its fields or states a count the rest
    // of it cannot hold: the file comes from another device.
    bool read(const SaveReadContext& context);
};

} // namespace kestrelmoor
