/*
 * Puts tile markers under one attached unit and takes them off again. The covered tiles are worked
 * out anew on each call from the unit's tile, footprint radius and facing, so marks have to be
 * cleared before the unit moves or turns. The end of a planned path is the exception: its tile and
 * direction are remembered between marking and clearing. attach comes before everything else,
 * because the unit is used without a null check.
 */
#include "src/hud/UnitTileMarks.h"

#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/map/Path.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/units/Unit.h"
#include "src/units/UnitRotation.h"

#include <algorithm>
#include <vector>

namespace kestrelmoor {

// Marks already placed for a former unit stay on their tiles, so clear them before attaching
// another.
void UnitTileMarks::attach(Unit* unit, HexMap* map) {
    mUnit = unit;
    mMap = map;
}

void UnitTileMarks::mark(int32_t markerId, bool footprintLine) {
    HexTile* tile = mUnit->getTile();
    if (!tile) {
        return;
    }
    if (!footprintLine || mUnit->getFootprintSize() <= 1 || !mMap) {
        tile->addMarker(markerId);
        return;
    }
    for (HexTile* covered : mMap->getLineTiles(tile, mUnit->getFootprintRadius(), mUnit->getFacing(), true)) {
        covered->addMarker(markerId);
    }
}

void UnitTileMarks::unmark(int32_t markerId, bool footprintLine) {
    HexTile* tile = mUnit->getTile();
    if (!tile) {
        return;
    }
    // The unit's own tile is cleared whatever the footprint, so a single-tile unit, or one without
    // a map, is finished here.
    tile->removeMarker(markerId);
    if (!footprintLine || mUnit->getFootprintSize() <= 1 || !mMap) {
        return;
    }
    for (HexTile* covered : mMap->getLineTiles(tile, mUnit->getFootprintRadius(), mUnit->getFacing(), true)) {
        covered->removeMarker(markerId);
    }
}

void UnitTileMarks::markAreaTarget(int32_t attackerOnSurface) {
    HexTile* tile = mUnit->getTile();
    if (!tile) {
        return;
    }
    std::vector<HexTile*> tiles{tile};
    if (mUnit->getFootprintSize() > 1 && mMap) {
        tiles = mMap->getLineTiles(tile, mUnit->getFootprintRadius(), mUnit->getFacing(), true);
    }
    // A submarine's mark stays off the tiles a surface unit covers, unless the attack reaches both.
    const bool skipCovered = mUnit->getLayer() == kSubmergedLayer && attackerOnSurface != 1;
    for (HexTile* covered : tiles) {
        // With a submerged unit on three tiles and a ground-layer unit over one of them,
        // attackerOnSurface 0 marks two tiles and 1 marks all three.
        if (skipCovered && (covered->getUnitOnLayer(kGroundLayer) || covered->getFootprintUnitOnLayer(kGroundLayer))) {
            continue;
        }
        covered->addMarker(kChosenAttackMarker);
    }
}

void UnitTileMarks::markUnitTiles(bool full) {
    HexTile* tile = mUnit->getTile();
    if (!tile) {
        return;
    }
    if (full && mUnit->getFootprintSize() > 1 && mMap) {
        // clearUnitTileMarks asks for the line with the same arguments; change both together or
        // footprint markers stay behind.
        for (HexTile* covered : mMap->getLineTiles(tile, mUnit->getFootprintRadius(), mUnit->getFacing(), false)) {
            covered->addMarker(kFootprintMarker);
        }
    }
    // A copy, so that adding the footprint units leaves the tile's own list alone.
    std::vector<Unit*> units = tile->getUnits();
    const std::vector<Unit*> footprintUnits = tile->getFootprintUnits();
    units.insert(units.end(), footprintUnits.begin(), footprintUnits.end());
    const bool bigShip = std::any_of(units.begin(), units.end(), [](const Unit* unit) {
        return unit->getShipComponent() && unit->getFootprintSize() > 1 && !unit->isInvisible() &&
               unit->getUnitCategoryName() != "UNIT_CAT_SUBMARINE";
    });
    if (full) {
        tile->addMarker(kSelectedTileMarker);
    }
    // The flag is set only when the unit is an airplane and shares its tile with a visible ship
    // wider than one tile that is not a submarine.
    tile->addMarker(kSelectorMarker, mUnit->getAirplaneComponent() && bigShip);
}

void UnitTileMarks::clearUnitTileMarks() {
    HexTile* tile = mUnit->getTile();
    if (!tile) {
        return;
    }
    tile->removeMarker(kSelectedTileMarker);
    tile->removeMarker(kSelectorMarker);
    if (mUnit->getFootprintSize() > 1 && mMap) {
        for (HexTile* covered : mMap->getLineTiles(tile, mUnit->getFootprintRadius(), mUnit->getFacing(), false)) {
            covered->removeMarker(kFootprintMarker);
        }
    }
}

void UnitTileMarks::markPathEnd(int32_t column, int32_t row) {
    HexTile* tile = mMap ? mMap->getTileAt(column, row) : nullptr;
    if (!tile) {
        return;
    }
    if (mUnit->getFootprintSize() > 1) {
        int32_t direction = mUnit->getFacing();
        const auto* path = dynamic_cast<Path*>(mUnit->getContext()->getObject("unit.path"));
        // The footprint lies along the path's last step, mirrored; without a found path or a last
        // direction it keeps the unit's present facing.
        if (path && path->isFound() && path->getLastDirection() >= 0) {
            direction = UnitRotation::getMirroredDirection(path->getLastDirection());
        }
        for (HexTile* covered : mMap->getLineTiles(tile, mUnit->getFootprintRadius(), direction, true)) {
            covered->addMarker(kPathEndMarker);
        }
        mPathEndDirection = direction;
    }
    // Only one path end is remembered, so clearPathEndMarks has to run before another is marked. A
    // single-tile unit gets here without any marker placed.
    mPathEndTile = tile;
}

void UnitTileMarks::clearPathEndMarks() {
    if (!mPathEndTile) {
        return;
    }
    if (mUnit->getFootprintSize() > 1 && mMap) {
        // Uses the stored direction, not the facing, since the unit may have turned or its path
        // changed since the marking.
        for (HexTile* covered :
             mMap->getLineTiles(mPathEndTile, mUnit->getFootprintRadius(), mPathEndDirection, true)) {
            covered->removeMarker(kPathEndMarker);
        }
    }
    mPathEndDirection = -1;
    mPathEndTile = nullptr;
}

} // namespace kestrelmoor
