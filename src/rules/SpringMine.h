#pragma once

// A unit entering a mined place, on the battle's records: whether the mine springs on it and whether it
// first waits for the unit to come out of camouflage. The mine component hears of the unit's steps,
// placements and turns, and plays the outcome (stopping the unit, starting the mine's attack). Main
// thread only.

#include "src/rules/BattleState.h"

#include <cstdint>

namespace kestrelmoor {

// Whether the unit's place, or with a footprint one of the places it covers, is the mine's place; false for
// a unit off the map.
bool coversMinePlace(const BattleState& state, const UnitState& unit, const UnitState& mine);

// An enemy of the mine's side (a unit without side is no enemy of a mine without one) standing on the mine:
// the only unit whose harm the mine's attack is asked about.
bool mineLiesUnder(const BattleState& state, int32_t mineId, int32_t unitId);

struct MineSpring {
    int32_t mineId = 0;
    int32_t unitId = 0;
    // The mine's attack harms the unit's kind.
    bool canDamage = false;
    bool unitCamouflaged = false;
};

struct MineSpringOutcome {
    // A unit the mine lies under that it can harm.
    bool springs = false;
    // The mine strikes once the unit's camouflage is gone.
    bool waitsForReveal = false;
};

MineSpringOutcome springMine(const BattleState& state, const MineSpring& spring);

} // namespace kestrelmoor
