#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "src/object/GameSingleton.h"
#include "src/script/MissionSaveRecord.h"
#include "src/script/ScriptMission.h"

#include <cstdint>
#include <map>
#include <vector>

namespace kestrelmoor {

class DataInputStream;
class DataOutputStream;

// Keeps the battle's missions and quests; holds only what its callers need so far: the mission states
// (one number each), their block of the battle save and the script's missions. Main thread only.
class MissionManager : public gannet::GNObject, public GameSingleton<MissionManager> {
public:
    static void purge() { purgeSharedInstance(); }

    void save(DataOutputStream* stream, int32_t version) const;
    // False, the states emptied, when the stream fails or states more missions than it holds.
    bool load(DataInputStream* stream, int32_t version);
    void getSaveData(MissionSaveRecord* record) const;
    void applySaveData(const MissionSaveRecord& record);

    const std::vector<int32_t>& getMissionStates() const { return mStates; }
    void setMissionStates(const std::vector<int32_t>& states) { mStates = states; }

    // Kept (retained) for the battle; a mission of the same id is replaced.
    void addMission(ScriptMission* mission);
    // Mission id to mission, ascending ids.
    std::map<int32_t, ScriptMission*> getMissions() const;
    int32_t countActiveMissions() const;
    bool areAllPrimaryMissionsCompleted() const;

private:
    friend class GameSingleton<MissionManager>;
    MissionManager() = default;

    std::vector<int32_t> mStates;
    std::map<int32_t, gannet::GNRetained<ScriptMission>> mMissions;
};

} // namespace kestrelmoor
