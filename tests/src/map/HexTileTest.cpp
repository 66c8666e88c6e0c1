#include "src/map/HexTile.h"

#include "gannet/sprite_nodes/GNSprite.h"
#include "src/level/TileTemplate.h"
#include "src/map/FogOfWarTile.h"
#include "src/map/HexMap.h"
#include "src/map/MapState.h"
#include "src/units/CarrierComponent.h"
#include "support/MapFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using kestrelmoor::HexTile;
using kmtest::TestPlayer;
using kmtest::TestUnit;

namespace {

constexpr int32_t kWater = 1;
constexpr int32_t kReef = 2;

class HexTileTest : public kmtest::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        // Grass, but water on row 4 from column 2 to 6, reef at (8, 7), cover at (8, 5) and an airfield at
        // (8, 2). Rows as seen: the top row first.
        loadLevels(
            {{1,
              {"0 0 0 0 0 0 0 0 2 0", "0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 4 0", "0 0 1 1 1 1 1 0 0 0",
               "0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 3 0", "0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0"}}});
        me = TestPlayer::create(0);
        enemy = TestPlayer::create(1);
        setPlayers({me, enemy});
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
    for (const Case& c : {Case{-1, 0}, Case{count, 0}, Case{count - 1, count - 1}, Case{kWater, kWater}}) {
        HexTile* made = HexTile::create(c.asked, 1, 2, 62, 64);
        EXPECT_EQ(made->getTileType(), c.kept) << c.asked;
        EXPECT_EQ(made->getContentSize().width, 62);
        EXPECT_EQ(made->getMapPositionX(), 1);
        EXPECT_EQ(made->getMapPositionY(), 2);
    }
}

TEST_F(HexTileTest, TerrainRulesComeFromTheTileType) {
    EXPECT_EQ(tile(2, 4)->getTileType(), kWater);
    EXPECT_EQ(tile(2, 4)->getStepCost(nullptr), 2);
    EXPECT_EQ(tile(2, 4)->getMovementCost(kTank), -1);
    EXPECT_EQ(tile(2, 4)->getMovementCost(kShip), 1);
    EXPECT_EQ(tile(2, 4)->getMovementCost(kBunker), 0);
    EXPECT_EQ(tile(2, 4)->getMovementCostOrBlocked(kBunker), -1);
    EXPECT_EQ(tile(2, 4)->getMovementCostOrBlocked(kShip), 1);
    TestUnit* tank = TestUnit::create(kTank, me, kGroundLayer);
    EXPECT_EQ(tile(2, 4)->getStepCost(tank), -1);
    EXPECT_EQ(tile(8, 5)->getStepCost(tank), 2);
    EXPECT_EQ(tile(8, 7)->getTileType(), kReef);
    EXPECT_TRUE(tile(8, 2)->isAirfield());
    EXPECT_FALSE(tile(8, 4)->isAirfield());
    EXPECT_TRUE(tile(8, 5)->canCamouflage());
    EXPECT_FALSE(tile(0, 0)->blocksSight());
}

