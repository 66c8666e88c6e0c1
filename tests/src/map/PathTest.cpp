/*
 * Checks paths on small maps where the expected costs can be counted by hand, from the search to
 * the markers shown on the tiles. A path either comes from a search towards a unit or a tile, or
 * is built with appendTile, and then answers the same queries. The last test calls the search and
 * range functions directly on very narrow maps, where nearly every neighbour is missing.
 */
#include "src/map/Path.h"

#include "gannet/sprite_nodes/GNSprite.h"
#include "src/map/UnitPathSearch.h"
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
    // A sprite has to be attached to a parent as well as visible: a detached one is not drawn even
    // if its visible flag is set.
    static bool showsMarker(const HexTile* tile, HexTile::Marker marker) {
        gannet::GNSprite* sprite = tile->getMarkerSprite(marker);
        return sprite && sprite->isVisible() && sprite->getParent();
    }
};

TEST_F(PathTest, NotExactPathsEndOnTheCheapestTileOfTheSmallestRadius) {
    makeRulesMap(uniformRows(8, 5));
    TestUnit* tank = placeUnit(kTank, me, 1, 2);
    TestUnit* target = placeUnit(kTank, enemy, 5, 2);
    Path* path = Path::createTowards(tank, target);
    ASSERT_TRUE(path->isFound());
    EXPECT_EQ(path->getDestination(), tile(4, 2));
    // Three steps from (1, 2): over (2, 2) and (3, 2) to (4, 2), one tile short of the target on
    // (5, 2).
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
    // The tile (1, 2) is two away from the goal (3, 2) and one step from the tank at (0, 2), hence
    // the cost of 1.
    EXPECT_EQ(path->getDestination(), tile(1, 2));
    EXPECT_EQ(path->getCost(), 1);
    // The seventh argument limits the radius. With 1 the search ends at the ring of water, and -1
    // finds nothing either.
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

    // Queries count from the current tile. One step leads from (1, 0) to (2, 0), getStep(1) looks
    // one tile further, and getStep(2) is past the end and gives null. Two of the three tiles
    // remain.
    path->advance();
    EXPECT_EQ(path->getCurrentTile(), tile(2, 0));
    EXPECT_EQ(path->getStep(1), tile(3, 0));
    EXPECT_EQ(path->getStep(2), nullptr);
    EXPECT_EQ(path->getRemainingLength(), 2);
    path->advance();
    path->advance();
    // The fourth advance on a path of three tiles: walking past the end keeps the remaining length
    // at 0.
    path->advance();
    EXPECT_EQ(path->getRemainingLength(), 0);
    EXPECT_TRUE(path->getRemainingTiles().empty());

    path->removeLastTile();
    // The cost covers the whole path, not the part still to walk: it is 3 after all the advances,
    // and 2 once (3, 0) is taken off. The new end (2, 0) is free.
    EXPECT_EQ(path->getCost(), 2);
    EXPECT_FALSE(path->isDestinationOccupied());
    path->removeLastTile();
    path->removeLastTile();
    EXPECT_FALSE(path->isFound());
    // Removing from an empty path must be harmless and leave the cost at 0.
    path->removeLastTile();
    EXPECT_EQ(path->getCost(), 0);
}

// One tile, and one column: every search, fill and sight stays on the map.
TEST_F(PathTest, NarrowMapsKeepEveryQueryInside) {
    struct Case {
        int32_t width, height;
        size_t reachable;
    };
    // With 3 action points the tank covers its own tile and three more, 4 of the 6 in the column;
    // on the single tile just its own.
    for (const Case& c : {Case{1, 1, 1}, Case{1, 6, 4}}) {
        makeRulesMap(uniformRows(c.width, c.height));
        TestUnit* tank = placeUnit(kTank, me, 0, 0);
        tank->setActionPoints(3);
        const int32_t top = c.height - 1;
        // On the one-tile map top is 0, so start and goal are the same tile, which still counts as
        // found. The search after this one aims at row c.height, the first row off the map.
        const PathSearchResult found = kestrelmoor::findPath(tank, 0, 0, 0, top, true, 0, true, false, nullptr, 0);
        EXPECT_EQ(found.result, kPathFound) << c.height;
        EXPECT_EQ(kestrelmoor::findPath(tank, 0, 0, 0, c.height, true, 0, true, false, nullptr, 0).result,
                  kPathNotFound);
        EXPECT_EQ(kestrelmoor::getMovementRange(tank).size(), c.reachable) << c.height;
        // Two tiles are added to the range, cut off at the map's end: min(4 + 2, 6) = 6 and min(1
        // + 2, 1) = 1.
        EXPECT_EQ(kestrelmoor::getReachableTiles(tank, 2, {}).size(), std::min<size_t>(c.reachable + 2, c.height));
        EXPECT_EQ(Path::create(tank, 0, top, false, true, false, 3, false)->isFound(), true);
        TestUnit* offMap = TestUnit::create(kTank, me, kGroundLayer);
        offMap->setMapPosition(-1, -1);
        EXPECT_TRUE(kestrelmoor::getMovementRange(offMap).empty());
        EXPECT_EQ(kestrelmoor::findPath(offMap, -1, -1, 0, 0, true, 0, true, false, nullptr, 0).result, kPathNotFound);
    }
}

} // namespace
