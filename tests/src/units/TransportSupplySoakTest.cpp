// Rounds of a battle in which tanks board and leave transporters, planes board a carrier and trucks supply,
// with turns, saves and restores between, under the test build's leak checker. After each step every
// carried unit sits in exactly one hold, off the map at (-1, -1) and on no tile, and every supply load
// stays within its bounds.
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TargetedUnitInteractionTaskData.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/units/SupplyComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "support/BattleFixture.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace {

using kestrelmoor::HexTile;
using kestrelmoor::Unit;

class TransportSupplySoakTest : public kmtest::BattleFixture {
protected:
    // The fixture's kit has no carrier plane skeleton: each landing and take-off reports it and goes on.
    const kmtest::ScopedEnvironment keepGoing{"GANNET_ABORT_ON_ASSERT", "0"};

    // Rows 0 to 2 water, 3 to 5 grass (the description lists the top row first).
    void startBattle() {
        kmtest::BattleLevel level;
        // The strings of 0s come first and so are the top rows, 5 to 3: tile type 0 is the grass
        // the tanks need, and type 1 is the water in rows 2 to 0. Swapping the two halves would
        // put the land units' spawn row, 4, under water.
        level.rows = {"0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0",
                      "1 1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1"};
        loadBattleLevels({level});
        ASSERT_NE(newBattle(1, setupOf(kestrelmoor::GameSetup::kSinglePlayer)), nullptr);
        runBattle();
    }

    // The checks that follow boarding and unloading run with no frame in between, so the task just
    // sent has to be completed here and not by the passing of time. It must go to the unit that
    // received the task: the tank or plane for boarding, the transporter for unloading, the truck
    // for supplying.
    static void finishNow(Unit* unit) {
        kestrelmoor::TaskData finish(kestrelmoor::kFinishNowTask, 0, 0);
        unit->sendTask(&finish);
    }

    // Collects the pointers into a list of its own, so the callers can send tasks that change
    // units without walking the registry meanwhile. A registry entry may be null and is skipped,
    // as are dead units. Units left from earlier rounds are found along with the new ones.
    static std::vector<Unit*> liveUnits(int32_t templateId) {
        std::vector<Unit*> units;
        for (const auto& [id, unit] : Unit::getUnitRegistry()) {
            if (unit && unit->getTemplateId() == templateId && !unit->isDead()) {
                units.push_back(unit);
            }
        }
        return units;
    }

    // Checks the link between hold and cargo from both ends. The first pass counts how many holds
    // list each unit, the second starts from the units that name a transporter, and the third goes
    // back from the counted cargo to its transporter. One direction alone would miss a unit that
    // names a transporter which doesn't list it, or the reverse.
    static void expectHoldsAndLoadsInStep() {
        kestrelmoor::HexMap* map = kestrelmoor::HexMap::currentMap;
        ASSERT_NE(map, nullptr);
        std::map<const Unit*, int32_t> holds;
        for (const auto& [id, unit] : Unit::getUnitRegistry()) {
            if (!unit) {
                continue;
            }
            if (kestrelmoor::TransportComponent* hold = unit->getTransportComponent()) {
                EXPECT_LE(static_cast<int32_t>(hold->getLoadedUnits().size()), hold->getCapacity());
                for (const Unit* cargo : hold->getLoadedUnits()) {
                    // A new key starts at 0, so a unit listed in two holds ends at 2 and fails
                    // both count checks below.
                    ++holds[cargo];
                }
            }
            if (kestrelmoor::SupplyComponent* supply = unit->getSupplyComponent()) {
                EXPECT_GE(supply->getSupplyLoad(), 0);
                EXPECT_LE(supply->getSupplyLoad(), supply->getMaxSupplyLoad());
            }
        }
        for (const auto& [id, unit] : Unit::getUnitRegistry()) {
            if (!unit || !unit->getTransporter()) {
                continue;
            }
            SCOPED_TRACE(id);
            // For a unit that names a transporter but is in no hold, the lookup inserts a 0, which
            // fails here and again in the loop over the counts.
            EXPECT_EQ(holds[unit], 1);
            EXPECT_EQ(unit->getColumn(), -1);
            EXPECT_EQ(unit->getRow(), -1);
        }
        for (const auto& [cargo, count] : holds) {
            EXPECT_EQ(count, 1);
            EXPECT_NE(cargo->getTransporter(), nullptr);
        }
        for (int32_t column = 0; column < map->getWidth(); ++column) {
            for (int32_t row = 0; row < map->getHeight(); ++row) {
                // Looks at the whole list of units on the tile, not just one, so a carried unit
                // left beneath another is found too.
                for (Unit* unit : map->getTileAt(column, row)->getUnits()) {
                    EXPECT_EQ(holds.count(unit), 0u) << "a carried unit on (" << column << ", " << row << ")";
                }
            }
        }
    }
};

