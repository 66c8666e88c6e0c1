/*
 * Narrows the ring of tiles around the builder down to those a new unit can take. The caller's
 * callback answers for known mines, which keeps the side's knowledge out of this code; an empty
 * callback skips that test.
 */
#include "src/rules/FindBuildPlaces.h"

#include "src/rules/HexGrid.h"

#include <algorithm>

namespace kestrelmoor {

std::vector<TilePlace> findBuildPlaces(const BattleState& state, const BuildSite& site,
                                       const std::function<bool(int32_t column, int32_t row)>& knownMineAt) {
    std::vector<TilePlace> places;
    const MapState* map = state.getMap();
    if (!map || !map->isOnMap(site.column, site.row)) {
        return places;
    }
    // The first element is the count.
    const std::vector<int> ring = getTileRing(site.column, site.row, 1, 0);
    // After the count come column and row pairs, so the walk starts at 1 and steps by 2; the i + 1
    // bound keeps the row read inside the vector.
    for (size_t i = 1; i + 1 < ring.size(); i += 2) {
        const int32_t column = ring[i];
        const int32_t row = ring[i + 1];
        // Null for a ring place beyond the map's edge, which is then skipped.
        const TileState* tile = map->getTile(column, row);
        // A unit on any layer, a landed or low-flying aircraft included, takes the place.
        if (!tile || (column == site.column && row == site.row) || tile->isOccupied(state) ||
            (knownMineAt && knownMineAt(column, row)) ||
            std::find(site.tileTypes.begin(), site.tileTypes.end(), tile->type) == site.tileTypes.end()) {
            continue;
        }
        places.emplace_back(column, row);
    }
    return places;
}

} // namespace kestrelmoor
