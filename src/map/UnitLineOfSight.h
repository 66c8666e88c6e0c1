#pragma once

// Lines of fire and sight of a unit on the battle in play. Results as the rules give them: element 0 the
// list's length, then (column, row) pairs. Main thread only.

#include "src/rules/LineOfSight.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class Unit;

// Fire lines: blocked by tiles that block fire, except for aircraft and from elevated tiles.
std::vector<int32_t> getTilesInLineOfSight(const Unit* unit, int32_t range, float column, float row,
                                           const std::vector<int32_t>& candidates, bool includeOrigin,
                                           int32_t innerRadius);
// Sight lines: blocked by tiles that block sight, except for units that see past them and from elevated
// tiles. memo: the caller's last tracing, see SightLineMemo.
std::vector<int32_t> getTilesInSight(const Unit* unit, int32_t range, float column, float row,
                                     const std::vector<int32_t>& candidates, bool includeOrigin, int32_t innerRadius,
                                     SightLineMemo* memo = nullptr);

} // namespace kestrelmoor
