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

namespace kestrelmoor {

bool mineClearingSearch = false;

namespace {

constexpr int32_t kCamouflageNeedsCover = 1;

std::vector<PathSearchCall>* searchLog = nullptr;

// The current map's tiles at the places.
std::vector<HexTile*> tilesAt(const std::vector<TilePlace>& places) {
    std::vector<HexTile*> tiles;
    const HexMap* map = HexMap::currentMap;
    for (const auto& [column, row] : places) {
        if (HexTile* tile = map ? map->getTileAt(column, row) : nullptr) {
            tiles.push_back(tile);
        }
    }
    return tiles;
}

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
    query.activeOwner =
        reinterpret_cast<uintptr_t>(dynamic_cast<const Player*>(getGameContext()->getObject("active.player")));
    query.mineClearing = mineClearingSearch;
    return query;
}

bool isPassableAt(int32_t column, int32_t row, const Unit* unit, int32_t rotation, int32_t goalColumn,
                  int32_t goalRow, bool respectFog, bool ignoreUnits, bool ignoreTerrain, bool enemyMinesBlock) {
    const BattleState& battle = getPlayedBattle();
    const MapState* state = battle.getMap();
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

void setPathSearchLog(std::vector<PathSearchCall>* log) {
    searchLog = log;
}

PathSearchResult findPath(const Unit* unit, int32_t fromColumn, int32_t fromRow, int32_t toColumn,
                          int32_t toRow, bool allowOverBudget, int32_t budget, bool respectFog, bool ignoreUnits,
                          const AiData* threats, int32_t options) {
    if (searchLog) {
        searchLog->push_back(PathSearchCall{PathSearchCall::kPath, unit, fromColumn, fromRow, toColumn, toRow,
                                            allowOverBudget, budget, respectFog, ignoreUnits, threats, options});
    }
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

std::vector<TilePlace> getMovementRangePlaces(const Unit* unit) {
    if (searchLog) {
        PathSearchCall call;
        call.kind = PathSearchCall::kMovementRange;
        call.unit = unit;
        searchLog->push_back(call);
    }
    return fill(unit, 0, nullptr);
}

std::vector<TilePlace> getReachablePlaces(const Unit* unit, int32_t freeRadius,
                                          const std::vector<int32_t>& blockedTileTypes) {
    if (searchLog) {
        PathSearchCall call;
        call.kind = PathSearchCall::kReachable;
        call.unit = unit;
        call.freeRadius = freeRadius;
        call.blockedTileTypes = blockedTileTypes;
        searchLog->push_back(call);
    }
    return fill(unit, freeRadius, &blockedTileTypes);
}

void repeatPathSearch(const PathSearchCall& call) {
    std::vector<PathSearchCall>* log = searchLog;
    searchLog = nullptr;
    switch (call.kind) {
    case PathSearchCall::kPath:
        findPath(call.unit, call.fromColumn, call.fromRow, call.toColumn, call.toRow, call.allowOverBudget,
                 call.budget, call.respectFog, call.ignoreUnits, call.threats, call.options);
        break;
    case PathSearchCall::kMovementRange:
        fill(call.unit, 0, nullptr);
        break;
    case PathSearchCall::kReachable:
        fill(call.unit, call.freeRadius, &call.blockedTileTypes);
        break;
    }
    searchLog = log;
}

std::vector<HexTile*> getMovementRange(const Unit* unit) {
    return tilesAt(getMovementRangePlaces(unit));
}

std::vector<HexTile*> getReachableTiles(const Unit* unit, int32_t freeRadius,
                                        const std::vector<int32_t>& blockedTileTypes) {
    return tilesAt(getReachablePlaces(unit, freeRadius, blockedTileTypes));
}

} // namespace kestrelmoor
