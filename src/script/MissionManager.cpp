#include "src/script/MissionManager.h"

#include "src/util/SaveRecordStream.h"

namespace kestrelmoor {

void MissionManager::save(DataOutputStream* stream, int32_t version) const {
    writeSaveRecord<MissionSaveRecord>(*this, stream, version);
}

bool MissionManager::load(DataInputStream* stream, int32_t version) {
    return readSaveRecord<MissionSaveRecord>(*this, stream, version);
}

void MissionManager::getSaveData(MissionSaveRecord* record) const {
    record->states = mStates;
}

void MissionManager::applySaveData(const MissionSaveRecord& record) {
    mStates = record.states;
}

} // namespace kestrelmoor
