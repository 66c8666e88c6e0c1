/*
 * Keeps the tile records of a hex map in step with the units on them, counts the viewers of tiles
 * for the fog, and decides whether a mover may stand on a tile. Records hold unit ids, which the
 * rules turn back into unit records through the battle. addUnit and removeUnit walk the same
 * footprint line, so a unit must be removed with the place and facing it was added with.
 * Passability asks the terrain first, then footprints and mines, then the units one by one, and
 * isPassableFor repeats this along the footprint of a multi-tile unit.
 */
#include "src/rules/MapState.h"

#include "src/level/LevelData.h"
#include "src/level/TileTemplate.h"
#include "src/level/UnitCategories.h"
#include "src/level/UnitTemplate.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/rules/BattleState.h"
#include "src/rules/UnitState.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

// An id without a template counts as unable to move, which makes such a unit a blocker in
// passesAlone.
bool canMove(const UnitState* unit) {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(unit->templateId);
    return unitTemplate && !unitTemplate->movements.empty();
}

bool isFlyingAircraft(const UnitState* unit) {
    return unit->aircraft && !unit->landed;
}

// The template's category, or the landed category of a landed aircraft.
int32_t unitCategoryOf(const UnitState* unit) {
    if (unit->aircraft && unit->landed) {
        return unit->landedUnitCategory;
    }
    const UnitTemplate* unitTemplate = UnitTemplate::getById(unit->templateId);
    return unitTemplate ? unitTemplate->unitCategory : 0;
}

// An aircraft's layer covers a ground unit's tile as well.
bool sharesLayer(const UnitState* other, int32_t layer) {
    // One way only, unlike isSameLayer: a mover on layer 8 meets a unit on layer 10, but a mover
    // on layer 10 does not meet one on layer 8.
    return other->layer == layer || (other->layer == kLowAirLayer && layer == kGroundLayer);
}

int32_t knownTileType(int32_t type) {
    return type >= 0 && type < TileTemplate::getCount() ? type : 0;
}

} // namespace

// Negative sizes are clamped before the product, since casting them to size_t would ask for a huge
// vector. mTiles can use the clamped members because mWidth and mHeight are declared before it.
MapState::MapState(int32_t width, int32_t height, const HexMetrics& metrics)
    : mWidth(std::max(width, 0)), mHeight(std::max(height, 0)), mMetrics(metrics),
      mTiles(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight)) {}

MapState::MapState(const LevelData& level, const HexMetrics& metrics)
    : MapState(level.getWidth(), level.getHeight(), metrics) {
    for (int32_t row = 0; row < mHeight; ++row) {
        for (int32_t column = 0; column < mWidth; ++column) {
            getTile(column, row)->type = knownTileType(level.getTileType(column, row));
        }
    }
}

std::vector<TilePlace> MapState::getPlacesInRange(int32_t column, int32_t row, int32_t radius,
                                                  bool includeCentre) const {
    std::vector<TilePlace> places;
    // The ring list of radius 0 holds no tile, not even its centre.
    if (radius == 0 && includeCentre) {
        places.emplace_back(column, row);
        return places;
    }
    const std::vector<int> ring = getTileRing(column, row, radius, 0);
    // The first number of the list belongs to no place; the column and row pairs start at index 1.
    for (size_t i = 1; i + 1 < ring.size(); i += 2) {
        if (isOnMap(ring[i], ring[i + 1]) && (includeCentre || ring[i] != column || ring[i + 1] != row)) {
            places.emplace_back(ring[i], ring[i + 1]);
        }
    }
    return places;
}

bool MapState::addUnit(TileState& tile, int32_t column, int32_t row, const UnitState& unit) {
    if (unit.mine) {
        // Overwrites the id of a mine already in the slot.
        tile.mineId = unit.id;
        return false;
    }
    // A second entry would outlive removeUnit, which erases one.
    if (tile.containsUnit(unit.id)) {
        return false;
    }
    tile.unitIds.push_back(unit.id);
    const int32_t footprint = getFootprintSize(unit.templateId);
    if (footprint >= 2) {
        // A size of 3 reaches 1 tile to each side and 5 reaches 2, while 2 reaches none and marks
        // nothing. The unit's own tile is left out because unitIds lists it there. The marks go to
        // the map's records even when tile is a separate one.
        visitLineTiles(column, row, getFootprintRadius(footprint), unit.facing, false, [&](int32_t c, int32_t r) {
            mTiles[getMapTileIndex(c, r, mWidth)].addFootprintUnit(unit.id);
            return true;
        });
    }
    return true;
}

