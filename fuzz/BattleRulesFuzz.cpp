// The map rules on a battle state alone, no node and no GL: a map of up to 16 x 16 tiles of any types
// (grass, water, rock that blocks sight and fire, an elevated hill), unit records of any type, place,
// layer, owner, facing, health and flags standing on it, viewers on any tiles, then path searches, movement
// ranges, reachable places, passability and fire and sight lines from any tiles. Nothing crashes; a path
// found steps from neighbour to neighbour on the map in the directions it gives and ends on the goal; the
// lists hold each place of the map once, the range its start first; a memo of a tracing gives the tracing
// again; taking every unit off leaves no unit, footprint or mine on any tile. The mine and sonar rules run
// from the same units: sites are neighbours, a mine springs only on an enemy covering it, a clearing only
// next to the clearer, a detection reveals each mine once, and a ping marks places of the map.
#include "FuzzSupport.h"
#include "src/rules/BattleState.h"
#include "src/rules/CarryOverTransform.h"
#include "src/rules/ClearMine.h"
#include "src/rules/DetectMines.h"
#include "src/rules/FindBuildPlaces.h"
#include "src/rules/FindTransformPlaces.h"
#include "src/rules/HexGeometry.h"
#include "src/rules/HexGrid.h"
#include "src/rules/LayMine.h"
#include "src/rules/LineOfSight.h"
#include "src/rules/MapState.h"
#include "src/rules/PathSearch.h"
#include "src/rules/PayForBuild.h"
#include "src/rules/SonarPing.h"
#include "src/rules/SpringMine.h"
#include "src/rules/TransportCargo.h"
#include "tests/support/LevelDescription.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace kestrelmoor;

namespace {

// Must equal the number of "tiles" entries in kTypes, because tile types are drawn modulo this
// value and used as indices into that list.
constexpr int32_t kTileTypes = 4;
// Must equal the number of "types" entries in kTypes. Their order matters too: the code below
// takes index 1 for the ship and index 2 for the plane.
constexpr int32_t kUnitTypes = 5;
// The last entry, 4, is the mine layer: a unit drawn onto it is marked as a mine whatever its
// type.
constexpr int32_t kLayers[] = {6, 8, 10, 12, 4};

// Tank, three-tile ship, aircraft, bunker (cannot move), scout (fuel, sees past blockers).
constexpr const char* kTypes = R"({
  "tiles": [
    {"key": "grass", "baseCost": 1, "attackModifier": 1, "defenseModifier": 1},
    {"key": "water", "baseCost": 2, "attackModifier": 1, "defenseModifier": 1},
    {"key": "rock", "baseCost": 3, "attackModifier": 1, "defenseModifier": 1, "blocksFire": true,
     "blocksSight": true},
    {"key": "hill", "baseCost": 2, "attackModifier": 1, "defenseModifier": 1, "isElevated": true}
  ],
  "units": {
    "categories": ["UNIT_CAT_LAND", "UNIT_CAT_SHIP", "UNIT_CAT_AIR"],
    "stacking": [[true, false, false], [false, false, false], [false, false, true]],
    "types": [
      {"key": "tank", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "maxHealth": 10,
       "components": [{"kind": "movement", "costs": [["grass", 1], ["water", -1], ["rock", -1], ["hill", 2]]}]},
      {"key": "ship", "unitCategory": 1, "footprintSize": 3, "sightRange": 3, "maxHealth": 20,
       "components": [{"kind": "movement", "costs": [["grass", -1], ["water", 1], ["rock", -1], ["hill", -1]]}]},
      {"key": "plane", "unitCategory": 2, "footprintSize": 1, "sightRange": 2, "maxHealth": 10,
       "components": [{"kind": "movement", "costs": [["grass", 1], ["water", 1], ["rock", 1], ["hill", 1]]},
                      {"kind": "airplane", "landedUnitCategory": 0}]},
      {"key": "bunker", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "maxHealth": 30},
      {"key": "scout", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 10,
       "ignoresSightBlocking": true,
       "components": [{"kind": "movement", "usesFuel": true, "maxFuel": 10,
                       "costs": [["grass", 1], ["water", -1], ["rock", -1], ["hill", 1]]}]}
    ]
  },
  "campaigns": [{"id": 1, "levels": [{"id": 1, "layers": [{"name": "Tiles", "rows": ["0"]}]}]}]
})";

