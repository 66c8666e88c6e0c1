#pragma once

// The whole battle save as plain data, in file order: the battle scene's own fields and the blocks of the
// players, the turn handler, the units, the computer player, the missions, the triggers, the mission
// script, the action recorder, the units' disabled components and the map's unit remains. Reading checks
// all that can be checked without a battle (counts against the file, the level, the factions, the unit
// types and owners, the active player), so that a battle is only built from a record that checks out; it
// needs the level tables, but no GL and no battle. Main thread only.

#include "src/map/UnitRemains.h"
#include "src/players/AiOrdersSaveRecord.h"
#include "src/players/AiSquadsSaveRecord.h"
#include "src/players/PlayerSaveRecord.h"
#include "src/players/RecorderSaveRecord.h"
#include "src/rules/GameSetup.h"
#include "src/scenes/TurnSaveRecord.h"
#include "src/hud/MissionSaveRecord.h"
#include "src/script/ScriptSaveRecord.h"
#include "src/script/TriggerSaveRecord.h"
#include "src/units/DisabledComponentsSaveRecord.h"
#include "src/units/UnitSaveData.h"
#include "src/util/SaveFiles.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kestrelmoor {

class DataInputStream;
class DataOutputStream;

struct BattleSaveRecord {
    // Saves before this version keep no unit remains.
    static constexpr int32_t kFirstVersionWithRemains = 10;

    // The format the blocks are written in and read from.
    int32_t version = kSaveVersion;
    int32_t levelId = 0;
    // Game mode, match mode, faction and start gold.
    GameSetup gameSetup;
    std::string winnerParticipantId;
    // Online matches only: (participant id, faction id) of each player, in player order. Never read back
    // into a battle: the players carry their participants.
    std::vector<std::pair<std::string, int32_t>> participants;
    float goldPot = 0.0f;
    bool resultShown = false;
    std::vector<PlayerSaveRecord> players;
    TurnSaveRecord turns;
    int32_t unitIdCounter = 0;
    // One per entry of the unit registry in ascending id, entries without a unit included.
    std::vector<UnitSaveData> units;
    // A computer player's blocks are in the file: a single-player battle of more than one player.
    bool hasComputerPlayer = false;
    AiOrdersSaveRecord aiOrders;
    AiSquadsSaveRecord aiSquads;
    MissionSaveRecord missions;
    TriggerSaveRecord triggers;
    // The script's block is in the file: the level names a script.
    bool hasScript = false;
    ScriptSaveRecord script;
    RecorderSaveRecord recorder;
    // One per unit in ascending id.
    std::vector<DisabledComponentsSaveRecord> disabledComponents;
    std::vector<UnitRemains> remains;
    int32_t xpTotal = 0;
    // The state of the game's random generator.
    int64_t randomSeed = 0;

    // Why the last read refused the file: the section and the reason ("units: a value does not check out").
    std::string refusal;

    void write(DataOutputStream* stream) const;
    // The whole file into this record; false, the record not to be used and refusal saying why, when the
    // file is shorter than its fields, a value does not check out, it was written by a newer version of the
    // game or bytes follow its end.
    bool read(DataInputStream* stream);
};

} // namespace kestrelmoor
