/*
 * Checks the map rules on one loaded level with two sides: terrain costs, the tiles a long unit
 * covers, explored bits, fog, and whether a unit may enter a tile. Tests place units through the
 * fixture and read the outcome back from the tiles, the map state and the units' records. The
 * passability test runs a table of scenes, each on a newly made state. The last test shows that a
 * record follows its unit's setters, which the rules that read records depend on.
 */
#include "src/rules/MapState.h"

#include "src/map/HexTile.h"
#include "src/map/PlayedBattle.h"
#include "src/rules/HexGrid.h"
#include "support/MapStateFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <utility>
#include <vector>

using kmtest::TestPlayer;
using kmtest::TestUnit;

namespace {

// These numbers must match the loaded level, where (2, 4) is water and (8, 7) is reef.
constexpr int32_t kWater = 1;
constexpr int32_t kReef = 2;

class MapStateTest : public kmtest::MapStateFixture {
protected:
    void SetUp() override {
        MapStateFixture::SetUp();
        loadTileTestLevel();
        std::tie(me, enemy) = setTwoSides(false);
        makeState();
    }

    static const kestrelmoor::BattleState& battle() { return kestrelmoor::getPlayedBattle(); }
    // A plain pointer to the unit's own record. It is the same object the battle finds by id, so
    // checks may compare addresses.
    static const kestrelmoor::UnitState* record(const kestrelmoor::Unit* unit) { return unit->getState().get(); }
    static int32_t indexOf(const kestrelmoor::Player* player) { return kestrelmoor::HexTile::getPlayerListIndex(player); }