// Each place of the list on the map, once.
bool placesAreDistinctOnMap(const MapState& map, const std::vector<TilePlace>& places) {
    // An empty list passes. Callers that need at least the start place check for it themselves.
    std::set<TilePlace> seen;
    for (const TilePlace& place : places) {
        if (!map.isOnMap(place.first, place.second) || !seen.insert(place).second) {
            return false;
        }
    }
    return true;
}

// A tile list of the tracer: its length first, then (column, row) pairs on the map, each once.
bool isTileList(const MapState& map, const std::vector<int32_t>& tiles) {
    // The length counts itself, so a proper list has an odd size: {5, 2, 3, 2, 4} holds the places
    // (2, 3) and (2, 4), and {1} holds none. A vector without even the length entry is refused.
    if (tiles.empty() || tiles[0] != static_cast<int32_t>(tiles.size()) || tiles.size() % 2 != 1) {
        return false;
    }
    std::vector<TilePlace> places;
    for (size_t i = 1; i + 1 < tiles.size(); i += 2) {
        places.emplace_back(tiles[i], tiles[i + 1]);
    }
    return placesAreDistinctOnMap(map, places);
}

// Replays the directions from the start and compares every place reached with the steps the search
// reported. A search that found nothing, or whose goal is its start, is held only to giving one of
// the two known results.
void checkPath(const MapState& map, const PathSearchResult& found, int32_t fromColumn, int32_t fromRow,
               int32_t toColumn, int32_t toRow) {
    kmfuzz::require(found.result == kPathFound || found.result == kPathNotFound);
    if (found.result != kPathFound || (fromColumn == toColumn && fromRow == toRow)) {
        return;
    }
    // The steps are a flat list of column and row, two values for each direction: three directions
    // come with six values. The indexing in the loop relies on this.
    kmfuzz::require(found.steps.size() == 2 * found.directions.size() && !found.directions.empty());
    int32_t column = fromColumn;
    int32_t row = fromRow;
    for (size_t i = 0; i < found.directions.size(); ++i) {
        int32_t nextColumn = 0;
        int32_t nextRow = 0;
        kmfuzz::require(getHexNeighborPosition(column, row, found.directions[i], &nextColumn, &nextRow));
        kmfuzz::require(nextColumn == found.steps[2 * i] && nextRow == found.steps[2 * i + 1]);
        kmfuzz::require(map.isOnMap(nextColumn, nextRow));
        column = nextColumn;
        row = nextRow;
    }
    kmfuzz::require(column == toColumn && row == toRow);
}

