#include "src/map/Path.h"

#include "gannet/sprite_nodes/GNSprite.h"
#include "src/map/PathSearch.h"
#include "src/players/ThreatGrid.h"
#include "support/RulesFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

using kestrelmoor::HexTile;
using kestrelmoor::kPathFound;
using kestrelmoor::kPathNotFound;
using kestrelmoor::Path;
using kestrelmoor::PathSearchResult;
using kmtest::TestUnit;

namespace {

class PathTest : public kmtest::RulesFixture {
protected:
    static std::set<std::pair<int32_t, int32_t>> placesOf(const std::vector<HexTile*>& tiles) {
        std::set<std::pair<int32_t, int32_t>> places;
        for (const HexTile* tile : tiles) {
            places.emplace(tile->getMapPositionX(), tile->getMapPositionY());
        }
        return places;
    }
    static bool showsMarker(const HexTile* tile, HexTile::Marker marker) {
        gannet::GNSprite* sprite = tile->getMarkerSprite(marker);
        return sprite && sprite->isVisible() && sprite->getParent();
    }
};

TEST_F(PathTest, FindPathFollowsTheTileRulesOfTheUnit) {
    // Row 0 (the bottom row): grass, water, grass.
    makeRulesMap({"0 0 0 0", "0 1 0 0"});
    TestUnit* tank = placeUnit(kTank, me, 0, 0);
    PathSearchResult found = kestrelmoor::findPath(tank, 0, 0, 2, 0, true, 0, true, false, nullptr, 0);
    EXPECT_EQ(found.result, kPathFound);
    EXPECT_EQ(found.cost, 3) << "round the water over row 1";
    // Ignoring terrain the water costs 99 in the search, so the way round still wins on this map...
    found = kestrelmoor::findPath(tank, 0, 0, 2, 0, true, 0, true, false, nullptr, kestrelmoor::kPathIgnoreTerrain);
    EXPECT_EQ(found.cost, 3);
    // ...but straight through a closed row the water's -1 enters the cost.
    makeRulesMap({"2 2 2", "0 1 0"});
    tank = placeUnit(kTank, me, 0, 0);
    EXPECT_EQ(kestrelmoor::findPath(tank, 0, 0, 2, 0, true, 0, true, false, nullptr, 0).result, kPathNotFound);
    found = kestrelmoor::findPath(tank, 0, 0, 2, 0, true, 0, true, false, nullptr, kestrelmoor::kPathIgnoreTerrain);
    EXPECT_EQ(found.result, kPathFound);
    EXPECT_EQ(found.cost, 0);
    EXPECT_EQ(found.directions, (std::vector<int32_t>{3, 3}));
    // A start the unit could not stand on fails the start check.
    EXPECT_EQ(kestrelmoor::findPath(tank, 1, 0, 2, 0, true, 0, true, false, nullptr,
                                    kestrelmoor::kPathCheckStartTile)
                  .result,
              kPathNotFound);
    EXPECT_EQ(kestrelmoor::findPath(tank, 1, 0, 2, 0, true, 0, true, false, nullptr, 0).result, kPathFound);
}

TEST_F(PathTest, ThreatGridCellsThreatenByTheirUnitsSight) {
    makeRulesMap(uniformRows(9, 2));
    TestUnit* tank = placeUnit(kTank, me, 0, 0);
    TestUnit* watcher = TestUnit::create(kShip, enemy, kGroundLayer);
    kestrelmoor::ThreatGrid threats(9, 2);
    threats.setUnitAt(4, 0, watcher);
    const int32_t options = kestrelmoor::kPathUseThreats;
    const PathSearchResult plain = kestrelmoor::findPath(tank, 0, 0, 8, 0, true, 0, true, true, &threats, 0);
    const PathSearchResult avoiding = kestrelmoor::findPath(tank, 0, 0, 8, 0, true, 0, true, true, &threats, options);
    EXPECT_EQ(plain.cost, 8);
    EXPECT_EQ(avoiding.cost, 9) << "the row above lies a ring further from the ship of sight 3";
    EXPECT_EQ(kestrelmoor::findPath(tank, 0, 0, 8, 0, true, 0, true, true, nullptr, options).cost, 8);
}

TEST_F(PathTest, MovementRangeListsTheOwnTileAndStopsWithinTheBudget) {
    makeRulesMap(uniformRows(7, 7));
    TestUnit* tank = placeUnit(kTank, me, 3, 3);
    EXPECT_EQ(kestrelmoor::getMovementRange(tank), std::vector<HexTile*>{tile(3, 3)});
    tank->setActionPoints(1);
    placeUnit(kTank, me, 4, 3);
    placeUnit(kPlane, enemy, 2, 3, kAircraftLayer);
    std::vector<HexTile*> range = kestrelmoor::getMovementRange(tank);
    EXPECT_EQ(range.front(), tile(3, 3));
    // Six neighbours less the friend on the tank's layer; the aircraft above does not take a tile.
    EXPECT_EQ(range.size(), 6u);
    EXPECT_EQ(std::count(range.begin(), range.end(), tile(4, 3)), 0);
    EXPECT_EQ(std::count(range.begin(), range.end(), tile(2, 3)), 1);
    // A unit that uses fuel goes no further than its fuel.
    TestUnit* scout = placeUnit(kScout, me, 3, 0);
    scout->setActionPoints(3);
    scout->setFuel(1);
    EXPECT_EQ(kestrelmoor::getMovementRange(scout).size(), 5u) << "its tile and four neighbours on the edge";
}

TEST_F(PathTest, ReachableTilesAddTheFreeRadiusWhateverStandsThere) {
    // The tank at (3, 3) is ringed by water it cannot enter.
    makeRulesMap({"0 0 0 0 0 0 0", "0 0 1 1 1 0 0", "0 0 1 1 1 0 0", "0 1 1 0 1 1 0", "0 0 1 1 1 0 0",
                  "0 0 0 0 0 0 0"});
    TestUnit* tank = placeUnit(kTank, me, 3, 2);
    tank->setActionPoints(5);
    placeUnit(kTank, enemy, 4, 2);
    struct Case {
        int32_t freeRadius;
        size_t count;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 7}}) {
        const std::vector<HexTile*> tiles = kestrelmoor::getReachableTiles(tank, c.freeRadius, {});
        EXPECT_EQ(tiles.size(), c.count) << c.freeRadius;
        EXPECT_EQ(tiles.front(), tile(3, 2));
    }
    // On open grass, blocked types keep the fill out.
    makeRulesMap(uniformRows(5, 1));
    tank = placeUnit(kTank, me, 0, 0);
    tank->setActionPoints(4);
    EXPECT_EQ(kestrelmoor::getReachableTiles(tank, 0, {}).size(), 5u);
    EXPECT_EQ(kestrelmoor::getReachableTiles(tank, 0, {0}), std::vector<HexTile*>{tile(0, 0)});
    EXPECT_EQ(kestrelmoor::getReachableTiles(tank, 1, {0}).size(), 2u);
}

