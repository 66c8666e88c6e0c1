/*
 * Keeps the grid of tile states of a hex map, and derives from it what fog hides and where a unit
 * may go. addUnit and removeUnit record unit ids on a tile and, for units of two or more tiles, on
 * the tiles they cover. changeViewers counts the viewers of a tile and, when it turns fogged or
 * seen, passes the change on to the units recorded there. isPassableFor reads the same ids and
 * counts through a Mover, so a unit must be recorded before fog or passability can take it into
 * account.
 */
#include "src/map/MapState.h"

#include "gannet/base/GNArray.h"
#include "src/level/LevelData.h"
#include "src/level/TileTemplate.h"
#include "src/level/UnitCategories.h"
#include "src/level/UnitTemplate.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/players/Player.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitCamouflage.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

constexpr int32_t kCamouflageNeedsCover = 1;
constexpr float kFogFadeSeconds = 0.3f;

// A unit whose template is unknown counts as unable to move, so passesAlone treats it as a
// possible blocker.
bool canMove(const Unit* unit) {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(unit->getTemplateId());
    return unitTemplate && !unitTemplate->movements.empty();
}

bool isFlyingAircraft(const Unit* unit) {
    const AirplaneComponent* airplane = unit->getAirplaneComponent();
    return airplane && !airplane->isLanded();
}

// An aircraft's layer covers a ground unit's tile as well.
bool sharesLayer(const Unit* other, const Unit* unit) {
    return other->getLayer() == unit->getLayer() ||
           (other->getLayer() == kLowAirLayer && unit->getLayer() == kGroundLayer);
}

// Level data may hold a type outside the template table; such a tile becomes type 0 so that later
// lookups stay in range.
int32_t knownTileType(int32_t type) {
    return type >= 0 && type < TileTemplate::getCount() ? type : 0;
}

} // namespace

MapState* MapState::current = nullptr;

// Negative sizes give an empty grid. The tile count is computed from the clamped members, so
// mWidth and mHeight must stay declared before mTiles; the casts make the product a size_t rather
// than an int32_t.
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

// Works from the node's position, not from the unit's stored column and row, so the two may differ
// while the node is between tiles.
TilePlace MapState::getPlaceUnderNode(const Unit& unit) const {
    const gannet::GNPoint place = getHexMapPositionAt(mMetrics, unit.getPositionX(), unit.getPositionY());
    return TilePlace(truncateTowardZero(place.x), truncateTowardZero(place.y));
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
    // The first entry of the list is no coordinate; pairs follow from index 1. With 7 entries, i
    // takes 1, 3 and 5, which gives three places. Places off the map are dropped here.
    for (size_t i = 1; i + 1 < ring.size(); i += 2) {
        if (isOnMap(ring[i], ring[i + 1]) && (includeCentre || ring[i] != column || ring[i + 1] != row)) {
            places.emplace_back(ring[i], ring[i + 1]);
        }
    }
    return places;
}

// Returns true only when the unit is newly listed. A mine goes into the tile's single mine slot,
// replaces the id there and returns false, as does a unit already on the tile.
bool MapState::addUnit(TileState& tile, int32_t column, int32_t row, const Unit& unit) {
    if (unit.getMineComponent()) {
        tile.mineId = unit.getId();
        return false;
    }
    if (tile.containsUnit(&unit)) {
        return false;
    }
    tile.unitIds.push_back(unit.getId());
    if (unit.getFootprintSize() >= 2) {
        // The covered tiles follow from the unit's facing at this moment. removeUnit works them
        // out again, so the unit must be removed with the same place and facing it was added with,
        // or its id stays behind on some tiles.
        visitLineTiles(column, row, unit.getFootprintRadius(), unit.getFacing(), false, [&](int32_t c, int32_t r) {
            mTiles[getMapTileIndex(c, r, mWidth)].addFootprintUnit(unit.getId());
            return true;
        });
    }
    return true;
}

