// Rounds of a battle's unit life, run under the test build's leak checker: units spawned where there is
// room, turns, a save, its restore and destroyed units. After each round the registry, the tiles' unit and
// footprint lists and the units' positions agree.
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/rules/HexGrid.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "support/BattleFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kestrelmoor::HexTile;
using kestrelmoor::Unit;

class UnitSoakTest : public kmtest::BattleFixture {
protected:
    // Rows 0 to 2 water, 3 to 5 grass (the description lists the top row first).
    void startBattle() {
        kmtest::BattleLevel level;
        level.rows = {"0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0",
                      "1 1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1"};
        loadBattleLevels({level});
        ASSERT_NE(newBattle(1, setupOf(kestrelmoor::GameSetup::kSinglePlayer)), nullptr);
        runBattle();
    }

    void restore() {
        restartDirector();
        ASSERT_NE(restoredBattle(1), nullptr);
        runBattle();
    }

    // Every live unit that is not loaded stands on its tile and covers its footprint; every unit a tile
    // lists is live and stands there or covers it.
    static void expectRegistryAndTilesAgree() {
        kestrelmoor::HexMap* map = kestrelmoor::HexMap::currentMap;
        ASSERT_NE(map, nullptr);
        for (const auto& [id, unit] : Unit::getUnitRegistry()) {
            if (!unit || unit->getTransporter()) {
                continue;
            }
            SCOPED_TRACE(id);
            HexTile* tile = unit->getTile();
            ASSERT_NE(tile, nullptr);
            EXPECT_TRUE(tile->containsUnit(unit));
            for (HexTile* covered :
                 map->getLineTiles(tile, unit->getFootprintRadius(), unit->getFacing(), false)) {
                EXPECT_TRUE(covered->hasFootprintUnit(unit));
            }
        }
        for (int32_t column = 0; column < map->getWidth(); ++column) {
            for (int32_t row = 0; row < map->getHeight(); ++row) {
                HexTile* tile = map->getTileAt(column, row);
                for (Unit* unit : tile->getUnits()) {
                    ASSERT_NE(unit, nullptr);
                    EXPECT_EQ(Unit::getUnitById(unit->getId()), unit);
                    EXPECT_EQ(unit->getColumn(), column);
                    EXPECT_EQ(unit->getRow(), row);
                }
                for (Unit* unit : tile->getFootprintUnits()) {
                    ASSERT_NE(unit, nullptr);
                    EXPECT_EQ(Unit::getUnitById(unit->getId()), unit);
                    EXPECT_LE(kestrelmoor::getHexDistance(column, row, unit->getColumn(), unit->getRow()),
                              unit->getFootprintRadius());
                }
            }
        }
    }
};

TEST_F(UnitSoakTest, RoundsOfSpawningTurnsSavesRestoresAndDeathsKeepRegistryAndTilesInStep) {
    startBattle();
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        kestrelmoor::UnitFactory* factory = kestrelmoor::UnitFactory::sharedInstance();
        EXPECT_EQ(factory->spawnUnitsFreeTileSearch(2, kTank, round % 2, 1 + round, 4, 0).size(), 2u);
        factory->spawnUnitFreeTileSearch(Unit::nextUnitId(), kCruiser, 1, 3, 1, 0);
        factory->spawnUnitWithCargoFreeTileSearch({Unit::nextUnitId() + 50, kTank}, Unit::nextUnitId(),
                                                  kTransporter, 0, 6, 5, 0);
        endTurn();
        expectRegistryAndTilesAgree();

        battle->saveGame();
        restore();
        expectRegistryAndTilesAgree();

        Unit* first = nullptr;
        for (const auto& [id, unit] : Unit::getUnitRegistry()) {
            if (unit && !unit->getTransporter() && !unit->getTransportComponent()) {
                first = unit;
                break;
            }
        }
        ASSERT_NE(first, nullptr);
        first->getTile()->removeUnit(first);
        factory->destroyUnit(first);
        runFrames(3);
        expectRegistryAndTilesAgree();
    }
}

} // namespace