TEST_F(PathTest, NotExactPathsEndOnTheCheapestTileOfTheSmallestRadius) {
    makeRulesMap(uniformRows(8, 5));
    TestUnit* tank = placeUnit(kTank, me, 1, 2);
    TestUnit* target = placeUnit(kTank, enemy, 5, 2);
    Path* path = Path::createTowards(tank, target);
    ASSERT_TRUE(path->isFound());
    EXPECT_EQ(path->getDestination(), tile(4, 2));
    EXPECT_EQ(path->getCost(), 3);
    EXPECT_EQ(path->getLastDirection(), 3);
    path->showMarkers();
    EXPECT_TRUE(showsMarker(tile(4, 2), HexTile::Marker::Path)) << "the goal marker is hidden next to a goal";
    EXPECT_FALSE(showsMarker(tile(4, 2), HexTile::Marker::Goal));

    // Water all round the goal: radius 1 keeps nothing, radius 2 the cheapest tile, radius 3 is not tried.
    makeRulesMap({"0 0 0 0 0 0 0 0", "0 0 1 1 0 0 0 0", "0 0 1 0 1 0 0 0", "0 0 1 1 0 0 0 0", "0 0 0 0 0 0 0 0"});
    tank = placeUnit(kTank, me, 0, 2);
    path = Path::create(tank, 3, 2, false, true, false, 3, false);
    ASSERT_TRUE(path->isFound());
    EXPECT_EQ(path->getDestination(), tile(1, 2));
    EXPECT_EQ(path->getCost(), 1);
    EXPECT_FALSE(Path::create(tank, 3, 2, false, true, false, 1, false)->isFound());
    EXPECT_FALSE(Path::create(tank, 3, 2, false, true, false, -1, false)->isFound());

    // Exact: straight to the goal, which shows the goal marker with the cost.
    path = Path::create(tank, 6, 4, true, true, false, 0, false);
    ASSERT_TRUE(path->isFound());
    EXPECT_EQ(path->getDestination(), tile(6, 4));
    path->showMarkers();
    EXPECT_TRUE(showsMarker(tile(6, 4), HexTile::Marker::Goal));
    EXPECT_EQ(tile(6, 4)->getCostNumber(), path->getCost());
}

