#pragma once

// The path searches of a unit on the battle in play: the unit's node and abilities give the rules' mover,
// the computer's memory its threats, and the map's tiles stand for the places found. Main thread only.

#include "src/rules/PathSearch.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kestrelmoor {

class AiData;
class HexTile;
class Unit;

// True only while a mine clearer lists the tiles it can reach: enemy mines then block single-tile units.
extern bool mineClearingSearch;

// What the passability rules ask of the unit, taken now.
MapState::Mover getMover(const Unit& unit);
// The unit's searches, with the active player's side.
PathQuery getPathQuery(const Unit& unit);

// True where the map has no tile; otherwise the tile's rule for the unit (MapState::isPassableFor).
bool isPassableAt(int32_t column, int32_t row, const Unit* unit, int32_t rotation, int32_t goalColumn,
                  int32_t goalRow, bool respectFog, bool ignoreUnits, bool ignoreTerrain, bool enemyMinesBlock);

// One search as it was asked for: findPath, or a fill of a unit's movement range or reachable places.
struct PathSearchCall {
    enum Kind { kPath, kMovementRange, kReachable };
    Kind kind = kPath;
    const Unit* unit = nullptr;
    int32_t fromColumn = 0;
    int32_t fromRow = 0;
    int32_t toColumn = 0;
    int32_t toRow = 0;
    bool allowOverBudget = false;
    int32_t budget = 0;
    bool respectFog = false;
    bool ignoreUnits = false;
    const AiData* threats = nullptr;
    int32_t options = 0;
    // Reachable places only.
    int32_t freeRadius = 0;
    std::vector<int32_t> blockedTileTypes;
    // What the search found, boiled down to a number (pathResultDigest, placesDigest).
    uint64_t resultDigest = 0;
};
// Benchmarks list the searches a computer turn makes, to time the same searches alone; null stops it.
// afterEach, when given, is called with each entry once its search is done, while the map is still the
// one it searched, so that it can make the same search again and compare.
void setPathSearchLog(std::vector<PathSearchCall>* log, std::function<void(const PathSearchCall&)> afterEach = {});
// Makes a logged search again, unlogged; the digest of what it found.
uint64_t repeatPathSearch(const PathSearchCall& call);
uint64_t pathResultDigest(const PathSearchResult& found);
uint64_t placesDigest(const std::vector<TilePlace>& places);

// A path on the current map for the unit; threats count only with kPathUseThreats and a memory.
PathSearchResult findPath(const Unit* unit, int32_t fromColumn, int32_t fromRow, int32_t toColumn,
                          int32_t toRow, bool allowOverBudget, int32_t budget, bool respectFog, bool ignoreUnits,
                          const AiData* threats, int32_t options);
// The places the unit can end a move on this turn, its own first.
std::vector<TilePlace> getMovementRangePlaces(const Unit* unit);
// The places the unit can reach and stop on this turn, with every place on the map within the free radius
// of its own and of each such place, whatever stands there; tiles of the blocked types are not entered.
std::vector<TilePlace> getReachablePlaces(const Unit* unit, int32_t freeRadius,
                                          const std::vector<int32_t>& blockedTileTypes);
// The current map's tiles at those places.
std::vector<HexTile*> getMovementRange(const Unit* unit);
std::vector<HexTile*> getReachableTiles(const Unit* unit, int32_t freeRadius, const std::vector<int32_t>& blockedTileTypes);

} // namespace kestrelmoor
