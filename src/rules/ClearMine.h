#pragma once

// Clearing a mine on the battle's records: the enemy mines a clearer may pick and the gold a clearing
// costs. The mine clearer component finds the places the unit can reach, plays the clearing (the mine's
// death) and pays. Main thread only.

#include "src/rules/BattleState.h"
#include "src/rules/MapState.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

// The mines in the places, in their order, that belong to another side than the clearer's and are not
// hidden from it. None without the clearer's record or a map.
std::vector<int32_t> findClearableMines(const BattleState& state, int32_t clearerId,
                                        const std::vector<TilePlace>& places);

struct MineClearing {
    int32_t clearerId = 0;
    int32_t mineId = 0;
    int32_t price = 0;
    // A clearing played again from a recording: the gold is in the recording already.
    bool replayed = false;
};

struct MineClearingOutcome {
    // An enemy mine next to the clearer.
    bool cleared = false;
    // Paid by the clearer's side; 0 for a unit without one.
    int32_t goldPaid = 0;
};

MineClearingOutcome clearMine(const BattleState& state, const MineClearing& clearing);

} // namespace kestrelmoor