bool MapState::removeUnit(TileState& tile, int32_t column, int32_t row, const Unit& unit) {
    if (unit.getMineComponent()) {
        tile.mineId = TileState::kNoUnit;
        return false;
    }
    const auto found = std::find(tile.unitIds.begin(), tile.unitIds.end(), unit.getId());
    if (found == tile.unitIds.end()) {
        return false;
    }
    if (unit.getFootprintSize() >= 2) {
        visitLineTiles(column, row, unit.getFootprintRadius(), unit.getFacing(), false, [&](int32_t c, int32_t r) {
            mTiles[getMapTileIndex(c, r, mWidth)].removeFootprintUnit(unit.getId());
            return true;
        });
    }
    tile.unitIds.erase(found);
    return true;
}

// Returns true only when the tile changes between fogged and seen. Going from 1 viewer to 0 fogs
// it and from 0 to 1 reveals it; 2 to 1 changes the count and nothing else. The view may be null.
bool MapState::changeViewers(TileState& tile, bool remove, bool fade, TileView* view) {
    const int32_t before = tile.viewerCount;
    tile.viewerCount += remove ? -1 : 1;
    const bool fogged = before == 1 && tile.viewerCount == 0;
    const bool seen = before == 0 && tile.viewerCount == 1;
    if (!fogged && !seen) {
        return false;
    }
    if (view) {
        view->onFogChanged(seen);
    }
    // The new count is already stored at this point, which matters because
    // updateUnitsAfterFogChange calls isUnseen, and that reads it.
    if (tile.isOccupied() || !tile.footprintUnitIds.empty()) {
        updateUnitsAfterFogChange(tile, seen, fade, view);
    }
    return true;
}

// Keeps each unit's number of fogged tiles and hides or shows the unit by it. A large unit appears
// as soon as one of its tiles is seen, but goes only when all are fogged: with a footprint of 3,
// the third fogged tile hides it and the first one seen again shows it.
void MapState::updateUnitsAfterFogChange(const TileState& tile, bool seen, bool fade, TileView* view) {
    std::vector<Unit*> units = tile.getUnits();
    const std::vector<Unit*> covering = tile.getFootprintUnits();
    units.insert(units.end(), covering.begin(), covering.end());
    const float fadeSeconds = fade ? kFogFadeSeconds : 0.0f;
    for (Unit* unit : units) {
        const TilePlace origin = getPlaceUnderNode(*unit);
        const TileState* originTile = getTile(origin.first, origin.second);
        const int32_t footprint = unit->getFootprintSize();
        if (seen) {
            unit->setFogCoveredTiles(unit->getFogCoveredTiles() - 1);
            // A small unit is shown only if its node is over this very tile; a large one may be
            // reached through any tile it covers.
            if (originTile == &tile || footprint >= 2) {
                unit->setHiddenByFog(false, fadeSeconds);
                if (!unit->isInvisible() && view) {
                    view->onOccupiedShown(true);
                }
            }
            continue;
        }
        unit->setFogCoveredTiles(unit->getFogCoveredTiles() + 1);
        const bool wholeFootprintFogged = footprint == unit->getFogCoveredTiles();
        // Both tests are needed: the viewer counts must show the unit's place as unseen, and
        // either this is the small unit's own tile or the fogged count has reached the footprint
        // size.
        if (originTile && isUnseen(*originTile, origin.first, origin.second, unit) &&
            ((footprint < 2 && originTile == &tile) || wholeFootprintFogged)) {
            unit->setHiddenByFog(true, fadeSeconds);
            if (view) {
                view->onOccupiedShown(false);
            }
        }
    }
}

void MapState::resetVisibility(TileState& tile, TileView* view) {
    // Starting from 1 makes the removal below a change from 1 to 0, so the full fogging runs
    // whatever the count was before.
    tile.viewerCount = 1;
    tile.viewerIds.clear();
    changeViewers(tile, true, false, view);
}

