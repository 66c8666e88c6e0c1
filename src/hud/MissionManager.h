#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "src/hud/MissionSaveRecord.h"
#include "src/hud/ScriptMission.h"
#include "src/object/GameSingleton.h"
#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

#include <cstdint>
#include <map>
#include <string>

namespace kestrelmoor {

// The battle's scripted objectives by id, the text parameters for the next mission texts and the medal
// reward the script may set. Main thread only.
class MissionManager : public gannet::GNObject, public GameSingleton<MissionManager> {
public:
    // Deletes the manager, releasing every mission.
    static void purge() { purgeSharedInstance(); }

    void clearTextParameters() { mTextParameters.clear(); }
    // A key already present keeps its value; beyond the most a mission keeps, new keys are ignored.
    void addTextParameter(const std::string& key, const std::string& value);
    // A new mission with the current text parameters (which stay); false when the id is taken.
    bool addMission(int32_t id, bool primary, const std::string& textKey);
    // Retains the mission under its id; false, nothing changed, when the id is taken.
    bool insertMission(ScriptMission* mission);
    void removeMission(int32_t id);
    // Null when there is none.
    ScriptMission* getMission(int32_t id) const;
    // Ascending ids; no references added.
    std::map<int32_t, ScriptMission*> getMissions() const;
    // True also without primary missions.
    bool allPrimaryMissionsCompleted() const;
    // The missions shown: status not 0.
    int32_t countStartedMissions() const;
    int32_t getMedalReward() const { return mMedalReward; }
    void setMedalReward(int32_t reward) { mMedalReward = reward; }

    void save(const SaveWriteContext& context) const;
    // False, with no mission, when the block does not check out.
    bool load(const SaveReadContext& context);
    void getSaveData(MissionSaveRecord* record) const;
    // The missions become the record's (a repeated id keeps the first); the text parameters stay.
    void applySaveData(const MissionSaveRecord& record);

private:
    friend class GameSingleton<MissionManager>;
    MissionManager() = default;

    std::map<std::string, std::string> mTextParameters;
    std::map<int32_t, gannet::GNRetained<ScriptMission>> mMissions;
    int32_t mMedalReward = -1;
};

} // namespace kestrelmoor
