/*
 * Picks the places a mine may go to, uncovers a mine lying on a place and charges the layer for a
 * new one, all on the battle's unit and tile records. A mine the layer's side does not know of
 * leaves its tile among the sites, so a caller may meet one there and hand the place to
 * revealMineAt. Payment is a step of its own that relies on the prices and flags the caller has
 * gathered.
 */
#include "src/rules/LayMine.h"

#include "src/rules/MapLayers.h"
#include "src/rules/PayForBuild.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

const UnitState* firstOnLayer(const BattleState& state, const TileState& tile, int32_t layer) {
    const UnitState* unit = tile.getUnitOnLayer(state, layer);
    return unit ? unit : tile.getFootprintUnitOnLayer(state, layer);
}

bool isLiving(const UnitState* unit) {
    return unit && unit->health > 0;
}

} // namespace

std::vector<TilePlace> findMineSites(const BattleState& state, int32_t layerId,
                                     const std::vector<int32_t>& allowedTileTypes) {
    std::vector<TilePlace> sites;
    const UnitState* layer = state.getUnit(layerId);
    const MapState* map = state.getMap();
    if (!layer || !map || !map->getTile(layer->column, layer->row)) {
        return sites;
    }
    // The places must lie on the map, as their tiles are used without a null check.
    for (const TilePlace& place : map->getPlacesInRange(layer->column, layer->row, 1, false)) {
        const TileState& tile = *map->getTile(place.first, place.second);
        bool blocked = isLiving(firstOnLayer(state, tile, kGroundLayer)) ||
                       isLiving(firstOnLayer(state, tile, kLowAirLayer));
        // An invisible enemy submarine must not give itself away by blocking.
        if (const UnitState* submarine = firstOnLayer(state, tile, kSubmergedLayer)) {
            blocked = blocked || !(submarine->owner != layer->owner && submarine->isInvisible());
        }
        const UnitState* mine = tile.getMine(state);
        // An unrevealed enemy mine must not exclude its tile: the gap among the sites would betray
        // it.
        const bool knownMine = mine && (mine->mineRevealed || mine->owner == layer->owner);
        if (!blocked && !knownMine &&
            std::find(allowedTileTypes.begin(), allowedTileTypes.end(), tile.type) != allowedTileTypes.end()) {
            sites.push_back(place);
        }
    }
    return sites;
}

int32_t revealMineAt(BattleState& state, int32_t column, int32_t row) {
    const MapState* map = state.getMap();
    const TileState* tile = map ? map->getTile(column, row) : nullptr;
    UnitState* mine = tile ? state.getUnit(tile->mineId) : nullptr;
    if (!mine) {
        return TileState::kNoUnit;
    }
    mine->mineRevealed = true;
    return mine->id;
}

MinePaymentOutcome payForMine(BattleState& state, const MinePayment& payment) {
    MinePaymentOutcome outcome;
    UnitState* layer = state.getUnit(payment.layerId);
    if (!layer) {
        return outcome;
    }
    // Ammunition goes first: with both flags set the load stays untouched. Ammunition leaves the
    // unit's record here, while the load is only reported: 10 at price 3 gives 7, for the caller
    // to store.
    if (payment.paysWithAmmo) {
        spendAmmo(*layer, payment.price, payment.maxAmmo, payment.computerOwner);
        outcome.paidWithAmmo = true;
    } else if (payment.carriesLoad) {
        outcome.supplyLoad = payment.supplyLoad - payment.price;
        outcome.paidWithLoad = true;
    }
    return outcome;
}

} // namespace kestrelmoor