// Runs the mine and sonar rules with one unit acting on another. Both are drawn separately, so
// they may be the same record. The references are read again after springMine and clearMine, so
// the checks rely on the records staying in the battle.
void checkMinesAndSonar(BattleState& battle, const UnitState& unit, const UnitState& other, int32_t radius,
                        uint8_t how) {
    const MapState& map = *battle.getMap();
    const std::vector<TilePlace> sites = findMineSites(battle, unit.id, {static_cast<int32_t>(how % kTileTypes)});
    kmfuzz::require(placesAreDistinctOnMap(map, sites));
    for (const TilePlace& site : sites) {
        kmfuzz::require(getHexDistance(unit.column, unit.row, site.first, site.second) == 1);
    }

    MineSpring spring;
    spring.mineId = other.id;
    spring.unitId = unit.id;
    spring.canDamage = (how & 0x01) != 0;
    spring.unitCamouflaged = (how & 0x02) != 0;
    const MineSpringOutcome sprung = springMine(battle, spring);
    // Owners must differ, so a unit paired with itself or with a mine of its own side must never
    // set it off.
    kmfuzz::require(!sprung.springs || (unit.owner != other.owner && coversMinePlace(battle, unit, other)));
    kmfuzz::require(sprung.springs || !sprung.waitsForReveal);

    MineClearing clearing;
    clearing.clearerId = unit.id;
    clearing.mineId = other.id;
    clearing.price = how % 5;
    clearing.replayed = (how & 0x04) != 0;
    const MineClearingOutcome cleared = clearMine(battle, clearing);
    const int32_t apart = getHexDistance(unit.column, unit.row, other.column, other.row);
    // The distance must be exactly 1: a clearer standing on the mine's own tile, at distance 0,
    // may not clear it either.
    kmfuzz::require(!cleared.cleared || (other.mine && apart == 1));
    // A replayed clearing may succeed but must not charge the price a second time. The price is
    // drawn from 0 to 4, so a clearing that costs nothing occurs as well.
    kmfuzz::require(cleared.goldPaid == 0 || (cleared.cleared && !clearing.replayed));

    MineSearch search;
    search.detectorId = unit.id;
    search.radius = radius;
    // Lists every template the units can be drawn with, the unknown type 5 included, so the
    // template never keeps a mine from being found.
    search.detectableTemplateIds = {0, 1, 2, 3, 4, 5};
    for (int32_t id : detectMines(battle, search)) {
        const UnitState* mine = battle.getUnit(id);
        kmfuzz::require(mine && mine->mine && mine->mineRevealed && mine->owner != unit.owner);
    }
    // The same search again must find nothing, as the first one left its mines revealed. It has to
    // follow directly, before anything else can change the records.
    kmfuzz::require(detectMines(battle, search).empty());

    SonarPing ping;
    ping.sonarId = unit.id;
    ping.places = map.getPlacesInRange(unit.column, unit.row, radius, true);
    ping.replayed = (how & 0x08) != 0;
    for (const auto& [id, record] : battle.getUnits()) {
        // Every unit of the battle gets an entry, the pinging unit included. The traits are made
        // up from id and how, not taken from the unit's type: with how 0, ids 3, 6, 9 and 12 are
        // no ships and all others are.
        SonarTarget& target = ping.targets[id];
        target.ship = (id + how) % 3 != 0;
        target.hasCamouflage = record->hiddenByCamouflage;
        target.camouflageType = 1 + id % 2;
        target.inOpponentSight = (id & how & 0x10) != 0;
        target.ownedByActivePlayer = record->owner == 1;
    }
    const SonarPingOutcome pinged = pingSonar(battle, ping);
    // A place may be marked twice: a ship met on a covered place marks its own place even when a unit
    // standing there marked it already.
    for (const TilePlace& place : pinged.contactPlaces) {
        kmfuzz::require(map.isOnMap(place.first, place.second));
    }
    for (const SonarFinding& finding : pinged.findings) {
        kmfuzz::require(battle.getUnit(finding.unitId)->owner != unit.owner);
    }
}

} // namespace

