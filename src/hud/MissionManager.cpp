/*
 * Keeps the missions by id, along with the text parameters that new missions are built with.
 * addMission and applySaveData both enter missions through insertMission, which guards the ids;
 * the queries read that one map, and getSaveData and applySaveData carry it to and from a save
 * record.
 */
#include "src/hud/MissionManager.h"

#include "src/util/SaveRecordStream.h"

namespace kestrelmoor {

// A new key is refused once the save record's limit is reached.
void MissionManager::addTextParameter(const std::string& key, const std::string& value) {
    if (mTextParameters.size() < ScriptMissionSaveRecord::kMostTextParameters || mTextParameters.count(key)) {
        mTextParameters.emplace(key, value);
    }
}

bool MissionManager::addMission(int32_t id, bool primary, const std::string& textKey) {
    return insertMission(ScriptMission::create(id, primary, textKey, mTextParameters));
}

// Refuses a null mission and an id already present, leaving the old mission in place.
bool MissionManager::insertMission(ScriptMission* mission) {
    if (!mission || mMissions.count(mission->getId())) {
        return false;
    }
    mMissions.emplace(mission->getId(), mission);
    return true;
}

void MissionManager::removeMission(int32_t id) {
    mMissions.erase(id);
}

ScriptMission* MissionManager::getMission(int32_t id) const {
    const auto entry = mMissions.find(id);
    return entry == mMissions.end() ? nullptr : entry->second.get();
}

// A fresh map of plain pointers: later additions do not appear in it, and it does not keep removed
// missions alive.
std::map<int32_t, ScriptMission*> MissionManager::getMissions() const {
    std::map<int32_t, ScriptMission*> missions;
    for (const auto& [id, mission] : mMissions) {
        missions.emplace(id, mission.get());
    }
    return missions;
}

// True when there are no primary missions; one failed primary makes it false.
bool MissionManager::allPrimaryMissionsCompleted() const {
    for (const auto& entry : mMissions) {
        if (entry.second->isPrimary() && entry.second->getStatus() != ScriptMission::kCompleted) {
            return false;
        }
    }
    return true;
}

int32_t MissionManager::countStartedMissions() const {
    int32_t count = 0;
    for (const auto& entry : mMissions) {
        count += entry.second->getStatus() != ScriptMission::kHidden ? 1 : 0;
    }
    return count;
}

void MissionManager::save(const SaveWriteContext& context) const {
    writeSaveRecord<MissionSaveRecord>(*this, context);
}

bool MissionManager::load(const SaveReadContext& context) {
    return readSaveRecord<MissionSaveRecord>(*this, context);
}

void MissionManager::getSaveData(MissionSaveRecord* record) const {
    record->medalReward = mMedalReward;
    record->missions.clear();
    for (const auto& entry : mMissions) {
        record->missions.emplace_back();
        entry.second->getSaveData(&record->missions.back());
    }
}

void MissionManager::applySaveData(const MissionSaveRecord& record) {
    mMedalReward = record.medalReward;
    // Must precede the loop: insertMission would refuse a saved id that is still present, and the
    // old mission would stay.
    mMissions.clear();
    for (const ScriptMissionSaveRecord& saved : record.missions) {
        ScriptMission* mission = ScriptMission::create(saved.id, saved.primary, saved.textKey, saved.textParameters);
        mission->applySaveData(saved);
        insertMission(mission);
    }
}

} // namespace kestrelmoor
