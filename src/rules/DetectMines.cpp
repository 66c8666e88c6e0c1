/*
 * Walks the places in the detector's range, marks matching mines as revealed on their records and
 * collects their ids. Because the mark is tested before it is set, repeating a search reports none
 * of the same mines again.
 */
#include "src/rules/DetectMines.h"

#include <algorithm>

namespace kestrelmoor {

std::vector<int32_t> detectMines(BattleState& state, const MineSearch& search) {
    std::vector<int32_t> revealed;
    const UnitState* detector = state.getUnit(search.detectorId);
    const MapState* map = state.getMap();
    if (!detector || !map || search.radius <= 0 || !map->getTile(detector->column, detector->row)) {
        return revealed;
    }
    const std::vector<int32_t>& kinds = search.detectableTemplateIds;
    for (const TilePlace& place : map->getPlacesInRange(detector->column, detector->row, search.radius, false)) {
        UnitState* mine = state.getUnit(map->getTile(place.first, place.second)->mineId);
        // The mine's type must be in the detector's list, so an empty list reveals nothing.
        if (mine && mine->mine && mine->owner != detector->owner && !mine->mineRevealed &&
            std::find(kinds.begin(), kinds.end(), mine->templateId) != kinds.end()) {
            mine->mineRevealed = true;
            revealed.push_back(mine->id);
        }
    }
    return revealed;
}

} // namespace kestrelmoor
