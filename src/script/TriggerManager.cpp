#include "src/script/TriggerManager.h"

#include "src/level/LevelData.h"
#include "src/util/SaveFiles.h"
#include "src/util/SaveRecordStream.h"

namespace kestrelmoor {

void TriggerManager::loadLevelTriggers(int32_t levelId) {
    const LevelData* level = LevelData::getLevelById(levelId);
    mStates.assign(level ? level->getTriggers().size() : 0, 0);
}

void TriggerManager::setTriggerState(size_t index, int32_t state) {
    if (index < mStates.size()) {
        mStates[index] = state;
    }
}

void TriggerManager::save(DataOutputStream* stream) const {
    writeSaveRecord<TriggerSaveRecord>(*this, stream, kSaveVersion);
}

bool TriggerManager::load(DataInputStream* stream) {
    return readSaveRecord<TriggerSaveRecord>(*this, stream, kSaveVersion);
}

void TriggerManager::getSaveData(TriggerSaveRecord* record) const {
    record->states = mStates;
}

void TriggerManager::applySaveData(const TriggerSaveRecord& record) {
    mStates = record.states;
}

} // namespace kestrelmoor
