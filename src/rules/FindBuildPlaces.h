#pragma once

// Where a builder standing on a tile may put a new unit down, on the battle's records: the neighbouring tiles
// of the option's tile types with no unit standing on them and no mine its side knows of. The builder
// component gathers the option and pays for the build. Main thread only.

#include "src/rules/BattleState.h"
#include "src/rules/MapState.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kestrelmoor {

struct BuildSite {
    // The builder's tile.
    int32_t column = 0;
    int32_t row = 0;
    // The tile types the option builds on; none builds nowhere.
    std::vector<int32_t> tileTypes;
};

// In ring order, starting from the neighbour the hex ring starts with; none without a map.
std::vector<TilePlace> findBuildPlaces(const BattleState& state, const BuildSite& site,
                                       const std::function<bool(int32_t column, int32_t row)>& knownMineAt);

} // namespace kestrelmoor
