#pragma once

// One unit's whole state as the battle save and the action recorder keep it, its stream form, and the unit
// section of a save (every registry entry and the id counter). Main thread only.

#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

struct UnitSaveData {
    // Saves of this version and later carry the drawable's values, of the next one the camouflage's flag.
    static constexpr int32_t kFirstVersionWithDrawable = 9;
    static constexpr int32_t kFirstVersionWithAttackedThisTurn = 10;
    // Bytes the smallest record takes in the stream (version 8, empty lists).
    static constexpr int32_t kSmallestSize = 54;
    // health of a registry entry whose unit no longer exists.
    static constexpr int32_t kGoneHealth = -1;

    int32_t unitId = 0;
    int32_t templateId = 0;
    // The owner's index in "player.list"; -1 for a neutral unit.
    int32_t playerId = 0;
    int32_t health = 0;
    int32_t fuel = 0;
    int32_t ammo = 0;
    int32_t supplyLoad = 0;
    // -1: in no transporter.
    int32_t transporterId = 0;
    int32_t fortified = 0;
    int32_t camouflaged = 0;
    int32_t kills = 0;
    // -1 while loaded.
    int32_t column = 0;
    int32_t row = 0;
    int32_t rotation = 0;
    int32_t actionPoints = 0;
    int32_t attacksLeft = 0;
    int32_t planeTurns = 0;
    int32_t unloadsThisTurn = 0;
    int32_t savedValue = 0;
    int32_t squadId = 0;
    int32_t reserved1 = -1;
    int32_t reserved2 = -1;
    std::vector<int32_t> discoveredByPlayerIds;
    std::vector<int32_t> excludedReinforcements;
    int32_t reserved3 = 0;
    int32_t reserved4 = 0;
    int32_t reserved5 = 0;
    int32_t sonarContactTurnsLeft = 0;
    // Column, row pairs of the sonar's contact tiles.
    std::vector<int32_t> sonarPingTiles;
    int32_t mineRevealed = 0;
    int32_t ownerIndex = 0;
    int32_t landed = 0;
    int32_t reinforcementStartColumn = -1;
    int32_t reinforcementStartRow = -1;
    int32_t reinforcementTargetColumn = -1;
    int32_t reinforcementTargetRow = -1;
    float drawableValue = 0.0f;
    int32_t drawableInt1 = 0;
    int32_t drawableInt2 = 0;
    bool attackedThisTurn = false;

    bool isGone() const { return health == kGoneHealth; }
    // The unit's tile lies on the context's map; a gone or loaded unit stands nowhere.
    bool standsOnMap(const SaveReadContext& context) const;
    // standsOnMap, and the sonar's contacts and the reinforcement's start and target lie on the map or
    // name no tile.
    bool namesTilesOnMap(const SaveReadContext& context) const;
};

void writeUnitSaveData(const SaveWriteContext& context, const UnitSaveData& record);
// False when the stream ends or states a negative list count; an odd sonar list drops its last int. The
// tiles it names are not checked: see namesTilesOnMap.
bool readUnitSaveData(const SaveReadContext& context, UnitSaveData* record);

// The unit section: the entry count, the id counter, then one record per registry entry by ascending id.
void writeUnitSection(const SaveWriteContext& context, int32_t unitIdCounter,
                      const std::vector<UnitSaveData>& records);
// False, with a log line naming the record, when a record does not read, repeats an id, or names a tile
// off the context's map. The counter comes back at least as high as every id.
bool readUnitSection(const SaveReadContext& context, int32_t* unitIdCounter, std::vector<UnitSaveData>* records);

} // namespace kestrelmoor
