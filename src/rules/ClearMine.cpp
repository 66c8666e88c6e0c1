/*
 * Lists the mines a clearer may pick, then judges and prices a single clearing. Both functions
 * read the state without changing it, so the caller has to remove the mine and take the gold from
 * the outcome.
 */
#include "src/rules/ClearMine.h"

#include "src/rules/HexGrid.h"

namespace kestrelmoor {

std::vector<int32_t> findClearableMines(const BattleState& state, int32_t clearerId,
                                        const std::vector<TilePlace>& places) {
    std::vector<int32_t> mines;
    const UnitState* clearer = state.getUnit(clearerId);
    const MapState* map = state.getMap();
    if (!clearer || !map) {
        return mines;
    }
    for (const TilePlace& place : places) {
        const TileState* tile = map->getTile(place.first, place.second);
        const UnitState* mine = tile ? tile->getMine(state) : nullptr;
        if (mine && !mine->hiddenAsMine && mine->owner != clearer->owner) {
            mines.push_back(mine->id);
        }
    }
    return mines;
}

MineClearingOutcome clearMine(const BattleState& state, const MineClearing& clearing) {
    MineClearingOutcome outcome;
    const UnitState* clearer = state.getUnit(clearing.clearerId);
    const UnitState* mine = state.getUnit(clearing.mineId);
    // The id could name an ordinary unit, hence the test of the mine flag. A distance of exactly 1
    // also refuses a mine on the clearer's own tile.
    if (!clearer || !mine || !mine->mine || mine->owner == clearer->owner ||
        getHexDistance(clearer->column, clearer->row, mine->column, mine->row) != 1) {
        return outcome;
    }
    outcome.cleared = true;
    // Without a payment cleared stays true and goldPaid stays 0.
    if (!clearing.replayed && clearer->owner != 0 && clearing.price > 0) {
        outcome.goldPaid = clearing.price;
    }
    return outcome;
}

} // namespace kestrelmoor
