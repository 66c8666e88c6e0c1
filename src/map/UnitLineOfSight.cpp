/*
 * Reduces a unit to one flag, whether blocking tiles stop its line, and hands that with the battle
 * in play to the overloads of the rules.
 */
#include "src/map/UnitLineOfSight.h"

#include "src/map/PlayedBattle.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

std::vector<int32_t> getTilesInLineOfSight(const Unit* unit, int32_t range, float column, float row,
                                           const std::vector<int32_t>& candidates, bool includeOrigin,
                                           int32_t innerRadius) {
    // A null unit gets no exemption, so its lines are blocked as for a ground unit.
    const bool seesPast = unit && unit->getAirplaneComponent() != nullptr;
    return getTilesInLineOfSight(getPlayedBattle(), seesPast, range, column, row, candidates, includeOrigin,
                                 innerRadius);
}

std::vector<int32_t> getTilesInSight(const Unit* unit, int32_t range, float column, float row,
                                     const std::vector<int32_t>& candidates, bool includeOrigin,
                                     int32_t innerRadius, SightLineMemo* memo) {
    // Sight asks the unit itself instead of testing for aircraft, so the two exemptions can differ
    // for one unit.
    const bool seesPast = unit && unit->ignoresSightBlocking();
    return getTilesInSight(getPlayedBattle(), seesPast, range, column, row, candidates, includeOrigin, innerRadius,
                           memo);
}

} // namespace kestrelmoor