TEST_F(HexTileTest, UnitsAreListedOnceAndMinesKeptApart) {
    HexTile* grass = tile(3, 2);
    TestUnit* tank = placeUnit(kTank, me, 3, 2);
    grass->addUnit(tank);
    EXPECT_EQ(grass->getUnits().size(), 1u);
    EXPECT_EQ(grass->getUnit(), tank);
    EXPECT_TRUE(grass->isOccupied());
    gannet::GNSprite* occupied = grass->getMarkerSprite(HexTile::Marker::Occupied);
    ASSERT_NE(occupied, nullptr);
    EXPECT_TRUE(occupied->isVisible());

    TestUnit* other = TestUnit::create(kTank, me, kGroundLayer);
    grass->removeUnit(other);
    EXPECT_EQ(grass->getUnits().size(), 1u);

    TestUnit* mine = TestUnit::create(kBunker, enemy, 5);
    kmtest::TestMine::addTo(mine, false);
    grass->addUnit(mine);
    EXPECT_EQ(grass->getMine(), mine);
    EXPECT_EQ(grass->getUnits().size(), 1u);
    grass->removeUnit(mine);
    EXPECT_EQ(grass->getMine(), nullptr);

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

TEST_F(HexTileTest, AThreeTileUnitCoversTheTilesAlongItsFacing) {
    TestUnit* ship = placeUnit(kShip, me, 4, 4, kGroundLayer, 0);
    EXPECT_EQ(ship->getFootprintRadius(), 1);
    EXPECT_TRUE(tile(3, 5)->hasFootprintUnit(ship)) << "north-west, direction 1";
    EXPECT_TRUE(tile(4, 3)->hasFootprintUnit(ship)) << "south-east, direction 4";
    EXPECT_FALSE(tile(4, 4)->hasFootprintUnit(ship)) << "not the origin";
    EXPECT_EQ(tile(3, 5)->getFootprintUnit(), ship);
    EXPECT_TRUE(tile(3, 5)->hasFootprintUnitOnLayer(kGroundLayer));
    EXPECT_EQ(tile(3, 5)->getFootprintUnitOnLayer(kLowAirLayer), nullptr);
    EXPECT_TRUE(tile(3, 5)->hasOtherFootprintUnit(nullptr, false, false));
    EXPECT_FALSE(tile(3, 5)->hasOtherFootprintUnit(ship, false, false));
    TestUnit* tank = TestUnit::create(kTank, me, kGroundLayer);
    EXPECT_TRUE(tile(3, 5)->hasOtherFootprintUnit(tank, true, false));
    EXPECT_FALSE(
        tile(3, 5)->hasOtherFootprintUnit(TestUnit::create(kPlane, me, kAircraftLayer), true, false));
    ship->setHiddenByFog(true, 0);
    EXPECT_FALSE(tile(3, 5)->hasOtherFootprintUnit(tank, true, false));
    EXPECT_TRUE(tile(3, 5)->hasOtherFootprintUnit(tank, true, true));

    tile(4, 4)->removeUnit(ship);
    EXPECT_FALSE(tile(3, 5)->hasFootprintUnit(ship));
    EXPECT_FALSE(tile(4, 3)->hasFootprintUnit(ship));
}

TEST_F(HexTileTest, ViewerCountsFogAndRevealTheTileOnlyAtTheirEdges) {
    HexTile* watched = tile(5, 5);
    kestrelmoor::FogOfWarTile fog;
    watched->setFogTile(&fog);
    EXPECT_TRUE(watched->isFogged());
    EXPECT_TRUE(watched->changeViewers(false, false)) << "0 to 1";
    EXPECT_TRUE(fog.isSeeing());
    EXPECT_FALSE(watched->changeViewers(false, false)) << "1 to 2";
    EXPECT_FALSE(watched->changeViewers(true, false)) << "2 to 1";
    EXPECT_TRUE(fog.isSeeing());
    watched->setExploredBy(me, true);
    EXPECT_TRUE(watched->changeViewers(true, false)) << "1 to 0";
    EXPECT_FALSE(fog.isSeeing());
    EXPECT_TRUE(fog.isExplored()) << "the active player had explored it";
    EXPECT_TRUE(watched->isFogged());

    for (int i = 0; i < 3; ++i) {
        watched->changeViewers(false, false);
    }
    watched->addViewer(TestUnit::create(kTank, me, kGroundLayer), true);
    watched->resetVisibility();
    EXPECT_EQ(watched->getViewerCount(), 0);
    EXPECT_TRUE(watched->getViewers().empty());
    EXPECT_FALSE(fog.isSeeing());
}

TEST_F(HexTileTest, ExploredBitsBelongToThePlayersInTheList) {
    HexTile* explored = tile(1, 1);
    EXPECT_EQ(explored->getVisibilityState(me), 0);
    explored->setExploredBy(me, true);
    EXPECT_TRUE(explored->isExploredBy(me));
    EXPECT_FALSE(explored->isExploredBy(enemy));
    EXPECT_EQ(explored->getVisibilityState(me), 1);
    explored->changeViewers(false, false);
    EXPECT_EQ(explored->getVisibilityState(enemy), 2);
    TestPlayer* outsider = TestPlayer::create(5);
    explored->setExploredBy(outsider, true);
    EXPECT_FALSE(explored->isExploredBy(outsider));
    explored->setExploredBy(me, false);
    EXPECT_FALSE(explored->isExploredBy(me));
}

TEST_F(HexTileTest, FogHidesAndRevealsTheUnitsOnTheTile) {
    TestUnit* tank = placeUnit(kTank, enemy, 2, 2);
    tile(2, 2)->changeViewers(false, false);
    EXPECT_FALSE(tank->isInvisible());
    tile(2, 2)->changeViewers(true, false);
    EXPECT_TRUE(tank->isInvisible()) << "a single-tile unit on a tile that became fogged";
    tile(2, 2)->changeViewers(false, false);
    EXPECT_FALSE(tank->isInvisible());

    // A multi-tile unit shows while any tile of its footprint is seen.
    TestUnit* ship = placeUnit(kShip, enemy, 4, 4, kGroundLayer, 0);
    ship->setHiddenByFog(true, 0);
    tile(3, 5)->changeViewers(false, false);
    EXPECT_FALSE(ship->isInvisible());
    EXPECT_FALSE(tile(4, 4)->isUnseen(ship));
    EXPECT_TRUE(tile(4, 4)->isUnseen(tank));
    tile(3, 5)->changeViewers(true, false);
    EXPECT_TRUE(ship->isInvisible());
    EXPECT_TRUE(tile(4, 4)->isUnseen(ship));
}

TEST_F(HexTileTest, PassabilityFollowsTerrainFootprintsAndTheUnitsOnTheTile) {
    struct Case {
        const char* name;
        // Sets the scene up and gives the moving unit and the tile it asks about.
        std::function<std::pair<kestrelmoor::Unit*, HexTile*>()> setUp;
        int32_t rotation;
        bool respectFog, ignoreUnits, goal, ignoreTerrain, enemyMinesBlock;
        bool passable;
    };
    const auto tank = [this](TestPlayer* owner = nullptr) {
        TestUnit* unit = placeUnit(kTank, owner ? owner : me, 0, 0);
        return unit;
    };
    const Case cases[] = {
        {"open grass", [&] { return std::make_pair<kestrelmoor::Unit*>(tank(), tile(1, 1)); }, -1, false,
         false, false, false, false, true},
        {"terrain closed to the unit", [&] { return std::make_pair<kestrelmoor::Unit*>(tank(), tile(3, 4)); },
         -1, false, false, false, false, false, false},
        {"terrain ignored", [&] { return std::make_pair<kestrelmoor::Unit*>(tank(), tile(3, 4)); }, -1, false,
         false, false, true, false, true},
        {"closed terrain under the unit itself",
         [&] { return std::make_pair<kestrelmoor::Unit*>(placeUnit(kTank, me, 3, 4), tile(3, 4)); }, -1,
         false, false, false, false, false, true},
        {"closed terrain under the unit's own footprint",
         [&] {
             return std::make_pair<kestrelmoor::Unit*>(placeUnit(kShip, me, 2, 4, kGroundLayer, 1), tile(1, 4));
         },
         -1, false, false, false, false, false, true},
        {"reef closed to human players",
         [&] { return std::make_pair<kestrelmoor::Unit*>(tank(), tile(8, 7)); }, -1, false, false, false,
         false, false, false},
        {"reef open to the computer",
         [&] { return std::make_pair<kestrelmoor::Unit*>(tank(TestPlayer::create(2, true)), tile(8, 7)); },
         -1, false, false, false, false, false, true},
        {"enemy ground unit",
         [&] {
             placeUnit(kTank, enemy, 1, 1);
             return std::make_pair<kestrelmoor::Unit*>(tank(), tile(1, 1));
         },
         -1, false, false, false, false, false, false},
        {"enemy ground unit, units ignored",
         [&] {
             placeUnit(kTank, enemy, 1, 1);
             return std::make_pair<kestrelmoor::Unit*>(tank(), tile(1, 1));
         },
         -1, false, true, false, false, false, true},
        {"friendly land unit that may not share",
         [&] {
             placeUnit(kTank, me, 1, 1);
             return std::make_pair<kestrelmoor::Unit*>(tank(), tile(1, 1));
         },
         -1, false, false, false, false, false, false},
        {"friendly flying aircraft",
         [&] {
             kmtest::TestAirplane::addTo(placeUnit(kPlane, me, 1, 1, kLowAirLayer), false);
             return std::make_pair<kestrelmoor::Unit*>(tank(), tile(1, 1));
         },
         -1, false, false, false, false, false, true},
        {"friendly flying aircraft on the goal tile",
         [&] {
             kmtest::TestAirplane::addTo(placeUnit(kPlane, me, 1, 1, kLowAirLayer), false);
             return std::make_pair<kestrelmoor::Unit*>(tank(), tile(1, 1));
         },
         -1, false, false, true, false, false, false},
        {"enemy flying aircraft beside unseen tiles",
         [&] {
             kmtest::TestAirplane::addTo(placeUnit(kPlane, enemy, 1, 1, kLowAirLayer), false);
             return std::make_pair<kestrelmoor::Unit*>(tank(), tile(1, 1));
         },
         -1, false, false, false, false, false, false},
        {"enemy flying aircraft among seen tiles",
         [&] {
             kmtest::TestAirplane::addTo(placeUnit(kPlane, enemy, 1, 1, kLowAirLayer), false);
             map->revealFogOfWar(1, 1, 2, false, false);
             return std::make_pair<kestrelmoor::Unit*>(tank(), tile(1, 1));
         },
         -1, false, false, false, false, false, true},
        {"a mine among the units",
         [&] {
             TestUnit* mine = TestUnit::create(kBunker, enemy, kGroundLayer);
             tile(1, 1)->addUnit(mine);
             kmtest::TestMine::addTo(mine, false);
             return std::make_pair<kestrelmoor::Unit*>(tank(), tile(1, 1));
         },
         -1, false, false, true, false, false, true},
        {"enemy mine, mines block",
         [&] {
             TestUnit* mine = TestUnit::create(kBunker, enemy, 5);
             kmtest::TestMine::addTo(mine, false);
             tile(1, 1)->addUnit(mine);
             return std::make_pair<kestrelmoor::Unit*>(tank(), tile(1, 1));
         },
         -1, false, false, false, false, true, false},
        {"enemy mine, mines do not block",
         [&] {
             TestUnit* mine = TestUnit::create(kBunker, enemy, 5);
             kmtest::TestMine::addTo(mine, false);
             tile(1, 1)->addUnit(mine);
             return std::make_pair<kestrelmoor::Unit*>(tank(), tile(1, 1));
         },
         -1, false, false, false, false, false, true},
        {"own mine under a submerged submarine",
         [&] {
             TestUnit* mine = TestUnit::create(kBunker, me, 5);
             kmtest::TestMine::addTo(mine, false);
             tile(3, 4)->addUnit(mine);
             return std::make_pair<kestrelmoor::Unit*>(placeUnit(kShip, me, 5, 4, 6), tile(3, 4));
         },
         -1, false, false, false, false, false, false},
        {"hidden moving enemy on a fogged tile",
         [&] {
             placeUnit(kTank, enemy, 1, 1)->setHiddenByFog(true, 0);
             return std::make_pair<kestrelmoor::Unit*>(tank(), tile(1, 1));
         },
         -1, true, false, false, false, false, true},
        {"hidden moving enemy on a seen tile",
         [&] {
             TestUnit* hidden = placeUnit(kTank, enemy, 1, 1);
             tile(1, 1)->changeViewers(false, false);
             hidden->setHiddenByFog(true, 0);
             return std::make_pair<kestrelmoor::Unit*>(tank(), tile(1, 1));
         },
         -1, true, false, false, false, false, true},
        {"enemy bunker on a fogged tile",
         [&] {
             placeUnit(kBunker, enemy, 1, 1);
             return std::make_pair<kestrelmoor::Unit*>(tank(), tile(1, 1));
         },
         -1, true, false, false, false, false, false},
        {"camouflaged unit needing cover on open ground",
         [&] {
             TestUnit* unit = tank();
             kmtest::TestCamouflage::addTo(unit, true, 1);
             return std::make_pair<kestrelmoor::Unit*>(unit, tile(1, 1));
         },
         -1, false, false, false, false, false, false},
        {"camouflaged unit needing cover in cover",
         [&] {
             TestUnit* unit = tank();
             kmtest::TestCamouflage::addTo(unit, true, 1);
             return std::make_pair<kestrelmoor::Unit*>(unit, tile(8, 5));
         },
         -1, false, false, false, false, false, true},
        {"ship whose bow would hit an enemy ship",
         [&] {
             placeUnit(kShip, enemy, 6, 4, kGroundLayer, 1);
             return std::make_pair<kestrelmoor::Unit*>(placeUnit(kShip, me, 3, 4, kGroundLayer, 1),
                                                       tile(4, 4));
         },
         1, false, false, false, false, false, false},
        {"the same ship asked about its centre tile alone",
         [&] {
             placeUnit(kShip, enemy, 6, 4, kGroundLayer, 1);
             return std::make_pair<kestrelmoor::Unit*>(placeUnit(kShip, me, 3, 4, kGroundLayer, 1),
                                                       tile(4, 4));
         },
         -1, false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        // Every case on a fresh map.
        scene->onExit();
        map->cleanup();
        scene.reset();
        map.reset();
        makeMap();
        const auto [unit, asked] = c.setUp();
        EXPECT_EQ(asked->isPassableFor(unit, c.rotation, c.respectFog, c.ignoreUnits,
                                       c.goal ? asked : nullptr, c.ignoreTerrain, c.enemyMinesBlock),
                  c.passable)
            << c.name;
    }
}

TEST_F(HexTileTest, AircraftLandOnFriendlyTransportersAndInDepotAreas) {
    TestUnit* plane = TestUnit::create(kPlane, me, kAircraftLayer);
    kmtest::TestAirplane::addTo(plane, false);
    TestUnit* carrier = placeUnit(kShip, me, 4, 4, kGroundLayer, 0);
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
    kestrelmoor::Unit::registerId(1, depot);
    EXPECT_TRUE(tile(8, 2)->canLandHere(plane)) << "an airfield in the depot's area";
    EXPECT_FALSE(tile(8, 3)->canLandHere(plane)) << "no airfield";
    EXPECT_FALSE(tile(8, 2)->canLandHere(TestUnit::create(kPlane, enemy, kAircraftLayer)));
}

TEST_F(HexTileTest, GeometryQueriesWalkTheMapsNeighbours) {
    HexTile* middle = tile(4, 4);
    EXPECT_EQ(middle->getNeighbor(-1), nullptr);
    EXPECT_EQ(middle->getNeighbor(7), middle->getNeighbor(1));
    EXPECT_EQ(middle->getNeighbor(1), tile(3, 5));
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
        EXPECT_EQ(middle->getDirectionToTwoSteps(next->getNeighbor(direction)), direction);
    }
    EXPECT_EQ(middle->getDirectionTo(tile(6, 4)), -1);
    EXPECT_EQ(middle->getDirectionTo(nullptr), -1);
    EXPECT_FALSE(middle->isAdjacentTo(tile(6, 4)));
    EXPECT_FALSE(middle->isAdjacentTo(tile(5, 5)));
    EXPECT_FALSE(middle->isAdjacentTo(middle));
}

} // namespace