    // One more viewer for every tile within the radius, as the map's fog reveal gives them.
    void reveal(int32_t column, int32_t row, int32_t radius) {
        const std::vector<int> ring = kestrelmoor::getTileRing(column, row, radius, 0);
        for (size_t i = 1; i + 1 < ring.size(); i += 2) {
            // A ring can name places off the map: around (1, 1) a radius of 2 reaches row -1.
            if (tile(ring[i], ring[i + 1])) {
                // The last argument false adds a viewer; true takes one away.
                changeViewers(ring[i], ring[i + 1], false);
            }
        }
    }
};

TEST_F(MapStateTest, TerrainRulesComeFromTheTileType) {
    EXPECT_EQ(tile(2, 4)->type, kWater);
    EXPECT_EQ(tile(2, 4)->getStepCost(), 2);
    EXPECT_EQ(tile(2, 4)->getMovementCost(kTank), -1);
    EXPECT_EQ(tile(2, 4)->getMovementCost(kShip), 1);
    EXPECT_EQ(tile(2, 4)->getMovementCost(kBunker), 0);
    // The bunker's plain cost of 0 becomes -1 in this form, while the ship's cost of 1 comes back
    // unchanged.
    EXPECT_EQ(tile(2, 4)->getMovementCostOrBlocked(kBunker), -1);
    EXPECT_EQ(tile(2, 4)->getMovementCostOrBlocked(kShip), 1);
    TestUnit* tank = TestUnit::create(kTank, me, kGroundLayer);
    EXPECT_EQ(tank->getMovementCost(tile(2, 4)->type), -1);
    EXPECT_EQ(tank->getMovementCost(tile(8, 5)->type), 2);
    EXPECT_EQ(tile(8, 7)->type, kReef);
    EXPECT_TRUE(tile(8, 2)->isAirfield());
    EXPECT_FALSE(tile(8, 4)->isAirfield());
    EXPECT_TRUE(tile(8, 5)->canCamouflage());
    EXPECT_FALSE(tile(0, 0)->blocksSight());
}

TEST_F(MapStateTest, AThreeTileUnitCoversTheTilesAlongItsFacing) {
    // Facing 0 centres the ship on (4, 4) with its ends on two opposite neighbours, (3, 5) and (4,
    // 3). Only the ends carry the footprint mark; the centre does not.
    TestUnit* ship = placeUnit(kShip, me, 4, 4, kGroundLayer, 0);
    EXPECT_EQ(ship->getFootprintRadius(), 1);
    EXPECT_TRUE(tile(3, 5)->hasFootprintUnit(ship->getId())) << "north-west, direction 1";
    EXPECT_TRUE(tile(4, 3)->hasFootprintUnit(ship->getId())) << "south-east, direction 4";
    EXPECT_FALSE(tile(4, 4)->hasFootprintUnit(ship->getId())) << "not the origin";
    EXPECT_EQ(tile(3, 5)->getFootprintUnit(battle()), record(ship));
    EXPECT_NE(tile(3, 5)->getFootprintUnitOnLayer(battle(), kGroundLayer), nullptr);
    EXPECT_EQ(tile(3, 5)->getFootprintUnitOnLayer(battle(), kLowAirLayer), nullptr);
    EXPECT_TRUE(tile(3, 5)->hasOtherFootprintUnit(battle(), nullptr, false, false));
    // Passing the ship's own record leaves it out, so a unit does not get in its own way.
    EXPECT_FALSE(tile(3, 5)->hasOtherFootprintUnit(battle(), record(ship), false, false));
    TestUnit* tank = TestUnit::create(kTank, me, kGroundLayer);
    // With the third argument true the asking unit's layer matters: the ship counts for a tank on
    // the same layer but not for a plane on the aircraft layer.
    EXPECT_TRUE(tile(3, 5)->hasOtherFootprintUnit(battle(), record(tank), true, false));
    EXPECT_FALSE(
        tile(3, 5)->hasOtherFootprintUnit(battle(), record(TestUnit::create(kPlane, me, kAircraftLayer)), true, false));
    // From here the ship drops out of the answer unless the last argument is true, which counts
    // units hidden by fog as well.
    ship->setHiddenByFog(true, 0);
    EXPECT_FALSE(tile(3, 5)->hasOtherFootprintUnit(battle(), record(tank), true, false));
    EXPECT_TRUE(tile(3, 5)->hasOtherFootprintUnit(battle(), record(tank), true, true));

    // Taking the unit off its centre tile must clear both ends too, or they would go on reporting
    // a ship that has left.
    state->removeUnit(*tile(4, 4), 4, 4, *ship->getState());
    EXPECT_FALSE(tile(3, 5)->hasFootprintUnit(ship->getId()));
    EXPECT_FALSE(tile(4, 3)->hasFootprintUnit(ship->getId()));
}

// The visibility state is 0 for unexplored, 1 for explored and 2 while the tile has a viewer.
TEST_F(MapStateTest, ExploredBitsBelongToThePlayersInTheList) {
    kestrelmoor::TileState* explored = tile(1, 1);
    EXPECT_EQ(explored->getVisibilityState(indexOf(me)), 0);
    explored->setExploredByIndex(indexOf(me), true);
    EXPECT_TRUE(explored->isExploredByIndex(indexOf(me)));
    EXPECT_FALSE(explored->isExploredByIndex(indexOf(enemy)));
    EXPECT_EQ(explored->getVisibilityState(indexOf(me)), 1);
    // The viewer is not tied to the player who explored the tile: the enemy reads 2 afterwards,
    // though its own explored bit was unset just before.
    changeViewers(1, 1, false);
    EXPECT_EQ(explored->getVisibilityState(indexOf(enemy)), 2);
    // This player is not one of the two sides, so setting a bit at its index must leave nothing
    // behind to read.
    TestPlayer* outsider = TestPlayer::create(5);
    explored->setExploredByIndex(indexOf(outsider), true);
    EXPECT_FALSE(explored->isExploredByIndex(indexOf(outsider)));
    explored->setExploredByIndex(indexOf(me), false);
    EXPECT_FALSE(explored->isExploredByIndex(indexOf(me)));
}

TEST_F(MapStateTest, FogHidesAndRevealsTheUnitsOnTheTile) {
    TestUnit* tank = placeUnit(kTank, enemy, 2, 2);
    // Adds the one viewer that the next call takes away again, since the tank is hidden when the
    // tile loses its last viewer.
    changeViewers(2, 2, false);
    EXPECT_FALSE(tank->isInvisible());
    changeViewers(2, 2, true);
    EXPECT_TRUE(tank->isInvisible()) << "a single-tile unit on a tile that became fogged";
    changeViewers(2, 2, false);
    EXPECT_FALSE(tank->isInvisible());

    // A multi-tile unit shows while any tile of its footprint is seen.
    TestUnit* ship = placeUnit(kShip, enemy, 4, 4, kGroundLayer, 0);
    // Hidden by hand so that the next call has something to undo. That viewer goes to one end, (3,
    // 5), and not to (4, 4), where the ship was placed.
    ship->setHiddenByFog(true, 0);
    changeViewers(3, 5, false);
    EXPECT_FALSE(ship->isInvisible());
    EXPECT_FALSE(state->isUnseen(*tile(4, 4), 4, 4, record(ship)));
    // For the same tile the answer depends on the record passed in: the ship is seen through its
    // end, while for the single-tile tank only (4, 4) counts.
    EXPECT_TRUE(state->isUnseen(*tile(4, 4), 4, 4, record(tank)));
    changeViewers(3, 5, true);
    EXPECT_TRUE(ship->isInvisible());
    EXPECT_TRUE(state->isUnseen(*tile(4, 4), 4, 4, record(ship)));
}

TEST_F(MapStateTest, PassabilityFollowsTerrainFootprintsAndTheUnitsOnTheTile) {
    // The rows fill this by position, so the field order is part of the table: swapping two of the
    // bools would still compile and silently change what the rows mean.
    struct Case {
        const char* name;
        // Sets the scene up and gives the moving unit and the place it asks about.
        std::function<std::pair<kestrelmoor::Unit*, kestrelmoor::TilePlace>()> setUp;
        // With -1 only the centre tile is asked about; a facing also checks the tiles the
        // footprint would cover there.
        int32_t rotation;
        bool respectFog, ignoreUnits, goal, ignoreTerrain, enemyMinesBlock;
        bool passable;
    };
    const auto tank = [this](TestPlayer* owner = nullptr) {
        TestUnit* unit = placeUnit(kTank, owner ? owner : me, 0, 0);
        return unit;
    };
    // The scenes are built only when the loop calls setUp, after its makeState, so what one row
    // places is not there for the next.
    const Case cases[] = {
        {"open grass", [&] { return std::make_pair<kestrelmoor::Unit*>(tank(), kestrelmoor::TilePlace(1, 1)); }, -1, false,
         false, false, false, false, true},
        {"terrain closed to the unit", [&] { return std::make_pair<kestrelmoor::Unit*>(tank(), kestrelmoor::TilePlace(3, 4)); },
         -1, false, false, false, false, false, false},
        {"terrain ignored", [&] { return std::make_pair<kestrelmoor::Unit*>(tank(), kestrelmoor::TilePlace(3, 4)); }, -1, false,
         false, false, true, false, true},
        {"closed terrain under the unit itself",
         [&] { return std::make_pair<kestrelmoor::Unit*>(placeUnit(kTank, me, 3, 4), kestrelmoor::TilePlace(3, 4)); }, -1,
         false, false, false, false, false, true},
        {"closed terrain under the unit's own footprint",
         [&] {
             // With facing 1 the ship lies along its row and covers (1, 4) and (3, 4), so the
             // asked tile is one it already occupies.
             return std::make_pair<kestrelmoor::Unit*>(placeUnit(kShip, me, 2, 4, kGroundLayer, 1), kestrelmoor::TilePlace(1, 4));
         },
         -1, false, false, false, false, false, true},
        {"reef closed to human players",
         [&] { return std::make_pair<kestrelmoor::Unit*>(tank(), kestrelmoor::TilePlace(8, 7)); }, -1, false, false, false,
         false, false, false},
        {"reef open to the computer",
         [&] { return std::make_pair<kestrelmoor::Unit*>(tank(TestPlayer::create(2, true)), kestrelmoor::TilePlace(8, 7)); },
         -1, false, false, false, false, false, true},
        {"enemy ground unit",
         [&] {
             placeUnit(kTank, enemy, 1, 1);
             return std::make_pair<kestrelmoor::Unit*>(tank(), kestrelmoor::TilePlace(1, 1));
         },
         -1, false, false, false, false, false, false},
        {"enemy ground unit, units ignored",
         [&] {
             placeUnit(kTank, enemy, 1, 1);
             return std::make_pair<kestrelmoor::Unit*>(tank(), kestrelmoor::TilePlace(1, 1));
         },
         -1, false, true, false, false, false, true},
        {"friendly land unit that may not share",
         [&] {
             placeUnit(kTank, me, 1, 1);
             return std::make_pair<kestrelmoor::Unit*>(tank(), kestrelmoor::TilePlace(1, 1));
         },
         -1, false, false, false, false, false, false},
        {"friendly flying aircraft",
         [&] {
             kmtest::TestAirplane::addTo(placeUnit(kPlane, me, 1, 1, kLowAirLayer), false);
             return std::make_pair<kestrelmoor::Unit*>(tank(), kestrelmoor::TilePlace(1, 1));
         },
         -1, false, false, false, false, false, true},
        {"friendly flying aircraft on the goal tile",
         [&] {
             // Only the goal flag differs from the row before: a tank may pass under a friendly
             // aircraft but not end its move there.
             kmtest::TestAirplane::addTo(placeUnit(kPlane, me, 1, 1, kLowAirLayer), false);
             return std::make_pair<kestrelmoor::Unit*>(tank(), kestrelmoor::TilePlace(1, 1));
         },
         -1, false, false, true, false, false, false},
        {"enemy flying aircraft beside unseen tiles",
         [&] {
             kmtest::TestAirplane::addTo(placeUnit(kPlane, enemy, 1, 1, kLowAirLayer), false);
             return std::make_pair<kestrelmoor::Unit*>(tank(), kestrelmoor::TilePlace(1, 1));
         },
         -1, false, false, false, false, false, false},
        {"enemy flying aircraft among seen tiles",
         [&] {
             kmtest::TestAirplane::addTo(placeUnit(kPlane, enemy, 1, 1, kLowAirLayer), false);
             // The viewers around the aircraft are all that differs from the row before, where the
             // same enemy closes the tile.
             reveal(1, 1, 2);
             return std::make_pair<kestrelmoor::Unit*>(tank(), kestrelmoor::TilePlace(1, 1));
         },
         -1, false, false, false, false, false, true},
        {"a mine among the units",
         [&] {
             TestUnit* mine = TestUnit::create(kBunker, enemy, kGroundLayer);
             // The unit is added before it gets the mine ability, the reverse of the rows below,
             // so its record does not yet say mine when the tile takes it in.
             state->addUnit(*tile(1, 1), 1, 1, *mine->getState());
             kmtest::TestMine::addTo(mine, false);
             return std::make_pair<kestrelmoor::Unit*>(tank(), kestrelmoor::TilePlace(1, 1));
         },
         -1, false, false, true, false, false, true},
        {"enemy mine, mines block",
         [&] {
             TestUnit* mine = TestUnit::create(kBunker, enemy, 5);
             kmtest::TestMine::addTo(mine, false);
             state->addUnit(*tile(1, 1), 1, 1, *mine->getState());
             return std::make_pair<kestrelmoor::Unit*>(tank(), kestrelmoor::TilePlace(1, 1));
         },
         -1, false, false, false, false, true, false},
        {"enemy mine, mines do not block",
         [&] {
             TestUnit* mine = TestUnit::create(kBunker, enemy, 5);
             kmtest::TestMine::addTo(mine, false);
             state->addUnit(*tile(1, 1), 1, 1, *mine->getState());
             return std::make_pair<kestrelmoor::Unit*>(tank(), kestrelmoor::TilePlace(1, 1));
         },
         -1, false, false, false, false, false, true},
        {"own mine under a submerged submarine",
         [&] {
             TestUnit* mine = TestUnit::create(kBunker, me, 5);
             kmtest::TestMine::addTo(mine, false);
             // The mine belongs to the moving side and enemyMinesBlock is off, yet it closes the
             // tile to a ship on layer 6.
             state->addUnit(*tile(3, 4), 3, 4, *mine->getState());
             return std::make_pair<kestrelmoor::Unit*>(placeUnit(kShip, me, 5, 4, 6), kestrelmoor::TilePlace(3, 4));
         },
         -1, false, false, false, false, false, false},
        {"hidden moving enemy on a fogged tile",
         [&] {
             // With respectFog set, a hidden unit does not close the tile, unlike the plain enemy
             // tank earlier in the table.
             placeUnit(kTank, enemy, 1, 1)->setHiddenByFog(true, 0);
             return std::make_pair<kestrelmoor::Unit*>(tank(), kestrelmoor::TilePlace(1, 1));
         },
         -1, true, false, false, false, false, true},
        {"hidden moving enemy on a seen tile",
         [&] {
             TestUnit* hidden = placeUnit(kTank, enemy, 1, 1);
             changeViewers(1, 1, false);
             // Must follow changeViewers, because a new viewer shows the units on the tile and
             // would undo the hiding.
             hidden->setHiddenByFog(true, 0);
             return std::make_pair<kestrelmoor::Unit*>(tank(), kestrelmoor::TilePlace(1, 1));
         },
         -1, true, false, false, false, false, true},
        {"enemy bunker on a fogged tile",
         [&] {
             // No viewer is added, so the tile stays fogged, yet the bunker closes it even with
             // respectFog set.
             placeUnit(kBunker, enemy, 1, 1);
             return std::make_pair<kestrelmoor::Unit*>(tank(), kestrelmoor::TilePlace(1, 1));
         },
         -1, true, false, false, false, false, false},
        {"camouflaged unit needing cover on open ground",
         [&] {
             TestUnit* unit = tank();
             kmtest::TestCamouflage::addTo(unit, true, 1);
             return std::make_pair<kestrelmoor::Unit*>(unit, kestrelmoor::TilePlace(1, 1));
         },
         -1, false, false, false, false, false, false},
        {"camouflaged unit needing cover in cover",
         [&] {
             TestUnit* unit = tank();
             kmtest::TestCamouflage::addTo(unit, true, 1);
             // The terrain test finds (8, 5) fit for camouflage, which is what separates this row
             // from the one before.
             return std::make_pair<kestrelmoor::Unit*>(unit, kestrelmoor::TilePlace(8, 5));
         },
         -1, false, false, false, false, false, true},
        {"ship whose bow would hit an enemy ship",
         [&] {
             // Centred on (4, 4) with facing 1, the moving ship would cover (5, 4), which the
             // enemy ship centred on (6, 4) already covers.
             placeUnit(kShip, enemy, 6, 4, kGroundLayer, 1);
             return std::make_pair<kestrelmoor::Unit*>(placeUnit(kShip, me, 3, 4, kGroundLayer, 1),
                                                       kestrelmoor::TilePlace(4, 4));
         },
         1, false, false, false, false, false, false},
        {"the same ship asked about its centre tile alone",
         [&] {
             // Rotation -1 leaves the ends out, so the overlap on (5, 4) does not count.
             placeUnit(kShip, enemy, 6, 4, kGroundLayer, 1);
             return std::make_pair<kestrelmoor::Unit*>(placeUnit(kShip, me, 3, 4, kGroundLayer, 1),
                                                       kestrelmoor::TilePlace(4, 4));
         },
         -1, false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        // Every case on a fresh map.
        makeState();
        const auto [unit, asked] = c.setUp();
        // A failed EXPECT does not end the test, so the row is named and the remaining rows still
        // run.
        EXPECT_EQ(isPassable(unit, asked.first, asked.second, c.rotation, c.respectFog, c.ignoreUnits, c.goal,
                             c.ignoreTerrain, c.enemyMinesBlock),
                  c.passable)
            << c.name;
    }
}

// The rules read a unit through its record in the played battle: the record must follow every change of
// the unit's node and abilities, and its registration.
TEST_F(MapStateTest, AUnitsRecordFollowsItsNodeAbilitiesAndRegistration) {
    TestUnit* unit = TestUnit::create(kTank, me, kGroundLayer);
    // One reference is kept through the checks below, which proves that the setters change this
    // very record and not a replacement.
    const kestrelmoor::UnitState& state = *record(unit);
    EXPECT_EQ(battle().getUnit(unit->getId()), &state);

    unit->setMapPosition(3, 4);
    unit->setLayer(kLowAirLayer);
    unit->setTemplateId(kShip);
    EXPECT_EQ(std::make_tuple(state.column, state.row, state.layer, state.templateId),
              std::make_tuple(3, 4, kLowAirLayer, kShip));
    unit->setColumn(5);
    unit->setRow(6);
    EXPECT_EQ(std::make_pair(state.column, state.row), std::make_pair(5, 6));

    const uintptr_t mine = state.owner;
    EXPECT_NE(mine, 0u);
    unit->setPlayer(enemy);
    // The owner is a bare number, so it is compared with the record of another unit of the same
    // player.
    EXPECT_EQ(state.owner, record(TestUnit::create(kTank, enemy, kGroundLayer))->owner);
    EXPECT_NE(state.owner, mine);
    unit->setPlayer(nullptr);
    EXPECT_EQ(state.owner, 0u);

    unit->setHiddenByFog(true, 0);
    EXPECT_TRUE(state.hiddenByFog && state.isInvisible());
    unit->setForcedVisible(true, 0);
    EXPECT_FALSE(state.isInvisible());

    TestUnit* plane = TestUnit::create(kPlane, me, kAircraftLayer);
    // The false reaches the record as not landed, and the 1 as landedUnitCategory.
    kmtest::TestAirplane* airplane = kmtest::TestAirplane::addTo(plane, false, 1);
    EXPECT_TRUE(record(plane)->aircraft);
    EXPECT_FALSE(record(plane)->landed);
    EXPECT_EQ(record(plane)->landedUnitCategory, 1);
    airplane->setLanded(true);
    EXPECT_TRUE(record(plane)->landed);

    TestUnit* laid = TestUnit::create(kTank, enemy, kGroundLayer);
    kmtest::TestMine* mineComponent = kmtest::TestMine::addTo(laid, false);
    EXPECT_TRUE(record(laid)->mine);
    EXPECT_FALSE(record(laid)->mineRevealed);
    mineComponent->setRevealed(true);
    EXPECT_TRUE(record(laid)->mineRevealed);

    // This removes one unit by its id. The others made above are why the count is checked only
    // after resetRegistry.
    kestrelmoor::Unit::unregisterUnit(unit->getId());
    EXPECT_EQ(battle().getUnit(unit->getId()), nullptr);
    kestrelmoor::Unit::resetRegistry();
    EXPECT_EQ(battle().getUnitCount(), 0u);
}

} // namespace
