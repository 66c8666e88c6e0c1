/*
 * Filters the caller's reachable places in one pass, keeping their order, and offers nothing
 * without a map.
 */
#include "src/rules/FindTransformPlaces.h"

namespace kestrelmoor {

std::vector<TilePlace> findTransformPlaces(const BattleState& state, const TransformSite& site,
                                           const std::function<bool(int32_t column, int32_t row)>& knownMineAt) {
    std::vector<TilePlace> places;
    const MapState* map = state.getMap();
    if (!map) {
        return places;
    }
    for (const TilePlace& place : site.reachable) {
        const TileState* tile = map->getTile(place.first, place.second);
        // The null test must come first, as the later ones use the tile. A negative movement cost
        // means the new type cannot enter; a cost of 0 is accepted.
        if (!tile || (place.first == site.column && place.second == site.row) || tile->isOccupied(state) ||
            !tile->getFootprintUnits(state).empty() || tile->getMovementCost(site.targetTemplateId) < 0 ||
            (knownMineAt && knownMineAt(place.first, place.second))) {
            continue;
        }
        places.push_back(place);
    }
    return places;
}

} // namespace kestrelmoor
