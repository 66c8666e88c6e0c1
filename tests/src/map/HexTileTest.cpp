/*
 * Checks what a tile knows apart from its markers: its type, the units and mine on it, its viewers
 * and fog, who may land there and where its neighbours lie. The fixture loads a special level with
 * two sides and makes the map, and the tests then put units on tiles and read the answers from the
 * tile or from the map's own state records. Those records have to follow the tiles with every unit
 * added or removed, so both are checked against the same steps.
 */
#include "src/map/HexTile.h"

#include "gannet/sprite_nodes/GNSprite.h"
#include "src/level/TileTemplate.h"
#include "src/map/FogOfWarTile.h"
#include "src/map/HexMap.h"
#include "src/rules/MapState.h"
#include "src/units/CarrierComponent.h"
#include "support/MapFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using kestrelmoor::HexTile;
using kmtest::TestPlayer;
using kmtest::TestUnit;

namespace {

constexpr int32_t kWater = 1;

class HexTileTest : public kmtest::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        // The fixed coordinates in the tests rely on this level's terrain, for instance water at
        // (2, 4) and an airfield at (8, 2), but not at (8, 3).
        loadTileTestLevel();
        std::tie(me, enemy) = setTwoSides(false);
        makeMap();
    }

    HexTile* tile(int column, int row) const { return map->getTileAt(column, row); }

    TestPlayer* me = nullptr;
    TestPlayer* enemy = nullptr;
};

TEST_F(HexTileTest, ATypeOutsideTheTableBecomesTypeZero) {
    const int32_t count = kestrelmoor::TileTemplate::getCount();
    struct Case {
        int32_t asked, kept;
    };
    // The count itself is the first type past the table and count - 1 the last one in it, so the
    // pair pins the upper bound exactly.
    for (const Case& c : {Case{-1, 0}, Case{count, 0}, Case{count - 1, count - 1}, Case{kWater, kWater}}) {
        HexTile* made = HexTile::create(c.asked, 1, 2, 62, 64);
        EXPECT_EQ(made->getTileType(), c.kept) << c.asked;
        EXPECT_EQ(made->getContentSize().width, 62);
        EXPECT_EQ(made->getMapPositionX(), 1);
        EXPECT_EQ(made->getMapPositionY(), 2);
    }
}

TEST_F(HexTileTest, UnitsAreListedOnceAndMinesKeptApart) {
    HexTile* grass = tile(3, 2);
    TestUnit* tank = placeUnit(kTank, me, 3, 2);
    // placeUnit has already put the tank on the tile, so this is a second add of the same unit and
    // must not list it twice.
    grass->addUnit(tank);
    EXPECT_EQ(grass->getUnits().size(), 1u);
    EXPECT_EQ(grass->getUnit(), tank);
    EXPECT_TRUE(grass->isOccupied());
    gannet::GNSprite* occupied = grass->getMarkerSprite(HexTile::Marker::Occupied);
    ASSERT_NE(occupied, nullptr);
    EXPECT_TRUE(occupied->isVisible());

    TestUnit* other = TestUnit::create(kTank, me, kGroundLayer);
    // Removing a unit that was never here must leave the tank alone, even though both are of the
    // same kind and layer.
    grass->removeUnit(other);
    EXPECT_EQ(grass->getUnits().size(), 1u);

    TestUnit* mine = TestUnit::create(kBunker, enemy, 5);
    kmtest::TestMine::addTo(mine, false);
    grass->addUnit(mine);
    EXPECT_EQ(grass->getMine(), mine);
    EXPECT_EQ(grass->getUnits().size(), 1u);
    grass->removeUnit(mine);
    EXPECT_EQ(grass->getMine(), nullptr);

    // A unit without health stays in the list but is passed over by the queries. Restoring its
    // health brings it back without another addUnit.
    tank->setHealth(0);
    EXPECT_FALSE(grass->isOccupied());
    EXPECT_EQ(grass->getUnit(), nullptr);
    EXPECT_EQ(grass->getUnitOnLayer(kGroundLayer), nullptr);
    tank->setHealth(5);
    EXPECT_EQ(grass->getUnitOnLayer(kGroundLayer), tank);

    grass->removeUnit(tank);
    EXPECT_TRUE(grass->getUnits().empty());
    runFor(0.4f);
    EXPECT_FALSE(occupied->isVisible()) << "the last unit gone hides the occupied sprite";
    // Water has no occupied sprite.
    EXPECT_EQ(tile(2, 4)->getMarkerSprite(HexTile::Marker::Occupied), nullptr);
}

