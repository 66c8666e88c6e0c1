/*
 * Keeps a count on each unit of how many of its tiles lie in fog and shows or hides the unit's
 * node from it. Every change of a tile moves the count by one for the units standing on the tile
 * and those covering it, so each loss of sight must be matched by one later gain or the count
 * drifts.
 */
#include "src/map/UnitFogView.h"

#include "src/map/PlayedBattle.h"
#include "src/rules/HexGeometry.h"
#include "src/units/Unit.h"

#include <vector>

namespace kestrelmoor {

namespace {

constexpr float kFogFadeSeconds = 0.3f;

} // namespace

TilePlace UnitFogView::getPlaceUnderNode(const MapState& state, const Unit& unit) {
    const gannet::GNPoint place = getHexMapPositionAt(state.getMetrics(), unit.getPositionX(), unit.getPositionY());
    return TilePlace(truncateTowardZero(place.x), truncateTowardZero(place.y));
}

void UnitFogView::onUnitsFogChanged(bool seen, bool fade) {
    const BattleState& battle = getPlayedBattle();
    std::vector<Unit*> units = getUnitsOf(mTile.getUnits(battle));
    const std::vector<Unit*> covering = getUnitsOf(mTile.getFootprintUnits(battle));
    units.insert(units.end(), covering.begin(), covering.end());
    const float fadeSeconds = fade ? kFogFadeSeconds : 0.0f;
    for (Unit* unit : units) {
        const TilePlace origin = getPlaceUnderNode(mState, *unit);
        const TileState* originTile = mState.getTile(origin.first, origin.second);
        const int32_t footprint = unit->getFootprintSize();
        if (seen) {
            unit->setFogCoveredTiles(unit->getFogCoveredTiles() - 1);
            // One visible tile is enough to show a multi-tile unit, while a smaller one needs its
            // node to be over this tile.
            if (originTile == &mTile || footprint >= 2) {
                unit->setHiddenByFog(false, fadeSeconds);
                if (!unit->isInvisible()) {
                    onOccupiedShown(true);
                }
            }
            continue;
        }
        unit->setFogCoveredTiles(unit->getFogCoveredTiles() + 1);
        // Compared after the count has gone up: a unit of footprint 3 hides when its third tile
        // fogs over, not at the first or second.
        const bool wholeFootprintFogged = footprint == unit->getFogCoveredTiles();
        if (originTile && mState.isUnseen(*originTile, origin.first, origin.second, unit->getState().get()) &&
            ((footprint < 2 && originTile == &mTile) || wholeFootprintFogged)) {
            unit->setHiddenByFog(true, fadeSeconds);
            onOccupiedShown(false);
        }
    }
}

} // namespace kestrelmoor
