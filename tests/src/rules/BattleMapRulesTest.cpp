// Path search, movement range, reachable places and lines of fire and sight on a battle state built here
// from tile rows and unit records: no node, no GL, no played battle.
#include "src/rules/BattleState.h"
#include "src/rules/HexGeometry.h"
#include "src/rules/HexGrid.h"
#include "src/rules/LineOfSight.h"
#include "src/rules/MapState.h"
#include "src/rules/PathSearch.h"
#include "support/MapTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using kestrelmoor::BattleState;
using kestrelmoor::MapState;
using kestrelmoor::PathQuery;
using kestrelmoor::PathSearchResult;
using kestrelmoor::TilePlace;
using kestrelmoor::UnitState;

namespace {

using Places = std::vector<TilePlace>;

// Owners are plain numbers here, compared with the query's active owner; no player object stands
// behind them.
constexpr uintptr_t kMine = 1;
constexpr uintptr_t kEnemy = 2;
// A layer number; place() also marks a unit put on this layer as a mine.
constexpr int32_t kTileMine = 4;

// Each test draws a map with makeMap(), puts units on it with place(), then asks path(), range()
// or the line tracers. makeMap() has to come first, since it replaces the whole battle state;
// units of an earlier map are gone, and references to them must not be used again.
class BattleMapRulesTest : public testing::Test, public kmtest::MapTables {
protected:
    void SetUp() override {
        // The tile and unit tables are shared between tests, so the game is reset on both sides of
        // each one. The type tables must be loaded before queryOf() looks up a footprint.
        resetGame();
        loadLevels({{1, {"0"}}}, "", "", kRulesTypes);
    }
    void TearDown() override { resetGame(); }

    // The map of the rows (top row first, tile type numbers).
    void makeMap(const std::vector<std::string>& rows) {
        const auto height = static_cast<int32_t>(rows.size());
        std::vector<std::vector<int32_t>> types;
        for (const std::string& line : rows) {
            std::istringstream in(line);
            types.emplace_back();
            // Ends at the first thing that is not a number, normally the end of the line.
            for (int32_t type = 0; in >> type;) {
                types.back().push_back(type);
            }
        }
        kestrelmoor::HexMetrics metrics;
        // A failed ASSERT leaves only this helper, not the test that called it; the battle would
        // then keep its former state.
        ASSERT_TRUE(kestrelmoor::computeHexMetrics(64, 64, &metrics));
        battle = BattleState();
        // The width comes from the first text row, so the other rows need at least as many
        // numbers.
        battle.setMap(std::make_shared<MapState>(static_cast<int32_t>(types.front().size()), height, metrics));
        for (int32_t row = 0; row < height; ++row) {
            for (int32_t column = 0; column < static_cast<int32_t>(types.front().size()); ++column) {
                // Text rows run from the top while map row 0 is the bottom one, so the index is
                // turned round: with two rows, map row 0 reads text row 1.
                map().getTile(column, row)->type = types[static_cast<size_t>(height - 1 - row)][static_cast<size_t>(column)];
            }
        }
    }

    MapState& map() { return *battle.getMap(); }

    // A unit record of the template on (column, row), listed on its tile.
    UnitState& place(int32_t templateId, uintptr_t owner, int32_t column, int32_t row, int32_t layer = kGroundLayer,
                     int32_t actionPoints = 0) {
        // The id keeps counting across maps, so no two units of a test share one. With the default
        // of 0 action points a unit has no range beyond its own tile.
        UnitState& unit = placeRecord(battle, ++lastId, templateId, owner, column, row, layer, 0, layer == kTileMine);
        unit.actionPoints = actionPoints;
        unit.aircraft = templateId == kPlane;
        // True for ground units and mines too, as it depends on the layer alone.
        unit.landed = layer != kAircraftLayer;
        return unit;
    }

    // The searches of a unit owned by a human player, the first side active.
    static PathQuery queryOf(const UnitState& unit) {
        PathQuery query;
        // The query keeps a pointer to the unit but copies its position, so the unit must outlive
        // the query, and a query made before a move would be out of date.
        query.mover.unit = &unit;
        query.mover.owner = unit.owner;
        query.mover.templateId = unit.templateId;
        query.mover.column = unit.column;
        query.mover.row = unit.row;
        query.mover.facing = unit.facing;
        query.mover.layer = unit.layer;
        query.mover.footprintSize = MapState::getFootprintSize(unit.templateId);
        query.mover.footprintRadius = MapState::getFootprintRadius(query.mover.footprintSize);
        query.mover.humanOwned = true;
        query.mover.aircraft = unit.aircraft;
        query.activeOwner = kMine;
        return query;
    }

    // A fromColumn of -1 means the unit's own column. Another value starts the search elsewhere in
    // the unit's row without moving the unit.
    PathSearchResult path(const UnitState& unit, int32_t toColumn, int32_t toRow, int32_t options = 0,
                          int32_t fromColumn = -1) {
        return kestrelmoor::findPath(battle, queryOf(unit), fromColumn < 0 ? unit.column : fromColumn, unit.row,
                                     toColumn, toRow, true, 0, true, false, {}, options);
    }

