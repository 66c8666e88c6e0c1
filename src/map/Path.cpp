/*
 * Holds a unit's way across the map as a list of tiles with a cost, and draws it with tile
 * markers. The create methods make an empty path and have search fill it from findPath; appendTile
 * and removeLastTile build or shorten one by hand. advance moves an index along the tiles, and the
 * remaining length, the steps and the markers are all taken from that index on. The path is
 * returned even when nothing was found, so callers need to look at whether it was found before
 * using it.
 */
#include "src/map/Path.h"

#include "src/combat/AbstractAttack.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/map/UnitPathSearch.h"
#include "src/object/Context.h"
#include "src/rules/HexGrid.h"
#include "src/units/Unit.h"
#include "src/units/UnitMine.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

constexpr int32_t kPathMarker = 2;
constexpr int32_t kGoalMarker = 3;
constexpr int32_t kMineGoalMarker = 4;
// A kept result must cost less than this.
constexpr int32_t kNoCostYet = 10000;

int32_t searchOptions(bool ignoreTerrain, bool useThreats, bool checkStartTile) {
    return (ignoreTerrain ? kPathIgnoreTerrain : 0) | (useThreats ? kPathUseThreats : 0) |
           (checkStartTile ? kPathCheckStartTile : 0);
}

} // namespace

// Markers sit on the tiles, not on the path, so they would stay on the map if the path went
// without removing them.
Path::~Path() {
    hideMarkers();
}

Path* Path::createSearched(Unit* unit, int32_t goalColumn, int32_t goalRow, bool exact, bool respectFog,
                           bool ignoreUnits, const AiData* threats, int32_t options, int32_t searchRadius) {
    Path* path = createEmpty(unit);
    path->search(goalColumn, goalRow, exact, respectFog, ignoreUnits, threats, options, searchRadius);
    return path;
}

Path* Path::create(Unit* unit, int32_t goalColumn, int32_t goalRow, bool exact, bool respectFog, bool ignoreUnits,
                   int32_t searchRadius, bool ignoreTerrain) {
    return createSearched(unit, goalColumn, goalRow, exact, respectFog, ignoreUnits, nullptr,
                          searchOptions(ignoreTerrain, false, true), searchRadius);
}

Path* Path::createAvoidingThreats(Unit* unit, int32_t goalColumn, int32_t goalRow, bool exact, bool respectFog,
                                  bool ignoreUnits, const AiData* threats, bool useThreats, int32_t searchRadius,
                                  bool ignoreTerrain, bool checkStartTile) {
    return createSearched(unit, goalColumn, goalRow, exact, respectFog, ignoreUnits, threats,
                          searchOptions(ignoreTerrain, useThreats, checkStartTile), searchRadius);
}

// Settles for a place within one tile of the target, as the target's own tile may be taken.
// Without a target the goal is -1, -1.
Path* Path::createTowards(Unit* unit, GameObject* target) {
    const int32_t column = target ? target->getColumn() : -1;
    const int32_t row = target ? target->getRow() : -1;
    return createSearched(unit, column, row, false, true, false, nullptr, searchOptions(false, false, true), 1);
}

// The path is autoreleased, so a caller that keeps it must retain it.
Path* Path::createEmpty(Unit* unit) {
    auto* path = new Path();
    path->mUnit = unit;
    path->mMap = HexMap::currentMap;
    path->autorelease();
    return path;
}

// Adds to mTiles without clearing it first, so it expects a newly made path. On failure it returns
// before mFound is set.
void Path::search(int32_t goalColumn, int32_t goalRow, bool exact, bool respectFog, bool ignoreUnits,
                  const AiData* threats, int32_t options, int32_t searchRadius) {
    const int32_t startColumn = mUnit ? mUnit->getColumn() : -1;
    const int32_t startRow = mUnit ? mUnit->getRow() : -1;
    const auto searchTo = [&](int32_t column, int32_t row) {
        return findPath(mUnit, startColumn, startRow, column, row, true, 0, respectFog, ignoreUnits, threats,
                        options);
    };
    PathSearchResult kept;
    bool hasKept = false;
    if (exact) {
        kept = searchTo(goalColumn, goalRow);
        hasKept = kept.result == kPathFound;
    } else {
        int32_t bestCost = kNoCostYet;
        // Widens the radius until one yields a path. Within that radius every place is tried and
        // the cheapest wins, with the earlier one kept on equal cost; a result costing 10000 or
        // more is not taken.
        for (int32_t radius = 0; radius <= searchRadius && !hasKept; ++radius) {
            const std::vector<int> ring = getTileRing(goalColumn, goalRow, radius, 0);
            for (size_t i = 1; i + 1 < ring.size(); i += 2) {
                PathSearchResult found = searchTo(ring[i], ring[i + 1]);
                if (found.result == kPathFound && found.cost < bestCost) {
                    bestCost = found.cost;
                    kept = std::move(found);
                    hasKept = true;
                }
            }
        }
    }
    if (!hasKept) {
        return;
    }
    // Steps are flat pairs of column and row: four numbers make two tiles. If one of them has no
    // tile, the whole path is dropped rather than left with a gap.
    for (size_t i = 0; i + 1 < kept.steps.size(); i += 2) {
        HexTile* tile = mMap ? mMap->getTileAt(kept.steps[i], kept.steps[i + 1]) : nullptr;
        if (!tile) {
            mTiles.clear();
            return;
        }
        mTiles.emplace_back(tile);
    }
    // An inexact search may end beside the goal, so its last tile gets the ordinary path marker.
    mHideGoalMarker = !exact;
    mCost = kept.cost;
    mFound = true;
    mStepDirections = std::move(kept.directions);
}