TEST_F(PathTest, WalkingAndAppendingKeepTheQueriesInStep) {
    makeRulesMap(uniformRows(6, 3));
    TestUnit* tank = placeUnit(kTank, me, 0, 0);
    placeUnit(kTank, enemy, 3, 0);
    Path* path = Path::createEmpty(tank);
    EXPECT_FALSE(path->isFound());
    EXPECT_EQ(path->getLastDirection(), -1);
    EXPECT_EQ(path->getCurrentTile(), nullptr);
    EXPECT_EQ(path->appendTile(1, 0), 1);
    EXPECT_EQ(path->appendTile(2, 0), 1);
    EXPECT_EQ(path->appendTile(3, 0), 1);
    EXPECT_EQ(path->appendTile(9, 9), 0) << "no tile there";
    EXPECT_TRUE(path->isFound());
    EXPECT_EQ(path->getCost(), 3);
    EXPECT_EQ(path->getLastDirection(), -1) << "appended steps carry no direction";
    EXPECT_TRUE(path->isDestinationOccupied());
    path->showMarkers();
    EXPECT_TRUE(showsMarker(tile(3, 0), HexTile::Marker::Path)) << "an occupied end shows the plain marker";

    path->advance();
    EXPECT_EQ(path->getCurrentTile(), tile(2, 0));
    EXPECT_EQ(path->getStep(1), tile(3, 0));
    EXPECT_EQ(path->getStep(2), nullptr);
    EXPECT_EQ(path->getRemainingLength(), 2);
    path->advance();
    path->advance();
    path->advance();
    EXPECT_EQ(path->getRemainingLength(), 0);
    EXPECT_TRUE(path->getRemainingTiles().empty());

    path->removeLastTile();
    EXPECT_EQ(path->getCost(), 2);
    EXPECT_FALSE(path->isDestinationOccupied());
    path->removeLastTile();
    path->removeLastTile();
    EXPECT_FALSE(path->isFound());
    path->removeLastTile();
    EXPECT_EQ(path->getCost(), 0);
}

// One tile, and one column: every search, fill and sight stays on the map.
TEST_F(PathTest, NarrowMapsKeepEveryQueryInside) {
    struct Case {
        int32_t width, height;
        size_t reachable;
    };
    for (const Case& c : {Case{1, 1, 1}, Case{1, 6, 4}}) {
        makeRulesMap(uniformRows(c.width, c.height));
        TestUnit* tank = placeUnit(kTank, me, 0, 0);
        tank->setActionPoints(3);
        const int32_t top = c.height - 1;
        const PathSearchResult found = kestrelmoor::findPath(tank, 0, 0, 0, top, true, 0, true, false, nullptr, 0);
        EXPECT_EQ(found.result, kPathFound) << c.height;
        EXPECT_EQ(kestrelmoor::findPath(tank, 0, 0, 0, c.height, true, 0, true, false, nullptr, 0).result,
                  kPathNotFound);
        EXPECT_EQ(kestrelmoor::getMovementRange(tank).size(), c.reachable) << c.height;
        EXPECT_EQ(kestrelmoor::getReachableTiles(tank, 2, {}).size(), std::min<size_t>(c.reachable + 2, c.height));
        EXPECT_EQ(Path::create(tank, 0, top, false, true, false, 3, false)->isFound(), true);
        TestUnit* offMap = TestUnit::create(kTank, me, kGroundLayer);
        offMap->setMapPosition(-1, -1);
        EXPECT_TRUE(kestrelmoor::getMovementRange(offMap).empty());
        EXPECT_EQ(kestrelmoor::findPath(offMap, -1, -1, 0, 0, true, 0, true, false, nullptr, 0).result, kPathNotFound);
    }
}

} // namespace