// Without a unit, or with a small one, the tile's own count decides. For a large unit a single
// seen tile along its footprint is enough to return false.
bool MapState::isUnseen(const TileState& tile, int32_t column, int32_t row, const Unit* unit) const {
    if (tile.viewerCount > 0) {
        return false;
    }
    if (!unit || unit->getFootprintSize() < 2) {
        return true;
    }
    return visitLineTiles(column, row, unit->getFootprintRadius(), unit->getFacing(), false,
                          [this](int32_t c, int32_t r) { return getTile(c, r)->viewerCount <= 0; });
}

// Takes a snapshot of the unit, so that checks over many tiles need not ask for these values
// again; build a new one after the unit moves or turns. humanOwned reads the owner member, which
// must therefore be declared before it. A unit without an owner is not human owned.
MapState::Mover::Mover(const Unit& moving)
    : unit(&moving), owner(moving.getPlayer()), column(moving.getColumn()), row(moving.getRow()),
      facing(moving.getFacing()), footprintSize(moving.getFootprintSize()),
      footprintRadius(moving.getFootprintRadius()), humanOwned(owner && !owner->isComputer()), needsCover(false) {
    const UnitCamouflage* camouflage = moving.getCamouflageComponent();
    needsCover = camouflage && camouflage->isCamouflageModeActive() &&
                 camouflage->getCamouflageMode() == kCamouflageNeedsCover;
}

bool MapState::isPassableFor(const Mover& mover, const TileState& tile, int32_t column, int32_t row,
                             int32_t rotation, bool respectFog, bool ignoreUnits, const TileState* goal,
                             bool ignoreTerrain, bool enemyMinesBlock) const {
    if (!passesAlone(mover, tile, column, row, respectFog, ignoreUnits, goal, ignoreTerrain, enemyMinesBlock)) {
        return false;
    }
    // A negative rotation means that only the tile itself is checked, not the footprint the unit
    // would have there.
    if (ignoreUnits || rotation < 0 || mover.footprintSize < 2) {
        return true;
    }
    return visitLineTiles(column, row, mover.footprintRadius, rotation, false, [&](int32_t c, int32_t r) {
        // The goal is passed as null, so the stricter rule for the goal tile holds for the tile at
        // column and row, not for the rest of the footprint.
        return passesAlone(mover, *getTile(c, r), c, r, respectFog, false, nullptr, ignoreTerrain, enemyMinesBlock);
    });
}

bool MapState::passesTerrain(const Mover& mover, const TileState& tile, bool ignoreTerrain) const {
    if (mover.humanOwned && tile.blocksHumanUnits()) {
        return false;
    }
    if (!ignoreTerrain && mover.unit->getMovementCost(tile.type) == -1) {
        // A cost of -1 bars the tile, except where the unit already covers it; without this
        // exception a unit standing partly on such terrain could not pass over its own tiles.
        const bool inOwnFootprint =
            !visitLineTiles(mover.column, mover.row, mover.footprintRadius, mover.facing, true,
                            [this, &tile](int32_t c, int32_t r) { return getTile(c, r) != &tile; });
        if (!inOwnFootprint) {
            return false;
        }
    }
    return !(mover.needsCover && !tile.canCamouflage());
}

