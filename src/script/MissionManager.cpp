/*
 * Keeps two separate sets of data: the state numbers, which go in and out of the battle save
 * through MissionSaveRecord, and the script's mission objects, found by id. Saving and loading
 * touch the numbers only, so a load neither restores nor clears the objects.
 */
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

void MissionManager::addMission(ScriptMission* mission) {
    if (mission) {
        mMissions[mission->getId()] = mission;
    }
}

std::map<int32_t, ScriptMission*> MissionManager::getMissions() const {
    // The copy holds plain pointers; mMissions stays the owner, so they must not outlive a
    // replaced mission.
    std::map<int32_t, ScriptMission*> missions;
    for (const auto& [id, mission] : mMissions) {
        missions.emplace(id, mission.get());
    }
    return missions;
}

int32_t MissionManager::countActiveMissions() const {
    int32_t count = 0;
    for (const auto& entry : mMissions) {
        count += entry.second->isActive() ? 1 : 0;
    }
    return count;
}

// Also true when there is no primary mission at all.
bool MissionManager::areAllPrimaryMissionsCompleted() const {
    for (const auto& entry : mMissions) {
        if (entry.second->isPrimary() && entry.second->getStatus() != ScriptMission::kCompleted) {
            return false;
        }
    }
    return true;
}

} // namespace kestrelmoor