// Never negative: removeLastTile does not move the index, so it can lie past the end. With index 3
// and 2 steps the result is 0, not -1.
int32_t Path::getRemainingLength() const {
    return std::max(stepCount() - mCurrentIndex, 0);
}

// The index counts from the current position: with 5 steps and mCurrentIndex 2, step 0 is the
// third tile and step 3 is null.
HexTile* Path::getStep(int32_t i) const {
    if (i < 0 || i >= getRemainingLength()) {
        return nullptr;
    }
    return mTiles[static_cast<size_t>(mCurrentIndex + i)].get();
}

std::vector<HexTile*> Path::getRemainingTiles() const {
    std::vector<HexTile*> tiles;
    for (int32_t i = 0; i < getRemainingLength(); ++i) {
        tiles.push_back(getStep(i));
    }
    return tiles;
}

// Ignores mCurrentIndex, so the destination stays known after the unit has walked the whole path.
HexTile* Path::getDestination() const {
    return mTiles.empty() ? nullptr : mTiles.back().get();
}

bool Path::isDestinationOccupied() const {
    const HexTile* destination = getDestination();
    return destination && destination->isOccupied();
}

// Directions come from the search alone. A tile added by appendTile brings none, so the result is
// -1 once the steps outnumber them.
int32_t Path::getLastDirection() const {
    const int32_t last = stepCount() - 1;
    return last >= 0 && last < static_cast<int32_t>(mStepDirections.size())
               ? mStepDirections[static_cast<size_t>(last)]
               : -1;
}

void Path::advance() {
    if (mCurrentIndex >= stepCount()) {
        return;
    }
    // The marker must go before the index moves on, because hideMarkers starts at the index and
    // would no longer reach this tile.
    if (mMarkersShown) {
        hideMarkerOf(static_cast<size_t>(mCurrentIndex));
    }
    ++mCurrentIndex;
}

// True only for a revealed mine that is not the active player's and whose attack can harm this
// unit. An unrevealed mine gives false, so the goal marker does not betray it.
bool Path::isMineDangerous(const HexTile* tile) const {
    const Unit* mine = tile->getMine();
    const UnitMine* component = mine ? mine->getMineComponent() : nullptr;
    if (!component || !component->isRevealed() || !mUnit || mine->isOwnedByActivePlayer()) {
        return false;
    }
    const AbstractAttack* attack = mine->getAttackFor(mUnit);
    return attack && attack->getDamageFactor(mUnit->getUnitCategory()) > 0.0f;
}

// The last tile gets the cost and a goal marker unless mHideGoalMarker is set. Hide the markers
// before changing the tiles: hideMarkerOf chooses what to remove by the list size and flag at that
// time.
void Path::showMarkers() {
    if (mMarkersShown) {
        return;
    }
    for (size_t i = static_cast<size_t>(std::max(mCurrentIndex, 0)); i < mTiles.size(); ++i) {
        HexTile* tile = mTiles[i].get();
        if (i + 1 < mTiles.size() || mHideGoalMarker) {
            tile->addMarker(kPathMarker);
            continue;
        }
        tile->setCostNumber(mCost);
        tile->addMarker(isMineDangerous(tile) ? kMineGoalMarker : kGoalMarker);
    }
    mMarkersShown = true;
}

void Path::hideMarkerOf(size_t index) {
    HexTile* tile = mTiles[index].get();
    if (index + 1 < mTiles.size() || mHideGoalMarker) {
        tile->removeMarker(kPathMarker);
        return;
    }
    // Tries both goal markers instead of asking isMineDangerous again, since its answer may have
    // changed since the markers were shown.
    tile->removeMarker(kGoalMarker);
    if (tile->getMine()) {
        tile->removeMarker(kMineGoalMarker);
    }
}

void Path::hideMarkers() {
    if (!mMarkersShown) {
        return;
    }
    for (size_t i = static_cast<size_t>(std::max(mCurrentIndex, 0)); i < mTiles.size(); ++i) {
        hideMarkerOf(i);
    }
    mMarkersShown = false;
}

// Returns the cost of the added step, or 0 when there is no such tile. It does not check that the
// tile is passable or adjoins the last one; that is up to the caller.
int32_t Path::appendTile(int32_t column, int32_t row) {
    HexTile* tile = mMap ? mMap->getTileAt(column, row) : nullptr;
    if (!tile) {
        return 0;
    }
    mTiles.emplace_back(tile);
    mHideGoalMarker = tile->isOccupied();
    const int32_t stepCost = tile->getStepCost(mUnit);
    mCost += stepCost;
    mFound = true;
    return stepCost;
}

void Path::removeLastTile() {
    if (!mFound || mTiles.empty()) {
        return;
    }
    // The cost is asked for again rather than remembered, so the total returns to its earlier
    // value only if the tile still costs this unit the same. It must be read before the tile is
    // popped.
    mCost -= mTiles.back()->getStepCost(mUnit);
    mTiles.pop_back();
    mHideGoalMarker = std::any_of(mTiles.begin(), mTiles.end(),
                                  [](const gannet::GNRetained<HexTile>& tile) { return tile->isOccupied(); });
    mFound = !mTiles.empty();
}

} // namespace kestrelmoor