// libFuzzer calls this once before the first input. The type tables stay loaded for all inputs,
// and a description that does not load aborts at once, since the drawn type indices would
// otherwise refer to nothing.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string error;
    if (!kmtest::loadLevelDescription(kTypes, &error)) {
        std::fprintf(stderr, "BattleRulesFuzz: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}

// The meaning of each input byte depends on the order of the draws, so a draw added or removed in
// the middle gives saved inputs another meaning from there on.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kmfuzz::ByteReader in(data, size);
    // Both sides are at least 1, which keeps the later remainders by width and height defined.
    const int32_t width = 1 + in.byte() % 16;
    const int32_t height = 1 + in.byte() % 16;
    HexMetrics metrics;
    computeHexMetrics(64, 64, &metrics);
    BattleState battle;
    battle.setMap(std::make_shared<MapState>(width, height, metrics));
    MapState& map = *battle.getMap();
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            // One byte gives both values: 0x53 is 83, and 83 % 4 makes type 3, the hill, while 5 %
            // 3 - 1 makes a viewer count of 1. The count runs from -1 to 1, so a negative one is
            // tried too.
            const uint8_t draw = in.byte();
            map.getTile(column, row)->type = draw % kTileTypes;
            map.getTile(column, row)->viewerCount = (draw >> 4) % 3 - 1;
        }
    }

    // Owners are keys the rules only compare; 0 is nobody's.
    const uintptr_t owners[] = {0, 1, 2};
    // These pointers are kept while more units are added, so the battle must leave its records
    // where they are.
    std::vector<UnitState*> placed;
    const int32_t unitCount = in.byte() % 13;
    for (int32_t i = 0; i < unitCount; ++i) {
        // Ids run from 1 without gaps, which leaves 0 as an id of no unit for the transport and
        // payment draws at the end.
        UnitState& unit = battle.addUnit(i + 1);
        // The fields share the bits of this byte. For 76 the type is 76 % 6 = 4, the scout; the
        // layer index is 9 % 5 = 4, so it is a mine; the owner index is 1; and bit 0x04 makes it
        // revealed.
        const uint8_t kind = in.byte();
        const uint8_t flags = in.byte();
        unit.templateId = kind % (kUnitTypes + 1);  // one past the table: an unknown type
        // Places are drawn without regard to terrain, stacking or units already there, so the
        // rules also meet positions that regular play may not allow.
        unit.column = in.byte() % width;
        unit.row = in.byte() % height;
        unit.layer = kLayers[(kind >> 3) % 5];
        unit.owner = owners[(kind >> 6) % 3];
        // The facing uses the whole byte and so overlaps the flags: 0x98 is 152, which gives
        // facing 2, health 0, hidden by fog and landed.
        unit.facing = flags % 6;
        unit.health = (flags & 0x08) ? 0 : 10;
        unit.actionPoints = in.byte() % 12;
        unit.fuel = in.byte() % 12;
        unit.hiddenByFog = (flags & 0x10) != 0;
        unit.hiddenByCamouflage = (flags & 0x20) != 0;
        unit.forcedVisible = (flags & 0x40) != 0;
        unit.aircraft = unit.templateId == 2;
        unit.landed = (flags & 0x80) != 0;
        unit.mine = unit.layer == 4;
        unit.mineRevealed = (kind & 0x04) != 0;
        // Comes after all fields are filled, because the map is handed the finished record. The
        // removal at the end looks the unit up by the same column and row.
        map.addUnit(*map.getTile(unit.column, unit.row), unit.column, unit.row, unit);
        placed.push_back(&unit);
    }

    const int32_t queryCount = 1 + in.byte() % 6;
    // Without units there is nothing to ask about, and the remainder by placed.size() would divide
    // by zero.
    for (int32_t q = 0; q < queryCount && !placed.empty(); ++q) {
        const UnitState& unit = *placed[in.byte() % placed.size()];
        const uint8_t options = in.byte();
        PathQuery query;
        query.mover.unit = &unit;
        query.mover.owner = unit.owner;
        query.mover.templateId = unit.templateId;
        query.mover.column = unit.column;
        query.mover.row = unit.row;
        query.mover.facing = unit.facing;
        query.mover.layer = unit.layer;
        // Only the ship searches as category 1. Every other type goes in as 0, the plane too,
        // which is told apart by the aircraft flag.
        query.mover.unitCategory = unit.templateId == 1 ? 1 : 0;
        query.mover.footprintSize = MapState::getFootprintSize(unit.templateId);
        query.mover.footprintRadius = MapState::getFootprintRadius(query.mover.footprintSize);
        query.mover.humanOwned = (options & 0x01) != 0;
        query.mover.needsCover = (options & 0x02) != 0;
        query.mover.aircraft = unit.aircraft;
        query.mover.carrier = (options & 0x04) != 0;
        query.turnsWithSteps = (options & 0x08) != 0;
        // Drawn apart from the mover's owner, so searches also run for a unit whose side is not
        // the active one.
        query.activeOwner = owners[(options >> 4) % 3];
        query.mineClearing = (options & 0x40) != 0;

        const int32_t toColumn = in.byte() % width;
        const int32_t toRow = in.byte() % height;
        const int32_t budget = in.byte() % 24;
        // This byte steers all checks of the query, so their options are tied together. With 0x15
        // the path search ignores terrain, checks the start tile and gets no threat, and the same
        // bits later set the sight, mine and sonar options.
        const uint8_t how = in.byte();
        const int32_t pathOptions = ((how & 0x01) ? kPathIgnoreTerrain : 0) | ((how & 0x02) ? kPathUseThreats : 0) |
                                    ((how & 0x04) ? kPathCheckStartTile : 0);
        std::vector<PathThreat> threats;
        if (how & 0x08) {
            // The braces fix the order of the three draws from left to right. As plain function
            // arguments they could be read in any order, and one input could mean different things
            // under different compilers.
            threats.push_back(PathThreat{in.byte() % width, in.byte() % height, 1 + in.byte() % 5});
        }
        const PathSearchResult found =
            findPath(battle, query, unit.column, unit.row, toColumn, toRow, (how & 0x10) != 0, budget,
                     (how & 0x20) != 0, (how & 0x40) != 0, threats, pathOptions);
        checkPath(map, found, unit.column, unit.row, toColumn, toRow);

        const std::vector<TilePlace> range = getMovementRangePlaces(battle, query, budget);
        // The start is expected even with a budget of 0 and for a bunker, which has no movement
        // costs at all.
        kmfuzz::require(!range.empty() && range.front() == TilePlace(unit.column, unit.row));
        kmfuzz::require(placesAreDistinctOnMap(map, range));
        const std::vector<int32_t> blocked{static_cast<int32_t>(how % kTileTypes)};
        const std::vector<TilePlace> reachable =
            getReachablePlaces(battle, query, budget, in.byte() % 3, (how & 0x80) ? blocked : std::vector<int32_t>());
        kmfuzz::require(!reachable.empty() && reachable.front() == TilePlace(unit.column, unit.row));
        kmfuzz::require(placesAreDistinctOnMap(map, reachable));
        // The answer is not looked at; the call only has to return for any mix of options,
        // including a goal that is the unit's own tile.
        isPassableAt(battle, toColumn, toRow, &query.mover, in.byte() % 7 - 1, unit.column, unit.row,
                     (how & 0x20) != 0, (how & 0x40) != 0, (how & 0x01) != 0, (how & 0x02) != 0);

        const int32_t range2 = in.byte() % 9;
        const int32_t inner = in.byte() % 3 - 1;
        // The ring is made once and handed to all three tracings below, so it must come from the
        // same place, range and inner value as they are given. The range runs from 0 to 8, the
        // inner value from -1 to 1.
        const std::vector<int> ring = getTileRing(unit.column, unit.row, range2, inner);
        const bool seesPast = (how & 0x04) != 0;
        const auto column = static_cast<float>(unit.column);
        const auto row = static_cast<float>(unit.row);
        kmfuzz::require(isTileList(
            map, getTilesInLineOfSight(battle, seesPast, range2, column, row, ring, (how & 0x08) != 0, inner)));
        // A new memo for each query, because checkMinesAndSonar changes records in between and an
        // older tracing might no longer fit.
        SightLineMemo memo;
        const std::vector<int32_t> sight =
            getTilesInSight(battle, seesPast, range2, column, row, ring, (how & 0x08) != 0, inner, &memo);
        kmfuzz::require(isTileList(map, sight));
        kmfuzz::require(getTilesInSight(battle, seesPast, range2, column, row, ring, (how & 0x08) != 0, inner,
                                        &memo) == sight);

        // Build and transformation places are free places on the map, never the unit's own.
        const auto mineAt = [how](int32_t atColumn, int32_t atRow) { return ((atColumn + atRow + how) & 3) == 0; };
        // The mineAt test above is a pattern, not a look at the mine records. It marks every
        // fourth place along a row or column: with how 1, place (1, 2) adds up to 4 and counts as
        // mined, (2, 2) adds up to 5 and does not.
        BuildSite site;
        site.column = unit.column;
        site.row = unit.row;
        site.tileTypes = {static_cast<int32_t>(how % kTileTypes), 0};
        TransformSite change;
        change.column = unit.column;
        change.row = unit.row;
        change.targetTemplateId = unit.templateId;
        // The places were searched above for this same unit and place, with nothing changed in the
        // battle since.
        change.reachable = reachable;
        for (const std::vector<TilePlace>& places :
             {findBuildPlaces(battle, site, mineAt), findTransformPlaces(battle, change, mineAt)}) {
            kmfuzz::require(placesAreDistinctOnMap(map, places));
            for (const TilePlace& place : places) {
                kmfuzz::require(place != TilePlace(unit.column, unit.row) && !mineAt(place.first, place.second) &&
                                !map.getTile(place.first, place.second)->isOccupied(battle));
            }
        }
        // Stays last in the query, since it changes the battle: mines it reveals stay revealed for
        // the queries that follow.
        checkMinesAndSonar(battle, unit, *placed[in.byte() % placed.size()], range2, how);
    }

    // Each unit is taken off at the place its record holds, so nothing in the queries above may
    // have moved it.
    for (UnitState* unit : placed) {
        map.removeUnit(*map.getTile(unit->column, unit->row), unit->column, unit->row, *unit);
    }
    // All tiles are looked at, not just those the records name, because a three-tile ship stands
    // on more than its own place.
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            kmfuzz::require(map.getTile(column, row)->isBare());
        }
    }

    // Boarding, unloading and losing cargo in any order keep every hold a list of other units, each once.
    const int32_t transportCount = placed.empty() ? 0 : in.byte() % 16;
    // Runs after the tiles are emptied, as these steps change the places in the records without
    // the map being told. The records themselves are still in the battle.
    for (int32_t t = 0; t < transportCount; ++t) {
        const uint8_t what = in.byte();
        // Gives 0 to the number of units: with three units, byte 7 names unit 3 and byte 4 gives
        // 0, no unit. Both ids may also be equal, so a unit is asked to board itself.
        const int32_t first = static_cast<int32_t>(in.byte() % (placed.size() + 1));
        const int32_t second = static_cast<int32_t>(in.byte() % (placed.size() + 1));
        if (what % 3 == 0) {
            Boarding boarding{first, second, what >> 4, (what & 0x04) != 0, (what & 0x08) != 0};
            // Asked before boarding, which changes the state it judges. An allowed boarding must
            // then take place, unless the unit turns out to be aboard already.
            const BoardingCheck check = checkBoarding(battle, boarding);
            const BoardingOutcome outcome = boardTransport(battle, boarding);
            kmfuzz::require(check != BoardingCheck::Allowed || outcome.boarded ||
                            outcome.check == BoardingCheck::AboardAlready);
        } else if (what % 3 == 1) {
            const UnloadingOutcome outcome = unloadCargo(battle, {first, second, 1, 2, (what & 0x04) != 0, false});
            kmfuzz::require(!outcome.unloaded || battle.getUnit(second)->column == 1);
        } else {
            const UnitState* carrier = battle.getUnit(first);
            // A copy, because loseCargo works on the carrier's own list and a reference would
            // follow its changes. With no such carrier the call must return an empty list.
            const std::vector<int32_t> aboard = carrier ? carrier->cargo : std::vector<int32_t>();
            kmfuzz::require(loseCargo(battle, {first, (what & 0x04) != 0}, nullptr) == aboard);
        }
        for (const UnitState* unit : placed) {
            std::set<int32_t> seen(unit->cargo.begin(), unit->cargo.end());
            kmfuzz::require(seen.size() == unit->cargo.size() && seen.count(unit->id) == 0);
        }
    }

    // A build's payment and a transformation's carry-over leave each value within what the unit holds.
    const int32_t paymentCount = placed.empty() ? 0 : in.byte() % 8;
    // The steps build on each other: each payment or carry-over starts from the values the one
    // before left in the records.
    for (int32_t p = 0; p < paymentCount; ++p) {
        const uint8_t what = in.byte();
        const int32_t first = static_cast<int32_t>(in.byte() % (placed.size() + 1));
        const int32_t second = static_cast<int32_t>(in.byte() % (placed.size() + 1));
        // Runs from -2 to 9, so negative costs and negative action point limits are tried as well.
        const int32_t amount = in.byte() % 12 - 2;
        if ((what & 0x01) != 0) {
            BuildPayment payment;
            payment.builderId = first;
            payment.cost = amount;
            payment.paysWithAmmo = (what & 0x02) != 0;
            // Can be as low as -2. The check below then takes 0 as the limit, so ammo must end at
            // exactly 0.
            payment.maxAmmo = (what >> 4) - 2;
            payment.computerOwner = (what & 0x04) != 0;
            payment.carriesLoad = (what & 0x08) != 0;
            payment.maxSupplyLoad = (what >> 5) - 1;
            const BuildPaymentOutcome paid = payForBuild(battle, payment);
            const UnitState* builder = battle.getUnit(first);
            // A computer owner's ammo is not held to the limit. With id 0 there is no builder to
            // read, so no payment may be reported for it.
            kmfuzz::require(!paid.paidWithAmmo || payment.computerOwner ||
                            (builder->ammo >= 0 && builder->ammo <= std::max(payment.maxAmmo, 0)));
            kmfuzz::require(!paid.paidWithLoad ||
                            (builder->supplyLoad >= 0 && builder->supplyLoad <= std::max(payment.maxSupplyLoad, 0)));
        } else {
            TransformCarryOver carry;
            carry.oldId = first;
            carry.madeId = second;
            carry.madeMaxActionPoints = amount;
            carry.bothAttack = (what & 0x02) != 0;
            // Both counts run from 0 to 7: 0x6A gives 3 attacks left for the old unit and 2 for
            // the made one.
            carry.oldAttacksLeft = what >> 5;
            carry.madeAttacksLeft = (what >> 2) & 0x07;
            carry.additional = (what & 0x10) != 0;
            const TransformCarryOverOutcome kept = carryOverTransform(battle, carry);
            const UnitState* made = battle.getUnit(second);
            kmfuzz::require(!kept.carried || (made->actionPoints >= 0 && made->actionPoints <= std::max(amount, 0)));
            // A transformation must not gain attacks: whatever the made unit had, it keeps no more
            // than the old one had left.
            kmfuzz::require(!kept.attacksSet || kept.attacksLeft <= carry.oldAttacksLeft);
        }
    }
    return 0;
}
