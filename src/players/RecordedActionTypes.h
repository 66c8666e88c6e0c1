#pragma once

// The types of the recorder's records, and the fields of the acting unit a new record takes. Main thread
// only.

#include "src/players/RecordedAction.h"

#include <cstdint>

namespace kestrelmoor {

class Unit;

enum RecordedActionType : int32_t {
    kMoveStep = 0,
    kRotation = 1,
    kAttack = 2,
    kAreaAttack = 3,
    kSupply = 4,
    kCarrierResupply = 5,
    kCapture = 6,
    kLoad = 7,
    kUnload = 8,
    kFortify = 9,
    kUnfortify = 10,
    kCamouflage = 11,
    kUncamouflage = 12,
    kDeath = 13,
    kRefill = 14,
    kSingleResupply = 15,
    kFullResupply = 16,
    kSpawn = 17,
    kSpawnIntoTransporter = 18,
    kSpawnWithCargo = 19,
    kBuild = 20,
    kRemoval = 21,
    kSurrender = 22,
    kSonar = 23,
    kMineRevealed = 24,
    kTransformation = 25,
};

// Whether records of the type carry the acting unit's template; the others hold -1 there.
bool recordsTemplate(int32_t type);
// A record of the type with the acting unit's fields that most records carry.
RecordedAction recordOf(int32_t type, const Unit* unit);
// The record's tile is the one the unit stands on.
void placeAt(RecordedAction* action, const Unit* unit);
bool opponentSeesTileOf(const Unit* unit, int32_t column, int32_t row);
// A unit placed camouflaged is hidden from the other players when it appears.
bool placedVisibly(const Unit* unit);

} // namespace kestrelmoor
