// The places a builder may put a new unit down, on the battle's records alone: no node, no GL.
#include "src/rules/FindBuildPlaces.h"

#include "src/rules/HexGeometry.h"
#include "src/rules/HexGrid.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

using kestrelmoor::BattleState;
using kestrelmoor::BuildSite;
using kestrelmoor::TilePlace;

// A new map's tiles are of type 0, so grassMap sets no types and only the water tile is changed by
// hand.
constexpr int32_t kGrass = 0;
constexpr int32_t kWater = 1;

// A 5 x 5 grass map.
BattleState grassMap() {
    kestrelmoor::HexMetrics metrics;
    EXPECT_TRUE(kestrelmoor::computeHexMetrics(64, 64, &metrics));
    BattleState state;
    state.setMap(std::make_shared<kestrelmoor::MapState>(5, 5, metrics));
    return state;
}

// A unit record with the health standing on the place.
void stand(BattleState& state, int32_t id, const TilePlace& place, int32_t health) {
    kestrelmoor::UnitState& unit = state.addUnit(id);
    unit.health = health;
    unit.column = place.first;
    unit.row = place.second;
    // The unit is entered on the tile as well as in its own record, so that both agree on where it
    // stands.
    state.getMap()->getTile(place.first, place.second)->unitIds.push_back(id);
}

// Drops the order, so that a test of which places are offered does not also depend on the
// sequence.
std::set<TilePlace> asSet(const std::vector<TilePlace>& places) {
    return {places.begin(), places.end()};
}

TEST(FindBuildPlacesTest, AFreeNeighbourOfTheOptionsTypeWithoutAKnownMineTakesTheBuild) {
    BattleState state = grassMap();
    // The centre first, then the six neighbours.
    const std::vector<int> ring = kestrelmoor::getTileRing(2, 2, 1, 0);
    // The ring begins with its own length: 1 + 7 tiles x 2 numbers = 15.
    ASSERT_EQ(ring.size(), 15u);
    std::vector<TilePlace> around;
    // Starting at 3 skips the length and the centre's column and row.
    for (size_t i = 3; i + 1 < ring.size(); i += 2) {
        around.emplace_back(ring[i], ring[i + 1]);
    }
    // The builder stands on the centre. Neighbour 0 holds a living unit, 1 a wreck with no health,
    // 2 gets the mine and 3 turns to water, which leaves 1, 4 and 5.
    stand(state, 1, {2, 2}, 10);
    stand(state, 2, around[0], 10);
    stand(state, 3, around[1], 0);
    state.getMap()->getTile(around[3].first, around[3].second)->type = kWater;
    // Mines are known only through this callback; neither the tile nor the site holds them.
    const auto mineAtThird = [&](int32_t column, int32_t row) { return TilePlace(column, row) == around[2]; };

    BuildSite site;
    site.column = 2;
    site.row = 2;
    site.tileTypes = {kGrass};
    const std::vector<TilePlace> places = kestrelmoor::findBuildPlaces(state, site, mineAtThird);
    EXPECT_EQ(asSet(places), (std::set<TilePlace>{around[1], around[4], around[5]}))
        << "a unit with health, a known mine and another type keep the build off; a wreck does not";
    EXPECT_EQ(places.front(), around[1]) << "in ring order";

    // With water allowed and no mine callback, neighbours 3 and 2 open up, and only the living
    // unit still blocks its tile.
    site.tileTypes = {kGrass, kWater};
    EXPECT_EQ(asSet(kestrelmoor::findBuildPlaces(state, site, nullptr)),
              (std::set<TilePlace>{around[1], around[2], around[3], around[4], around[5]}));
    // An empty list of types matches no tile; it does not mean that any type will do.
    site.tileTypes.clear();
    EXPECT_TRUE(kestrelmoor::findBuildPlaces(state, site, nullptr).empty()) << "an option of no tile type";
}

TEST(FindBuildPlacesTest, OnlyPlacesOnTheMapAreOffered) {
    BattleState state = grassMap();
    BuildSite site;
    site.tileTypes = {kGrass};
    // At the corner (0, 0) only (1, 0) and (0, 1) of the six neighbours lie on a map, so the
    // search has to drop the others before it looks at their tiles.
    for (const TilePlace& place : kestrelmoor::findBuildPlaces(state, site, nullptr)) {
        EXPECT_TRUE(state.getMap()->isOnMap(place.first, place.second));
        EXPECT_NE(place, TilePlace(0, 0));
    }
    // Without this the loop above would also pass on an empty result, having checked nothing.
    EXPECT_FALSE(kestrelmoor::findBuildPlaces(state, site, nullptr).empty());
    // Column 7 lies so far outside the 5 columns that no neighbour of it is on the map either.
    site.column = 7;
    EXPECT_TRUE(kestrelmoor::findBuildPlaces(state, site, nullptr).empty()) << "a builder off the map";
    EXPECT_TRUE(kestrelmoor::findBuildPlaces(BattleState(), BuildSite(), nullptr).empty()) << "no map";
}

} // namespace
