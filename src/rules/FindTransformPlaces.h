#pragma once

// Where a unit whose transformation needs a tile of its own may put the new unit, on the battle's records:
// of the places it reaches, those with nothing standing on or covering them, that the new type can enter and
// without a mine its side knows of. The transform component gathers the reachable places and the option.
// Main thread only.

#include "src/rules/BattleState.h"
#include "src/rules/MapState.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kestrelmoor {

struct TransformSite {
    // The unit's own tile, never offered; off the map (-1) for a unit on none.
    int32_t column = -1;
    int32_t row = -1;
    int32_t targetTemplateId = 0;
    // The places the unit reaches, in the order they are offered.
    std::vector<TilePlace> reachable;
};

// In the order of the reachable places.
std::vector<TilePlace> findTransformPlaces(const BattleState& state, const TransformSite& site,
                                           const std::function<bool(int32_t column, int32_t row)>& knownMineAt);

} // namespace kestrelmoor