    // The budget is worked out anew from the unit's current values, so a test may change action
    // points or fuel between calls.
    Places range(const UnitState& unit) {
        return kestrelmoor::getMovementRangePlaces(battle, queryOf(unit),
                                                   kestrelmoor::getPathBudget(unit, unit.templateId == kScout));
    }

    // The places of a tile list of the tracer.
    static Places placesOf(const std::vector<int32_t>& tiles) {
        Places places;
        // The first number is not part of a place; columns and rows follow in pairs. Five numbers
        // give two places, and a list of one gives none. Writing i + 1 < size instead of size - 1
        // keeps an empty list from wrapping round.
        for (size_t i = 1; i + 1 < tiles.size(); i += 2) {
            places.emplace_back(tiles[i], tiles[i + 1]);
        }
        return places;
    }

    BattleState battle;
    int32_t lastId = 0;
};

TEST_F(BattleMapRulesTest, PathsFollowTheTerrainOfTheUnitsType) {
    // Row 0 (the bottom row): grass, water, grass; then a row closed by rock.
    makeMap({"0 0 0 0", "0 1 0 0"});
    const UnitState& tank = place(kTank, kMine, 0, 0);
    PathSearchResult found = path(tank, 2, 0);
    EXPECT_EQ(found.result, kestrelmoor::kPathFound);
    EXPECT_EQ(found.cost, 3) << "round the water over row 1";
    // Each direction has one step, stored as two numbers.
    EXPECT_EQ(found.steps.size(), 2 * found.directions.size());
    // Still 3, not the 0 that crossing the water costs on the next map: the way round is kept even
    // when terrain may be ignored.
    EXPECT_EQ(path(tank, 2, 0, kestrelmoor::kPathIgnoreTerrain).cost, 3);

    // Rock closes the upper row, so the only way left is across the water: -1 for the water and 1
    // for the grass give a cost of 0.
    makeMap({"2 2 2", "0 1 0"});
    const UnitState& walled = place(kTank, kMine, 0, 0);
    EXPECT_EQ(path(walled, 2, 0).result, kestrelmoor::kPathNotFound);
    found = path(walled, 2, 0, kestrelmoor::kPathIgnoreTerrain);
    EXPECT_EQ(found.result, kestrelmoor::kPathFound);
    EXPECT_EQ(found.cost, 0) << "the water's -1 enters the cost";
    EXPECT_EQ(found.directions, (std::vector<int32_t>{3, 3}));
    // Column 1 is the water tile. A search may normally start on terrain the unit cannot enter;
    // only with this option is the start checked as well.
    EXPECT_EQ(path(walled, 2, 0, kestrelmoor::kPathCheckStartTile, 1).result, kestrelmoor::kPathNotFound);
    EXPECT_EQ(path(walled, 2, 0, 0, 1).result, kestrelmoor::kPathFound);
}

TEST_F(BattleMapRulesTest, UnitsOnTheWayBlockByLayerOwnerAndSight) {
    struct Case {
        const char* name;
        int32_t templateId;
        uintptr_t owner;
        int32_t layer;
        bool seen;
        bool passes;
    };
    const Case cases[] = {
        {"a friend of a category that stacks", kTank, kMine, kGroundLayer, true, true},
        {"an enemy on the tank's layer", kTank, kEnemy, kGroundLayer, true, false},
        {"an enemy in the fog", kTank, kEnemy, kGroundLayer, false, true},
        {"a bunker in the fog still stands", kBunker, kEnemy, kGroundLayer, false, false},
        {"an aircraft above", kPlane, kEnemy, kAircraftLayer, true, true},
        {"a friendly mine", kTank, kMine, kTileMine, true, true},
        {"an enemy mine", kTank, kEnemy, kTileMine, true, true},
    };
    for (const Case& c : cases) {
        // One row: the tank at 0, the other unit at 1, the goal at 2.
        makeMap({"0 0 0"});
        const UnitState& tank = place(kTank, kMine, 0, 0, kGroundLayer, 5);
        place(c.templateId, c.owner, 1, 0, c.layer);
        // No viewers means fog. An enemy tank there does not block the search, while a bunker
        // does.
        map().getTile(1, 0)->viewerCount = c.seen ? 1 : 0;
        EXPECT_EQ(path(tank, 2, 0).result == kestrelmoor::kPathFound, c.passes) << c.name;
        const Places reached = range(tank);
        // Range and path search must agree on every case, or a tile could be offered that no path
        // leads to.
        EXPECT_EQ(std::count(reached.begin(), reached.end(), TilePlace(2, 0)) == 1, c.passes) << c.name;
    }
}

TEST_F(BattleMapRulesTest, RangeAndReachablePlacesStopWithinTheBudget) {
    makeMap(uniformRows(7, 7));
    UnitState& tank = place(kTank, kMine, 3, 3);
    // Without action points the range is the unit's own tile, not an empty list.
    EXPECT_EQ(range(tank), Places(1, TilePlace(3, 3)));
    tank.actionPoints = 1;
    place(kTank, kMine, 4, 3);
    place(kPlane, kEnemy, 2, 3, kAircraftLayer);
    // All tiles are made visible because fog changes which units block.
    for (int32_t row = 0; row < 7; ++row) {
        for (int32_t column = 0; column < 7; ++column) {
            map().getTile(column, row)->viewerCount = 1;
        }
    }
    const Places reached = range(tank);
    EXPECT_EQ(reached.front(), TilePlace(3, 3));
    // Its own tile and six neighbours make seven, less the one the friend stands on. The aircraft
    // takes no ground place.
    EXPECT_EQ(reached.size(), 6u) << "six neighbours less the friend on the tank's layer";
    EXPECT_EQ(std::count(reached.begin(), reached.end(), TilePlace(4, 3)), 0);
    EXPECT_EQ(std::count(reached.begin(), reached.end(), TilePlace(2, 3)), 1);

    UnitState& scout = place(kScout, kMine, 3, 0, kGroundLayer, 3);
    // Fuel is the tighter limit here: the 3 action points alone would reach further than one tile.
    scout.fuel = 1;
    EXPECT_EQ(range(scout).size(), 5u) << "fuel 1: its tile and four neighbours on the edge";

    struct Case {
        int32_t freeRadius;
        std::vector<int32_t> blocked;
        size_t count;
    };
    makeMap(uniformRows(5, 1));
    const UnitState& runner = place(kTank, kMine, 0, 0, kGroundLayer, 4);
    // Four points along one row reach all five tiles. With 0 in the blocked list only the start is
    // left, and a free radius of 1 lets in its single neighbour, making two.
    for (const Case& c : {Case{0, {}, 5}, Case{0, {0}, 1}, Case{1, {0}, 2}}) {
        const Places places = kestrelmoor::getReachablePlaces(battle, queryOf(runner), 4, c.freeRadius, c.blocked);
        EXPECT_EQ(places.size(), c.count) << c.freeRadius << " " << c.blocked.size();
        EXPECT_EQ(places.front(), TilePlace(0, 0));
    }
}

TEST_F(BattleMapRulesTest, RockEndsLinesUnlessTheUnitSeesPastOrStandsHigh) {
    // Row 0: grass, rock, grass, grass; a hill at the far left of row 1.
    makeMap({"3 0 0 0", "0 2 0 0"});
    const std::vector<int> ring = kestrelmoor::getTileRing(0, 0, 3, 0);
    // Runs the sight or the fire tracer with the same arguments, so both can be asked about the
    // same tile. A place listed twice would count as not seen.
    const auto sees = [&](bool seesPast, float column, float row, TilePlace place, bool fire) {
        const std::vector<int32_t> tiles =
            fire ? kestrelmoor::getTilesInLineOfSight(battle, seesPast, 3, column, row, ring, false, 0)
                 : kestrelmoor::getTilesInSight(battle, seesPast, 3, column, row, ring, false, 0);
        const Places places = placesOf(tiles);
        return std::count(places.begin(), places.end(), place) == 1;
    };
    EXPECT_TRUE(sees(false, 0, 0, TilePlace(1, 0), false)) << "the rock itself is seen";
    EXPECT_FALSE(sees(false, 0, 0, TilePlace(2, 0), false)) << "behind the rock";
    EXPECT_FALSE(sees(false, 0, 0, TilePlace(2, 0), true)) << "nor fired at";
    EXPECT_TRUE(sees(true, 0, 0, TilePlace(2, 0), false)) << "a unit that sees past blockers";
    EXPECT_TRUE(sees(true, 0, 0, TilePlace(2, 0), true)) << "an aircraft fires past them";
    // Only the viewer's own tile changes; the rock still stands between it and column 2.
    map().getTile(0, 0)->type = 3;
    EXPECT_TRUE(sees(false, 0, 0, TilePlace(2, 0), false)) << "from a hill";

    // A battle without a map must give an answer instead of failing: sight returns its leading
    // number and no places, the path search finds nothing and the range is empty, without even the
    // start tile.
    BattleState withoutMap;
    EXPECT_EQ(kestrelmoor::getTilesInSight(withoutMap, false, 3, 0, 0, ring, false, 0), std::vector<int32_t>{1});
    EXPECT_EQ(kestrelmoor::findPath(withoutMap, PathQuery(), 0, 0, 1, 0, true, 0, true, false, {}, 0).result,
              kestrelmoor::kPathNotFound);
    EXPECT_TRUE(kestrelmoor::getMovementRangePlaces(withoutMap, PathQuery(), 3).empty());
}

} // namespace