TEST_F(HexTileTest, TheMapsRecordsFollowUnitsFootprintsAndMines) {
    // The record is looked up anew in each call, so the same expression can be used before and
    // after a change.
    const auto bare = [this](int column, int row) { return map->getState().getTile(column, row)->isBare(); };
    EXPECT_EQ(map->getState().getTile(2, 4)->type, kWater);
    EXPECT_TRUE(bare(3, 2));
    TestUnit* tank = placeUnit(kTank, me, 3, 2);
    EXPECT_FALSE(bare(3, 2));
    tile(3, 2)->removeUnit(tank);
    EXPECT_TRUE(bare(3, 2));

    TestUnit* mine = TestUnit::create(kBunker, enemy, 5);
    kmtest::TestMine::addTo(mine, false);
    tile(3, 2)->addUnit(mine);
    EXPECT_FALSE(bare(3, 2));
    tile(3, 2)->removeUnit(mine);
    EXPECT_TRUE(bare(3, 2));

    // The ship stands on (4, 4) but also covers (3, 5). Removing it from its own tile has to clear
    // the records of the whole footprint.
    TestUnit* ship = placeUnit(kShip, me, 4, 4, kGroundLayer, 0);
    EXPECT_FALSE(bare(3, 5)) << "a footprint tile";
    tile(4, 4)->removeUnit(ship);
    EXPECT_TRUE(bare(3, 5));
    EXPECT_TRUE(bare(4, 4));

    // A tile outside the map's grid leaves the record of its place alone.
    HexTile* loose = HexTile::create(0, 3, 2, 62, 64);
    loose->addUnit(TestUnit::create(kTank, me, kGroundLayer));
    EXPECT_TRUE(bare(3, 2));
}

TEST_F(HexTileTest, ViewerCountsFogAndRevealTheTileOnlyAtTheirEdges) {
    HexTile* watched = tile(5, 5);
    kestrelmoor::FogOfWarTile fog;
    watched->setFogTile(&fog);
    EXPECT_TRUE(watched->isFogged());
    // The first argument is true to take a viewer away and false to add one. The result is true
    // just when the count leaves or reaches 0, the two moments at which the fog changes.
    EXPECT_TRUE(watched->changeViewers(false, false)) << "0 to 1";
    EXPECT_TRUE(fog.isSeeing());
    EXPECT_FALSE(watched->changeViewers(false, false)) << "1 to 2";
    EXPECT_FALSE(watched->changeViewers(true, false)) << "2 to 1";
    EXPECT_TRUE(fog.isSeeing());
    // This has to come before the last viewer leaves, since the fog that closes then takes over
    // whether the active player has explored the tile.
    watched->setExploredBy(me, true);
    EXPECT_TRUE(watched->changeViewers(true, false)) << "1 to 0";
    EXPECT_FALSE(fog.isSeeing());
    EXPECT_TRUE(fog.isExplored()) << "the active player had explored it";
    EXPECT_TRUE(watched->isFogged());

    // Three counted viewers and a listed one make sure that the reset drops everything in one go
    // and doesn't merely step the count down.
    for (int i = 0; i < 3; ++i) {
        watched->changeViewers(false, false);
    }
    watched->addViewer(TestUnit::create(kTank, me, kGroundLayer), true);
    watched->resetVisibility();
    EXPECT_EQ(watched->getViewerCount(), 0);
    EXPECT_TRUE(watched->getViewers().empty());
    EXPECT_FALSE(fog.isSeeing());
}

