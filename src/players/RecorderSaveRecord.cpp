/*
 * Stores a turn's recording in a save stream, reads it back and shortens runs of rotations in its
 * action list. Reading mirrors writing block by block: player, actions, random state, spawn count,
 * transformations and snapshot. The context's version decides on both sides whether the
 * transformation block exists, so the two must test it alike.
 */
#include "src/players/RecorderSaveRecord.h"

#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"
#include "src/util/SaveReadContext.h"
#include "src/util/SaveRecordStream.h"
#include "src/util/SaveWriteContext.h"

namespace kestrelmoor {

namespace {

constexpr int32_t kRotationType = 1;

} // namespace

// Rotations of unit 7 to 1, 2 and 3 in a row leave only the one to 3. A record of another type or
// unit between them ends the run, so the order of the rest is kept.
void RecorderSaveRecord::compactRotations(std::vector<RecordedAction>* actions) {
    std::vector<RecordedAction> kept;
    kept.reserve(actions->size());
    for (RecordedAction& action : *actions) {
        if (action.type == kRotationType && !kept.empty() && kept.back().type == kRotationType &&
            kept.back().unitId == action.unitId) {
            kept.back() = std::move(action);
        } else {
            kept.push_back(std::move(action));
        }
    }
    actions->swap(kept);
}

void RecorderSaveRecord::write(const SaveWriteContext& context) const {
    DataOutputStream* stream = context.stream();
    const int32_t version = context.version();
    stream->writeInt(recordingPlayerId);
    writeRecordList(context, actions);
    stream->writeLong(static_cast<int64_t>(randomState));
    stream->writeInt(spawnCount);
    if (version >= kFirstVersionWithTransforms) {
        writeRecordList(context, transforms);
    }
    stream->writeInt(static_cast<int32_t>(snapshot.size()));
    for (const UnitSaveData& unit : snapshot) {
        writeUnitSaveData(context, unit);
    }
}

bool RecorderSaveRecord::read(const SaveReadContext& context) {
    DataInputStream* stream = context.stream();
    const int32_t version = context.version();
    recordingPlayerId = stream->readInt();
    if (!readRecordList(context, RecordedAction::kSmallestSize, kMostActions, &actions)) {
        return false;
    }
    randomState = static_cast<uint64_t>(stream->readLong());
    spawnCount = stream->readInt();
    // Cleared before the version test, so that a record used again keeps no transformations when
    // the save has none.
    transforms.clear();
    if (version >= kFirstVersionWithTransforms &&
        !readRecordList(context, RecordedTransform::kSize, kMostTransforms, &transforms)) {
        return false;
    }
    snapshot.clear();
    const int32_t count = stream->readCount(UnitSaveData::kSmallestSize, kMostSnapshotEntries);
    for (int32_t i = 0; i < count; ++i) {
        snapshot.emplace_back();
        // Each entry is read in place and must name tiles on the map; the first bad one rejects
        // the whole record.
        if (!readUnitSaveData(context, &snapshot.back()) || !snapshot.back().namesTilesOnMap(context)) {
            return false;
        }
    }
    return !stream->hasFailed();
}

} // namespace kestrelmoor
