/*
 * Turns a unit node into the rules' plain mover and query, runs path searches and range fills with
 * them on the battle in play, and maps places back to tiles where tiles are wanted. While a log is
 * set, a search appends its entry first, runs, stores the digest of its result in the entry and
 * then calls the watcher. The log, the watcher and mineClearingSearch are shared by all searches,
 * so these must not overlap on several threads.
 */
#include "src/map/UnitPathSearch.h"

#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/map/PlayedBattle.h"
#include "src/object/Context.h"
#include "src/players/AiData.h"
#include "src/players/Player.h"
#include "src/units/Unit.h"
#include "src/units/UnitCamouflage.h"
#include "src/units/UnitRotation.h"

#include <utility>

namespace kestrelmoor {

// Copied into the query by getPathQuery, so a change counts from the next search on. Whoever sets
// it has to clear it, or later searches treat mines the same way.
bool mineClearingSearch = false;

namespace {

constexpr int32_t kCamouflageNeedsCover = 1;

// Borrowed from the caller of setPathSearchLog, who must keep the list alive until logging is
// stopped.
std::vector<PathSearchCall>* searchLog = nullptr;
std::function<void(const PathSearchCall&)> afterEachSearch;

// FNV-1a over the values in order, a value at a time (not a byte): cheap enough for a timed turn.
class Digest {
public:
    void add(int64_t value) {
        mValue = (mValue ^ static_cast<uint64_t>(value)) * 1099511628211ull;
        // The multiplication above carries differences only towards higher bits; this folds the
        // upper ones back into the lower ones.
        mValue ^= mValue >> 29;
    }
    uint64_t value() const { return mValue; }

private:
    uint64_t mValue = 14695981039346656037ull;
};

// The entry of a search just asked for, or null while no log is kept.
PathSearchCall* logSearch(PathSearchCall call) {
    if (!searchLog) {
        return nullptr;
    }
    searchLog->push_back(std::move(call));
    return &searchLog->back();
}

// Keeps the digest of what the logged search found and lets the watcher see it.
void finishLogged(size_t index, uint64_t digest) {
    // The log may have been stopped or shortened since the entry was added; an index that no
    // longer fits is passed over.
    if (!searchLog || index >= searchLog->size()) {
        return;
    }
    (*searchLog)[index].resultDigest = digest;
    if (afterEachSearch) {
        afterEachSearch((*searchLog)[index]);
    }
}

// The current map's tiles at the places.
std::vector<HexTile*> tilesAt(const std::vector<TilePlace>& places) {
    std::vector<HexTile*> tiles;
    const HexMap* map = HexMap::currentMap;
    // A place without a tile is dropped, so the result can be shorter than the places and the two
    // must not be matched by index. Without a current map it is empty.
    for (const auto& [column, row] : places) {
        if (HexTile* tile = map ? map->getTileAt(column, row) : nullptr) {
            tiles.push_back(tile);
        }
    }
    return tiles;
}

// A null list selects the movement range, where freeRadius plays no part; a list, even an empty
// one, selects the reachable places.
std::vector<TilePlace> fill(const Unit* unit, int32_t freeRadius, const std::vector<int32_t>* blockedTileTypes) {
    if (!unit) {
        return {};
    }
    const int32_t budget = getPathBudget(*unit->getState(), unit->usesFuel());
    if (blockedTileTypes) {
        return getReachablePlaces(getPlayedBattle(), getPathQuery(*unit), budget, freeRadius, *blockedTileTypes);
    }
    return getMovementRangePlaces(getPlayedBattle(), getPathQuery(*unit), budget);
}

} // namespace

MapState::Mover getMover(const Unit& unit) {
    MapState::Mover mover;
    const Player* owner = unit.getPlayer();
    mover.unit = unit.getState().get();
    // The owner's address serves as its identity, with 0 for no owner. It can be compared with
    // activeOwner because getPathQuery takes that from a Player pointer too.
    mover.owner = reinterpret_cast<uintptr_t>(owner);
    mover.templateId = unit.getTemplateId();
    mover.column = unit.getColumn();
    mover.row = unit.getRow();
    mover.facing = unit.getFacing();
    mover.layer = unit.getLayer();
    mover.unitCategory = unit.getUnitCategory();
    mover.footprintSize = unit.getFootprintSize();
    mover.footprintRadius = unit.getFootprintRadius();
    mover.humanOwned = owner && !owner->isComputer();
    const UnitCamouflage* camouflage = unit.getCamouflageComponent();
    // All three have to hold: the unit has the component, its mode is switched on, and that mode
    // is 1.
    mover.needsCover = camouflage && camouflage->isCamouflageModeActive() &&
                       camouflage->getCamouflageMode() == kCamouflageNeedsCover;
    mover.aircraft = unit.getAirplaneComponent() != nullptr;
    mover.carrier = unit.getCarrierComponent() != nullptr;
    return mover;
}

PathQuery getPathQuery(const Unit& unit) {
    PathQuery query;
    query.mover = getMover(unit);
    const UnitRotation* rotation = unit.getRotationComponent();
    query.turnsWithSteps = rotation && rotation->isEnabled();
    // A missing object, or one that is not a Player, gives null here and so an activeOwner of 0.
    query.activeOwner =
        reinterpret_cast<uintptr_t>(dynamic_cast<const Player*>(getGameContext()->getObject("active.player")));
    query.mineClearing = mineClearingSearch;
    return query;
}

bool isPassableAt(int32_t column, int32_t row, const Unit* unit, int32_t rotation, int32_t goalColumn,
                  int32_t goalRow, bool respectFog, bool ignoreUnits, bool ignoreTerrain, bool enemyMinesBlock) {
    const BattleState& battle = getPlayedBattle();
    const MapState* state = battle.getMap();
    // Tested before the unit, so a place off the map is passable even for a null unit, while on an
    // existing tile a null unit is refused.
    if (!state || !state->getTile(column, row)) {
        return true;
    }
    if (!unit) {
        return false;
    }
    const MapState::Mover mover = getMover(*unit);
    return isPassableAt(battle, column, row, &mover, rotation, goalColumn, goalRow, respectFog, ignoreUnits,
                        ignoreTerrain, enemyMinesBlock);
}

void setPathSearchLog(std::vector<PathSearchCall>* log, std::function<void(const PathSearchCall&)> afterEach) {
    searchLog = log;
    // Stopping the log drops the watcher as well, and with it whatever it captured.
    afterEachSearch = log ? std::move(afterEach) : nullptr;
}

uint64_t pathResultDigest(const PathSearchResult& found) {
    Digest digest;
    digest.add(found.result);
    digest.add(found.cost);
    for (const std::vector<int32_t>* values : {&found.steps, &found.directions}) {
        // The length marks where each list ends: steps 1, 2 without directions add 2, 1, 2, 0,
        // while step 1 with direction 2 adds 1, 1, 1, 2.
        digest.add(static_cast<int64_t>(values->size()));
        for (const int32_t value : *values) {
            digest.add(value);
        }
    }
    return digest.value();
}

// Order counts: the same places listed in another order give another digest.
uint64_t placesDigest(const std::vector<TilePlace>& places) {
    Digest digest;
    digest.add(static_cast<int64_t>(places.size()));
    for (const auto& [column, row] : places) {
        digest.add(column);
        digest.add(row);
    }
    return digest.value();
}

namespace {

PathSearchResult searchPath(const Unit* unit, int32_t fromColumn, int32_t fromRow, int32_t toColumn, int32_t toRow,
                            bool allowOverBudget, int32_t budget, bool respectFog, bool ignoreUnits,
                            const AiData* threats, int32_t options) {
    // Answered before the unit is looked at, so a search to its own start succeeds even for a null
    // unit.
    if (fromColumn == toColumn && fromRow == toRow) {
        PathSearchResult found;
        found.result = kPathFound;
        return found;
    }
    if (!unit) {
        return PathSearchResult();
    }
    std::vector<PathThreat> marked;
    if ((options & kPathUseThreats) != 0 && threats) {
        for (int32_t column = 0; column < threats->getWidth(); ++column) {
            for (int32_t row = 0; row < threats->getHeight(); ++row) {
                const Unit* threat = threats->getKnownUnit(column, row);
                // Two more than the sight range: a known unit that sees 3 tiles is marked with a
                // reach of 5. A place without a known unit gets 0 and is skipped.
                const int32_t reach = threat ? threat->getSightRange() + 2 : 0;
                if (reach >= 1) {
                    marked.push_back(PathThreat{column, row, reach});
                }
            }
        }
    }
    return findPath(getPlayedBattle(), getPathQuery(*unit), fromColumn, fromRow, toColumn, toRow, allowOverBudget,
                    budget, respectFog, ignoreUnits, marked, options);
}

// The fill the call asks for, with the call and its digest in the log.
std::vector<TilePlace> loggedFill(PathSearchCall call, const std::vector<int32_t>* blockedTileTypes) {
    // Read before the call is moved into the log. The blocked types come by their own pointer,
    // since the call's list moves away with it.
    const Unit* unit = call.unit;
    const int32_t freeRadius = call.freeRadius;
    const size_t index = searchLog ? searchLog->size() : 0;
    const bool logged = logSearch(std::move(call)) != nullptr;
    std::vector<TilePlace> places = fill(unit, freeRadius, blockedTileTypes);
    if (logged) {
        finishLogged(index, placesDigest(places));
    }
    return places;
}

} // namespace

PathSearchResult findPath(const Unit* unit, int32_t fromColumn, int32_t fromRow, int32_t toColumn,
                          int32_t toRow, bool allowOverBudget, int32_t budget, bool respectFog, bool ignoreUnits,
                          const AiData* threats, int32_t options) {
    // The position the new entry will have, taken before it is appended. An index stays right when
    // the list reallocates, which a pointer to the entry would not.
    const size_t index = searchLog ? searchLog->size() : 0;
    const bool logged = logSearch(PathSearchCall{PathSearchCall::kPath, unit, fromColumn, fromRow, toColumn, toRow,
                                                 allowOverBudget, budget, respectFog, ignoreUnits, threats,
                                                 options}) != nullptr;
    PathSearchResult found = searchPath(unit, fromColumn, fromRow, toColumn, toRow, allowOverBudget, budget,
                                        respectFog, ignoreUnits, threats, options);
    if (logged) {
        finishLogged(index, pathResultDigest(found));
    }
    return found;
}

std::vector<TilePlace> getMovementRangePlaces(const Unit* unit) {
    if (!searchLog) {
        return fill(unit, 0, nullptr);
    }
    PathSearchCall call;
    call.kind = PathSearchCall::kMovementRange;
    call.unit = unit;
    return loggedFill(std::move(call), nullptr);
}

std::vector<TilePlace> getReachablePlaces(const Unit* unit, int32_t freeRadius,
                                          const std::vector<int32_t>& blockedTileTypes) {
    // Without a log the fill runs directly, which spares copying the blocked types into a call.
    if (!searchLog) {
        return fill(unit, freeRadius, &blockedTileTypes);
    }
    PathSearchCall call;
    call.kind = PathSearchCall::kReachable;
    call.unit = unit;
    call.freeRadius = freeRadius;
    call.blockedTileTypes = blockedTileTypes;
    return loggedFill(std::move(call), &blockedTileTypes);
}

// Searches the map, the units and mineClearingSearch as they are now, since the call keeps no copy
// of them; the digest can be compared with resultDigest only while they are unchanged.
uint64_t repeatPathSearch(const PathSearchCall& call) {
    std::vector<PathSearchCall>* log = searchLog;
    // With the log still set, findPath would append to the list the call may live in and then call
    // the watcher, which may be what asked for this repeat, without end.
    searchLog = nullptr;
    uint64_t digest = 0;
    switch (call.kind) {
    case PathSearchCall::kPath:
        digest = pathResultDigest(findPath(call.unit, call.fromColumn, call.fromRow, call.toColumn, call.toRow,
                                           call.allowOverBudget, call.budget, call.respectFog, call.ignoreUnits,
                                           call.threats, call.options));
        break;
    case PathSearchCall::kMovementRange:
        digest = placesDigest(fill(call.unit, 0, nullptr));
        break;
    case PathSearchCall::kReachable:
        digest = placesDigest(fill(call.unit, call.freeRadius, &call.blockedTileTypes));
        break;
    }
    searchLog = log;
    return digest;
}

std::vector<HexTile*> getMovementRange(const Unit* unit) {
    return tilesAt(getMovementRangePlaces(unit));
}

std::vector<HexTile*> getReachableTiles(const Unit* unit, int32_t freeRadius,
                                        const std::vector<int32_t>& blockedTileTypes) {
    return tilesAt(getReachablePlaces(unit, freeRadius, blockedTileTypes));
}

} // namespace kestrelmoor