bool MapState::removeUnit(TileState& tile, int32_t column, int32_t row, const UnitState& unit) {
    if (unit.mine) {
        tile.mineId = TileState::kNoUnit;
        return false;
    }
    const auto found = std::find(tile.unitIds.begin(), tile.unitIds.end(), unit.id);
    if (found == tile.unitIds.end()) {
        return false;
    }
    const int32_t footprint = getFootprintSize(unit.templateId);
    if (footprint >= 2) {
        // Walks from the unit's present facing: had it turned since addUnit, the tiles of the old
        // line would keep its id.
        visitLineTiles(column, row, getFootprintRadius(footprint), unit.facing, false, [&](int32_t c, int32_t r) {
            mTiles[getMapTileIndex(c, r, mWidth)].removeFootprintUnit(unit.id);
            return true;
        });
    }
    tile.unitIds.erase(found);
    return true;
}

bool MapState::changeViewers(const BattleState& battle, TileState& tile, bool remove, bool fade, TileView* view) {
    const int32_t before = tile.viewerCount;
    tile.viewerCount += remove ? -1 : 1;
    // Only the steps 1 to 0 and 0 to 1 matter to the view; going from 1 to 2 or from 3 to 2
    // changes the count alone.
    const bool fogged = before == 1 && tile.viewerCount == 0;
    const bool seen = before == 0 && tile.viewerCount == 1;
    if (!fogged && !seen) {
        return false;
    }
    if (view) {
        view->onFogChanged(seen);
        if (tile.isOccupied(battle) || !tile.footprintUnitIds.empty()) {
            view->onUnitsFogChanged(seen, fade);
        }
    }
    return true;
}

void MapState::resetVisibility(const BattleState& battle, TileState& tile, TileView* view) {
    // Counting down from a forced 1 makes changeViewers see the step to 0, so the view is told
    // even when the tile was fogged already.
    tile.viewerCount = 1;
    tile.viewerIds.clear();
    changeViewers(battle, tile, true, false, view);
}

bool MapState::isUnseen(const TileState& tile, int32_t column, int32_t row, const UnitState* unit) const {
    if (tile.viewerCount > 0) {
        return false;
    }
    // Without a unit, this tile alone decides.
    const int32_t footprint = unit ? getFootprintSize(unit->templateId) : 0;
    if (footprint < 2) {
        return true;
    }
    return visitLineTiles(column, row, getFootprintRadius(footprint), unit->facing, false,
                          [this](int32_t c, int32_t r) { return getTile(c, r)->viewerCount <= 0; });
}

int32_t MapState::getTemplateMovementCost(int32_t templateId, int32_t tileType) {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(templateId);
    return unitTemplate ? unitTemplate->movementCost(tileType) : -1;
}

int32_t MapState::getFootprintSize(int32_t templateId) {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(templateId);
    return unitTemplate ? unitTemplate->footprintSize : 0;
}

bool MapState::isPassableFor(const BattleState& battle, const Mover& mover, const TileState& tile, int32_t column,
                             int32_t row, int32_t rotation, bool respectFog, bool ignoreUnits, const TileState* goal,
                             bool ignoreTerrain, bool enemyMinesBlock) const {
    if (!passesAlone(battle, mover, tile, column, row, respectFog, ignoreUnits, goal, ignoreTerrain,
                     enemyMinesBlock)) {
        return false;
    }
    // Ignoring units also skips the rest of the footprint, terrain included.
    if (ignoreUnits || rotation < 0 || mover.footprintSize < 2) {
        return true;
    }
    // The goal is passed as null because it concerns the centre tile only. A side that runs off
    // the map ends there and does not by itself close the tile.
    return visitLineTiles(column, row, mover.footprintRadius, rotation, false, [&](int32_t c, int32_t r) {
        return passesAlone(battle, mover, *getTile(c, r), c, r, respectFog, false, nullptr, ignoreTerrain,
                           enemyMinesBlock);
    });
}

bool MapState::passesTerrain(const Mover& mover, const TileState& tile, bool ignoreTerrain) const {
    // Holds even when ignoreTerrain is set.
    if (mover.humanOwned && tile.blocksHumanUnits()) {
        return false;
    }
    if (!ignoreTerrain && mover.getMovementCost(tile.type) == -1) {
        // The walk returns false once it meets the tile, so the negation means it was found. This
        // lets a unit stay on closed terrain it already covers; for a radius of 0 that is just the
        // tile it stands on. Records are compared by address, so a copy of a map tile never
        // matches.
        const bool inOwnFootprint =
            !visitLineTiles(mover.column, mover.row, mover.footprintRadius, mover.facing, true,
                            [this, &tile](int32_t c, int32_t r) { return getTile(c, r) != &tile; });
        if (!inOwnFootprint) {
            return false;
        }
    }
    return !(mover.needsCover && !tile.canCamouflage());
}