TEST_F(HexTileTest, AircraftLandOnFriendlyTransportersAndInDepotAreas) {
    TestUnit* plane = TestUnit::create(kPlane, me, kAircraftLayer);
    kmtest::TestAirplane::addTo(plane, false);
    TestUnit* carrier = placeUnit(kShip, me, 4, 4, kGroundLayer, 0);
    // The number is the room left in the hold: with 1 the plane may land, and with 0 on the second
    // ship below it is refused.
    kmtest::TestTransport* hold = kmtest::TestTransport::addTo(carrier, 1, {kPlane});
    EXPECT_TRUE(tile(4, 4)->canLandHere(plane));
    EXPECT_TRUE(tile(3, 5)->canLandHere(plane)) << "on the carrier's footprint";
    EXPECT_FALSE(tile(4, 4)->canLandHere(TestUnit::create(kPlane, enemy, kAircraftLayer)));
    (void)hold;
    TestUnit* full = placeUnit(kShip, me, 6, 1, kGroundLayer, 0);
    kmtest::TestTransport::addTo(full, 0, {kPlane});
    EXPECT_FALSE(tile(6, 1)->canLandHere(plane));

    TestUnit* depot = placeUnit(kBunker, me, 8, 1);
    kmtest::TestSupply::addTo(depot, {tile(8, 2)});
    kestrelmoor::Unit::registerUnit(depot, 1);
    EXPECT_TRUE(tile(8, 2)->canLandHere(plane)) << "an airfield in the depot's area";
    EXPECT_FALSE(tile(8, 3)->canLandHere(plane)) << "no airfield";
    EXPECT_FALSE(tile(8, 2)->canLandHere(TestUnit::create(kPlane, enemy, kAircraftLayer)));
}

TEST_F(HexTileTest, GeometryQueriesWalkTheMapsNeighbours) {
    HexTile* middle = tile(4, 4);
    EXPECT_EQ(middle->getNeighbor(-1), nullptr);
    // Directions past 5 wrap around, so 7 is 7 - 6 = 1, but a negative one gives no neighbour at
    // all.
    EXPECT_EQ(middle->getNeighbor(7), middle->getNeighbor(1));
    EXPECT_EQ(middle->getNeighbor(1), tile(3, 5));
    // Every second row is shifted by half a tile. From row 4 the directions 0, 1 and 5 lead to a
    // lower column and so off the map at column 0, while from row 3 the directions 1 and 5 stay in
    // the same column.
    for (const int direction : {0, 1, 5}) {
        EXPECT_EQ(tile(0, 4)->getNeighbor(direction), nullptr) << direction;
    }
    EXPECT_EQ(tile(0, 3)->getNeighbor(1), tile(0, 4));
    EXPECT_EQ(tile(0, 3)->getNeighbor(5), tile(0, 2));
    EXPECT_EQ(tile(3, 0)->getNeighbor(4), nullptr);
    EXPECT_EQ(tile(3, 0)->getNeighbor(5), nullptr);
    for (int direction = 0; direction < 6; ++direction) {
        HexTile* next = middle->getNeighbor(direction);
        EXPECT_EQ(middle->getDirectionTo(next), direction);
        EXPECT_TRUE(middle->isAdjacentTo(next)) << direction;
        // (4, 4) lies far enough inside for two steps in every direction, so neither neighbour
        // lookup in the loop returns null.
        EXPECT_EQ(middle->getDirectionToTwoSteps(next->getNeighbor(direction)), direction);
    }
    EXPECT_EQ(middle->getDirectionTo(tile(6, 4)), -1);
    EXPECT_EQ(middle->getDirectionTo(nullptr), -1);
    EXPECT_FALSE(middle->isAdjacentTo(tile(6, 4)));
    // Column and row each differ by just one, but because of the shifted rows (4, 4) touches (3,
    // 5) and not (5, 5).
    EXPECT_FALSE(middle->isAdjacentTo(tile(5, 5)));
    EXPECT_FALSE(middle->isAdjacentTo(middle));
}

} // namespace
