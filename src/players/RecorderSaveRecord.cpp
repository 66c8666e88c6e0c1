#include "src/players/RecorderSaveRecord.h"

#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"

namespace kestrelmoor {

namespace {

constexpr int32_t kRotationType = 1;

template <class Record>
void writeCounted(DataOutputStream* stream, const std::vector<Record>& records) {
    stream->writeInt(static_cast<int32_t>(records.size()));
    for (const Record& record : records) {
        record.write(stream);
    }
}

// A stated count sizes nothing before the bytes for it are known to be there.
template <class Record>
bool readCounted(DataInputStream* stream, int32_t smallestSize, int32_t maximum, std::vector<Record>* records) {
    records->clear();
    const int32_t count = stream->readCount(smallestSize, maximum);
    for (int32_t i = 0; i < count; ++i) {
        records->emplace_back();
        if (!records->back().read(stream)) {
            return false;
        }
    }
    return !stream->hasFailed();
}

} // namespace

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

void RecorderSaveRecord::write(DataOutputStream* stream, int32_t version) const {
    stream->writeInt(recordingPlayerId);
    writeCounted(stream, actions);
    stream->writeLong(static_cast<int64_t>(randomState));
    stream->writeInt(spawnCount);
    if (version >= kFirstVersionWithTransforms) {
        writeCounted(stream, transforms);
    }
    stream->writeInt(static_cast<int32_t>(snapshot.size()));
    for (const UnitSaveData& unit : snapshot) {
        writeUnitSaveData(stream, unit, version);
    }
}

bool RecorderSaveRecord::read(DataInputStream* stream, int32_t version) {
    recordingPlayerId = stream->readInt();
    if (!readCounted(stream, RecordedAction::kSmallestSize, kMostActions, &actions)) {
        return false;
    }
    randomState = static_cast<uint64_t>(stream->readLong());
    spawnCount = stream->readInt();
    transforms.clear();
    if (version >= kFirstVersionWithTransforms &&
        !readCounted(stream, RecordedTransform::kSize, kMostTransforms, &transforms)) {
        return false;
    }
    snapshot.clear();
    const int32_t count = stream->readCount(UnitSaveData::kSmallestSize, kMostSnapshotEntries);
    for (int32_t i = 0; i < count; ++i) {
        snapshot.emplace_back();
        if (!readUnitSaveData(stream, version, &snapshot.back())) {
            return false;
        }
    }
    return !stream->hasFailed();
}

} // namespace kestrelmoor
