#include "src/script/TriggerManager.h"

#include "src/level/LevelData.h"
#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"

namespace kestrelmoor {

namespace {

// A level never holds more triggers than this.
constexpr int32_t kMostTriggers = 65536;

} // namespace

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
    stream->writeIntList(mStates);
}

bool TriggerManager::load(DataInputStream* stream) {
    return stream->readIntList(kMostTriggers, &mStates);
}

} // namespace kestrelmoor