TEST_F(TransportSupplySoakTest, BoardingLeavingAndSupplyingKeepHoldsTilesAndLoadsInStep) {
    startBattle();
    kestrelmoor::UnitFactory* factory = kestrelmoor::UnitFactory::sharedInstance();
    // The fixed seed gives the same sequence of draws on every run, so a failing round can be
    // repeated.
    std::mt19937 random(43);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // Rounds 0 to 4 search from columns 1 to 5 and round 5 from column 1 again, which spreads
        // the land units along the grass. The carrier and its planes start from row 1, in the
        // water.
        factory->spawnUnitFreeTileSearch(Unit::nextUnitId(), kTransporter, 0, 1 + round % 5, 4, 0);
        factory->spawnUnitsFreeTileSearch(3, kTank, 0, 1 + round % 5, 4, 0);
        factory->spawnUnitFreeTileSearch(Unit::nextUnitId(), kTruck, 0, 4, 4, 0);
        factory->spawnUnitFreeTileSearch(Unit::nextUnitId(), kCarrier, 0, 3, 1, 0);
        factory->spawnUnitsFreeTileSearch(2, kPlane, 0, 3, 1, 0);

        // Every tank next to a transporter with room boards it.
        for (Unit* tank : liveUnits(kTank)) {
            if (tank->getTransporter() || !tank->getTile()) {
                continue;
            }
            for (Unit* holder : liveUnits(kTransporter)) {
                // Room is asked for again with each tank. Since the previous tank's boarding is
                // already finished, a transporter that it filled is passed over.
                if (holder->isNextTo(tank) && holder->getTransportComponent()->hasFreeSpace()) {
                    kestrelmoor::UnitInteractionTaskData boarding(kestrelmoor::kLoadTask, tank, holder);
                    tank->sendTask(&boarding);
                    finishNow(tank);
                    // One boarding per tank: without the break, a tank beside two transporters
                    // could be sent to the second while already aboard the first.
                    break;
                }
            }
        }
        for (Unit* plane : liveUnits(kPlane)) {
            for (Unit* carrier : liveUnits(kCarrier)) {
                if (!plane->getTransporter() && plane->getTile() && carrier->isNextTo(plane) &&
                    carrier->getTransportComponent()->hasFreeSpace()) {
                    kestrelmoor::UnitInteractionTaskData boarding(kestrelmoor::kLoadTask, plane, carrier);
                    plane->sendTask(&boarding);
                    finishNow(plane);
                    break;
                }
            }
        }
        expectHoldsAndLoadsInStep();

        // Some holds put their first unit down on a free neighbouring tile.
        for (Unit* holder : liveUnits(kTransporter)) {
            // A copy, so that the list and its front unit stay as they were while the unloading
            // changes the hold.
            const std::vector<Unit*> loaded = holder->getTransportComponent()->getLoadedUnits();
            HexTile* own = holder->getTile();
            // A number is drawn only for a loaded transporter that stands on a tile; an odd one
            // makes it unload. Changing the order of these conditions would shift the later draws.
            if (loaded.empty() || !own || random() % 2 == 0) {
                continue;
            }
            const std::vector<int> ring =
                kestrelmoor::getTileRing(own->getMapPositionX(), own->getMapPositionY(), 1, 0);
            // The ring is a flat list in which column and row pairs start at index 1: (1, 2), then
            // (3, 4) and so on. With 13 entries the last pair is (11, 12). Adding to i instead of
            // subtracting from the size keeps an empty list from wrapping round.
            for (size_t i = 1; i + 1 < ring.size(); i += 2) {
                HexTile* tile = kestrelmoor::HexMap::currentMap->getTileAt(ring[i], ring[i + 1]);
                // A ring position may have no tile, at the edge of the map for instance. Type 0
                // keeps the tank off the water.
                if (tile && tile != own && !tile->getUnit() && tile->getTileType() == 0) {
                    kestrelmoor::TargetedUnitInteractionTaskData leaving(kestrelmoor::kUnloadTask, holder,
                                                                         loaded.front(), ring[i], ring[i + 1]);
                    holder->sendTask(&leaving);
                    finishNow(holder);
                    break;
                }
            }
        }
        expectHoldsAndLoadsInStep();

        // Trucks supply whatever damaged unit of their side stands next to them.
        for (Unit* truck : liveUnits(kTruck)) {
            if (!truck->getTile()) {
                continue;
            }
            for (const auto& [id, unit] : Unit::getUnitRegistry()) {
                if (unit && unit != truck && unit->getTile() && truck->isNextTo(unit)) {
                    // Health is halved first so that a neighbour at full health has something to
                    // be supplied with as well.
                    unit->setHealth(unit->getMaxHealth() / 2);
                    kestrelmoor::UnitInteractionTaskData supply(kestrelmoor::kSupplyTask, truck, unit);
                    truck->sendTask(&supply);
                    finishNow(truck);
                    // Leaves the registry right after the task, so its iterator isn't used again
                    // once the supplying may have changed something. Each truck supplies one unit
                    // at most per round.
                    break;
                }
            }
        }
        runFrames(3);
        expectHoldsAndLoadsInStep();

        endTurn();
        // The save has to come before the restart, because the restored battle is read from it. No
        // unit pointer from before the restart is used afterwards: each list above ends with its
        // own loop, and the next round collects its units anew.
        battle->saveGame();
        restartDirector();
        ASSERT_NE(restoredBattle(1), nullptr);
        runBattle();
        expectHoldsAndLoadsInStep();
    }
}

} // namespace
