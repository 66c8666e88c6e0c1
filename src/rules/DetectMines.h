#pragma once

// A mine detector's search on the battle's records: the enemy mines within its radius that it can tell
// become known to every side. The detector component outlines the area, plays the wave and tells the game
// of each mine found. Main thread only.

#include "src/rules/BattleState.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

struct MineSearch {
    int32_t detectorId = 0;
    int32_t radius = 0;
    // The mine types the detector tells.
    std::vector<int32_t> detectableTemplateIds;
};

// The ids of the mines revealed, in ring order from the detector outwards; mines known already, the
// detector's own side's and those of other types stay as they are. None without the detector's record, a
// map or a radius.
std::vector<int32_t> detectMines(BattleState& state, const MineSearch& search);

} // namespace kestrelmoor