bool MapState::passesAlone(const BattleState& battle, const Mover& mover, const TileState& tile, int32_t column,
                           int32_t row, bool respectFog, bool ignoreUnits, const TileState* goal, bool ignoreTerrain,
                           bool enemyMinesBlock) const {
    const UnitState* unit = mover.unit;
    const uintptr_t owner = mover.owner;
    if (!passesTerrain(mover, tile, ignoreTerrain)) {
        return false;
    }
    // Comes before ignoreUnits is read, so ignoring units does not open a tile this test closes.
    if (tile.hasOtherFootprintUnit(battle, unit, true, false)) {
        return false;
    }
    const UnitState* mine = tile.getMine(battle);
    // A submerged mover is kept off its own side's mines whatever the flags say, while an enemy
    // mine closes the tile only on request.
    if (mine && mine->owner == owner && mover.layer == kSubmergedLayer) {
        return false;
    }
    if (enemyMinesBlock && mine && mine->owner != owner) {
        return false;
    }
    // Nothing below blocks a tile without units.
    if (tile.unitIds.empty()) {
        return true;
    }
    const std::vector<const UnitState*> units = tile.getUnits(battle);
    // A multi-tile mover cannot share a tile with a visible unit of its layer, even when units are
    // ignored. A mover on layer 8 is also stopped by a unit on layer 10, unless it is a carrier.
    if (mover.footprintSize >= 2 && std::any_of(units.begin(), units.end(), [&mover, unit](const UnitState* other) {
            return other != unit && !other->isInvisible() &&
                   (other->layer == mover.layer ||
                    (other->layer == kLowAirLayer && mover.layer == kGroundLayer && !mover.carrier));
        })) {
        return false;
    }
    // Units that cannot move count even on fogged tiles or when units are ignored, except those
    // hidden by camouflage while fog is respected.
    const bool blocker = std::any_of(units.begin(), units.end(), [respectFog](const UnitState* other) {
        return !canMove(other) && !other->mine && !(respectFog && other->hiddenByCamouflage);
    });
    // With fog respected, a fogged tile holding only units that can move passes as if it were
    // empty, so the answer does not give them away.
    const bool lookAtUnits =
        respectFog ? ((tile.viewerCount > 0 && !ignoreUnits) || blocker) : (!ignoreUnits || blocker);
    if (!lookAtUnits) {
        return true;
    }
    const bool isAircraft = mover.aircraft;
    // The first unit that collides settles the answer, so the order of unitIds matters and later
    // units are not looked at.
    for (const UnitState* other : units) {
        if (other == unit) {
            return true;
        }
        const bool collides = isAircraft ? other->layer == kFlyingLayer : sharesLayer(other, mover.layer);
        if (!collides) {
            continue;
        }
        // Passing here keeps a hidden unit from showing itself through a closed tile.
        if (respectFog && other->isInvisible() && (canMove(other) || other->hiddenByCamouflage)) {
            return true;
        }
        if (other->mine) {
            return true;
        }
        // Friendly units that could be crossed on the way still close the tile where the move
        // ends.
        if (&tile == goal) {
            return false;
        }
        // An enemy closes the tile unless one side is an aircraft, the enemy one being in flight,
        // and no neighbour lies in fog.
        if (other->owner != owner) {
            return (isFlyingAircraft(other) || isAircraft) && allNeighborsSeen(column, row);
        }
        if (isFlyingAircraft(other)) {
            return true;
        }
        // A set entry of the category table keeps a friendly unit of that category off the tile.
        if (other->aircraft) {
            return !UnitCategories::canStack(other->landedUnitCategory, mover.unitCategory);
        }
        return isAircraft || !UnitCategories::canStack(unitCategoryOf(other), mover.unitCategory);
    }
    return true;
}

bool MapState::allNeighborsSeen(int32_t column, int32_t row) const {
    for (int32_t direction = 0; direction < 6; ++direction) {
        int32_t neighborColumn = 0;
        int32_t neighborRow = 0;
        getHexNeighborPosition(column, row, direction, &neighborColumn, &neighborRow);
        const TileState* neighbor = getTile(neighborColumn, neighborRow);
        // Neighbours off the map do not count against the tile, and the tile itself is not tested.
        if (neighbor && neighbor->viewerCount < 1) {
            return false;
        }
    }
    return true;
}

} // namespace kestrelmoor
