#pragma once

// The battle map's state as plain data: the records of the tiles of a W x H grid and the map's metrics,
// and the rules that read them with the battle's unit records: units standing on tiles and the footprints
// of multi-tile units, lines and ranges of tiles, viewer counts, and whether a unit may pass. The battle
// state holds one and the map's tiles answer from their records; a rule test builds one from a level
// without drawing anything. A rule that changes a record tells the tile's node through a TileView. Main
// thread only.

#include "src/rules/HexGeometry.h"
#include "src/rules/TileState.h"
#include "src/rules/HexGrid.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace kestrelmoor {

class BattleState;
class LevelData;
struct UnitState;

// What a tile's node shows of its record.
class TileView {
public:
    virtual ~TileView() = default;
    // The tile became seen (true) or fogged.
    virtual void onFogChanged(bool seen) = 0;
    // Then, for a tile with units on it or covering it: they are hidden or revealed.
    virtual void onUnitsFogChanged(bool seen, bool fade) = 0;
};

using TilePlace = std::pair<int32_t, int32_t>;

class MapState {
public:
    // Every tile of type 0.
    MapState(int32_t width, int32_t height, const HexMetrics& metrics);
    // The level's size and tile types; a type outside the tile type table becomes 0.
    MapState(const LevelData& level, const HexMetrics& metrics);

    int32_t getWidth() const { return mWidth; }
    int32_t getHeight() const { return mHeight; }
    const HexMetrics& getMetrics() const { return mMetrics; }
    // Null outside the map.
    TileState* getTile(int32_t column, int32_t row) {
        return isOnMap(column, row) ? &mTiles[getMapTileIndex(column, row, mWidth)] : nullptr;
    }
    const TileState* getTile(int32_t column, int32_t row) const {
        return isOnMap(column, row) ? &mTiles[getMapTileIndex(column, row, mWidth)] : nullptr;
    }
    bool isOnMap(int32_t column, int32_t row) const {
        return column >= 0 && row >= 0 && column < mWidth && row < mHeight;
    }

    // Calls visit(column, row) for the start (with includeStart) and then n steps to each side along the
    // axis of a unit facing that way, alternating sides; a side that leaves the map stops there, and a
    // start off the map visits nothing. False as soon as a visit returns false.
    template <typename Visit>
    bool visitLineTiles(int32_t column, int32_t row, int32_t n, int32_t facing, bool includeStart,
                        Visit visit) const;
    // The places of the ring of that radius around the place that lie on the map, in ring order; radius 0
    // with the centre gives the centre alone.
    std::vector<TilePlace> getPlacesInRange(int32_t column, int32_t row, int32_t radius, bool includeCentre) const;

    // The record may be the map's at (column, row) or a record of its own for that place. A mine goes to
    // the mine slot; another unit is appended once and listed in the footprints it covers. True when the
    // unit joined the record's units.
    bool addUnit(TileState& tile, int32_t column, int32_t row, const UnitState& unit);
    // A mine clears the mine slot. True when the unit left the record's units.
    bool removeUnit(TileState& tile, int32_t column, int32_t row, const UnitState& unit);

    // True exactly when the tile became seen or fogged; the view then hides or reveals the units on it.
    bool changeViewers(const BattleState& battle, TileState& tile, bool remove, bool fade, TileView* view);
    // No viewer and every one emptied, then fogged.
    void resetVisibility(const BattleState& battle, TileState& tile, TileView* view);
    // Fogged, and for a multi-tile unit placed here every other tile of its footprint too.
    bool isUnseen(const TileState& tile, int32_t column, int32_t row, const UnitState* unit) const;

    // What the passability rules ask of a moving unit, taken once for the many tiles of a search from the
    // unit and its abilities; valid while the unit keeps its place, facing, owner and abilities.
    struct Mover {
        // The unit's own record: a unit met on a tile is the mover when it is this one.
        const UnitState* unit = nullptr;
        uintptr_t owner = 0;
        int32_t templateId = 0;
        int32_t column = 0;
        int32_t row = 0;
        int32_t facing = 0;
        int32_t layer = 0;
        int32_t unitCategory = 0;
        int32_t footprintSize = 0;
        int32_t footprintRadius = 0;
        bool humanOwned = false;
        bool needsCover = false;
        bool aircraft = false;
        bool carrier = false;

        // The step cost of the template's first movement record; -1 (impassable) for a type outside the
        // tile table or a template that cannot move.
        int32_t getMovementCost(int32_t tileType) const { return getTemplateMovementCost(templateId, tileType); }
    };
    static int32_t getTemplateMovementCost(int32_t templateId, int32_t tileType);
    // The template's footprint size, 0 outside the table; and how far it reaches on each side.
    static int32_t getFootprintSize(int32_t templateId);
    static int32_t getFootprintRadius(int32_t footprintSize) { return footprintSize > 2 ? (footprintSize - 1) / 2 : 0; }

    // Whether the unit may stand on the tile facing rotation (a negative one checks this tile alone); the
    // goal is the record of the search's goal, or null.
    bool isPassableFor(const BattleState& battle, const Mover& mover, const TileState& tile, int32_t column,
                       int32_t row, int32_t rotation, bool respectFog, bool ignoreUnits, const TileState* goal,
                       bool ignoreTerrain, bool enemyMinesBlock) const;
    // The rules of the tile's type and of the unit's own footprint: for a single-tile unit on a bare tile,
    // the whole of isPassableFor.
    bool passesTerrain(const Mover& mover, const TileState& tile, bool ignoreTerrain) const;

private:
    // The single-tile part of isPassableFor.
    bool passesAlone(const BattleState& battle, const Mover& mover, const TileState& tile, int32_t column,
                     int32_t row, bool respectFog, bool ignoreUnits, const TileState* goal, bool ignoreTerrain,
                     bool enemyMinesBlock) const;
    bool allNeighborsSeen(int32_t column, int32_t row) const;

    int32_t mWidth = 0;
    int32_t mHeight = 0;
    HexMetrics mMetrics;
    // Row by row, as the map's tiles.
    std::vector<TileState> mTiles;
};

template <typename Visit>
bool MapState::visitLineTiles(int32_t column, int32_t row, int32_t n, int32_t facing, bool includeStart,
                              Visit visit) const {
    if (!isOnMap(column, row)) {
        return true;
    }
    int32_t first = 0;
    int32_t second = 3;
    if (facing == 0 || facing == 3) {
        first = 1;
        second = 4;
    } else if (facing == 2 || facing == 5) {
        first = 2;
        second = 5;
    }
    if (includeStart && !visit(column, row)) {
        return false;
    }
    TilePlace firstSide(column, row);
    TilePlace secondSide(column, row);
    bool firstOn = true;
    bool secondOn = true;
    for (int32_t step = 0; step < n && (firstOn || secondOn); ++step) {
        if (firstOn) {
            getHexNeighborPosition(firstSide.first, firstSide.second, first, &firstSide.first, &firstSide.second);
            firstOn = isOnMap(firstSide.first, firstSide.second);
            if (firstOn && !visit(firstSide.first, firstSide.second)) {
                return false;
            }
        }
        if (secondOn) {
            getHexNeighborPosition(secondSide.first, secondSide.second, second, &secondSide.first,
                                   &secondSide.second);
            secondOn = isOnMap(secondSide.first, secondSide.second);
            if (secondOn && !visit(secondSide.first, secondSide.second)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace kestrelmoor