// Runs from the strictest rules to the mildest: terrain, footprints of others and mines apply even
// with ignoreUnits, and only then do the units standing on the tile count.
bool MapState::passesAlone(const Mover& mover, const TileState& tile, int32_t column, int32_t row,
                           bool respectFog, bool ignoreUnits, const TileState* goal, bool ignoreTerrain,
                           bool enemyMinesBlock) const {
    const Unit* unit = mover.unit;
    const Player* owner = mover.owner;
    if (!passesTerrain(mover, tile, ignoreTerrain)) {
        return false;
    }
    if (tile.hasOtherFootprintUnit(unit, true, false)) {
        return false;
    }
    const Unit* mine = tile.getMine();
    if (mine && mine->getPlayer() == owner && unit->getLayer() == kSubmergedLayer) {
        return false;
    }
    if (enemyMinesBlock && mine && mine->getPlayer() != owner) {
        return false;
    }
    // Nothing below blocks a tile without units.
    if (tile.unitIds.empty()) {
        return true;
    }
    const std::vector<Unit*> units = tile.getUnits();
    // A large mover is stopped by any visible unit in its layer, also with ignoreUnits. Low
    // aircraft stop a large ground unit too, unless it has a carrier component.
    if (mover.footprintSize >= 2 && std::any_of(units.begin(), units.end(), [unit](const Unit* other) {
            return other != unit && !other->isInvisible() &&
                   (other->getLayer() == unit->getLayer() ||
                    (other->getLayer() == kLowAirLayer && unit->getLayer() == kGroundLayer &&
                     !unit->getCarrierComponent()));
        })) {
        return false;
    }
    // Units that cannot move count even on a fogged tile or with ignoreUnits. With respectFog, one
    // hidden by camouflage does not, so the result does not give it away.
    const bool blocker = std::any_of(units.begin(), units.end(), [respectFog](const Unit* other) {
        return !canMove(other) && !other->getMineComponent() && !(respectFog && other->isHiddenByCamouflage());
    });
    // With respectFog, a fogged tile holding only movable units passes, as those units are not
    // looked at; a blocker there still leads into the loop below.
    const bool lookAtUnits =
        respectFog ? ((tile.viewerCount > 0 && !ignoreUnits) || blocker) : (!ignoreUnits || blocker);
    if (!lookAtUnits) {
        return true;
    }
    const bool isAircraft = unit->getAirplaneComponent() != nullptr;
    // The first colliding unit decides, so the order of the ids matters. Reaching the mover itself
    // first lets it pass.
    for (const Unit* other : units) {
        if (other == unit) {
            return true;
        }
        const bool collides = isAircraft ? other->getLayer() == kFlyingLayer : sharesLayer(other, unit);
        if (!collides) {
            continue;
        }
        if (respectFog && other->isInvisible() && (canMove(other) || other->isHiddenByCamouflage())) {
            return true;
        }
        if (other->getMineComponent()) {
            return true;
        }
        // No stacking rule applies on the goal tile: a colliding unit there refuses it, whoever
        // owns it.
        if (&tile == goal) {
            return false;
        }
        if (other->getPlayer() != owner) {
            // A unit of another owner can be passed only if one of the two is an aircraft, in
            // flight in the other unit's case, and no neighbouring tile is fogged.
            return (isFlyingAircraft(other) || isAircraft) && allNeighborsSeen(column, row);
        }
        if (isFlyingAircraft(other)) {
            return true;
        }
        // A set entry of the category table keeps a friendly unit of that category off the tile.
        if (other->getAirplaneComponent()) {
            return !UnitCategories::canStack(other->getAirplaneComponent()->getLandedUnitCategory(),
                                             unit->getUnitCategory());
        }
        return isAircraft || !UnitCategories::canStack(other->getUnitCategory(), unit->getUnitCategory());
    }
    return true;
}

bool MapState::allNeighborsSeen(int32_t column, int32_t row) const {
    for (int32_t direction = 0; direction < 6; ++direction) {
        int32_t neighborColumn = 0;
        int32_t neighborRow = 0;
        getHexNeighborPosition(column, row, direction, &neighborColumn, &neighborRow);
        const TileState* neighbor = getTile(neighborColumn, neighborRow);
        // Directions that lead off the map have no tile and are skipped, so a tile at the edge can
        // still pass.
        if (neighbor && neighbor->viewerCount < 1) {
            return false;
        }
    }
    return true;
}

} // namespace kestrelmoor
