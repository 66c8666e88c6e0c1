/*
 * Plays 24 turns with four land units and a ship on one map and checks after each that units,
 * tiles and values agree. A turn sets speed and active player, refills each unit, may give it an
 * extra task, and sends it along a random path with task 63. Short random waits and an occasional
 * 90, which completes a move at once, let orders overlap with units still under way. Before the
 * checks two seconds pass and 90 is sent again, so that they look at units at rest.
 */
#include "service/util/Random.h"
#include "src/map/Path.h"
#include "src/object/TaskData.h"
#include "src/units/UnitCamouflage.h"
#include "src/units/UnitFortify.h"
#include "src/units/UnitMovement.h"
#include "src/units/UnitSelection.h"
#include "support/BattleFixture.h"
#include "support/RulesFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using kestrelmoor::TaskData;
using kmtest::TestUnit;

namespace {

class UnitMovementSoakTest : public kmtest::RulesFixture {};

// Turns of moves at speeds 0 and 1, finished at once now and then, with selections, camouflage, fortification
// and ship turns in between: after each turn every unit stands on the tile that lists it and its action
// points and fuel stay in bounds. Run under LSan, nothing may be left behind.
TEST_F(UnitMovementSoakTest, TurnsOfMovesKeepUnitsTilesAndValuesInStep) {
    makeRulesMap({"0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0", "1 1 1 1 1 1 1 1 1 1",
                  "1 1 1 1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1 1 1"});
    std::vector<TestUnit*> units;
    for (int32_t i = 0; i < 4; ++i) {
        // Land units start in the upper three rows, sides alternating: index 3 is an enemy scout
        // at column 7, row 0, sharing its row with index 0 at column 1.
        TestUnit* unit = placeUnit(i == 3 ? kScout : kTank, i % 2 ? enemy : me, 1 + 2 * i, i % 3);
        unit->getContext()->setParent(kestrelmoor::getGameContext());
        kmtest::attachComponent<kestrelmoor::UnitMovement>(unit, "move");
        kmtest::attachComponent<kestrelmoor::UnitSelection>(unit, "");
        kmtest::attachComponent<kestrelmoor::UnitFortify>(unit, "fortify");
        if (i == 1) {
            kmtest::attachComponent<kestrelmoor::UnitCamouflage>(unit, "camouflage");
        }
        units.push_back(unit);
    }
    TestUnit* ship = placeUnit(kShip, me, 4, 4);
    kmtest::attachComponent<kestrelmoor::UnitMovement>(ship, "move");
    kmtest::TestRotation::addTo(ship);
    units.push_back(ship);

    int32_t moves = 0;
    kmtest::MessageLog steps({45});
    steps.action = [&moves](kestrelmoor::Message*) { ++moves; };
    // The fixed seed repeats the same draws, so a reported turn can be reached again.
    mvutil::Random random(7);
    const auto send = [](TestUnit* unit, int32_t id, int32_t param1 = 0, int32_t param2 = 0) {
        TaskData task(id, param1, param2);
        unit->sendTask(&task);
    };
    for (int32_t turn = 0; turn < 24; ++turn) {
        // Even turns run at speed 0 with me active, odd ones at speed 1 with enemy; units of both
        // sides get orders in either.
        kestrelmoor::getGameContext()->setFloat("animation.speed", turn % 2 ? 1.0f : 0.0f);
        setActivePlayer(turn % 2 ? enemy : me);
        for (TestUnit* unit : units) {
            unit->setActionPoints(4);
            unit->setFuel(unit->getMaxFuel());
            // 3 and 4 give no extra task. The draw ignores what a unit is fitted with: 91 can also
            // reach the ship, which has no UnitFortify.
            switch (mvutil::randomInt(random, 0, 4)) {
            case 0:
                send(unit, 6);
                break;
            case 1:
                send(unit, 91);
                break;
            case 2:
                send(unit, 97, 1, 0);
                break;
            default:
                break;
            }
            // Up to three steps along the unit's row (the ship's row is water), through whatever stands there.
            const int32_t step = mvutil::randomBool(random) ? 1 : -1;
            kestrelmoor::Path* path = kestrelmoor::Path::createEmpty(unit);
            for (int32_t i = 1, length = mvutil::randomInt(random, 1, 3); i <= length; ++i) {
                // Columns off the map are left out: from column 1 with step -1 and length 3 only
                // column 0 is added. From column 0 the path stays empty and is still sent.
                const int32_t column = unit->getColumn() + i * step;
                if (column >= 0 && column < map->getWidth()) {
                    path->appendTile(column, unit->getRow());
                }
            }
            unit->getContext()->setObject("unit.path", path);
            send(unit, 63, 0, mvutil::randomInt(random, 0, 1));
            runFor(mvutil::randomInt(random, 0, 2) * 0.1f);
            if (mvutil::randomBool(random)) {
                send(unit, 90);
            }
        }
        runFor(2.0f);
        for (TestUnit* unit : units) {
            send(unit, 90);
            ASSERT_FALSE(unit->getMovementComponent()->isMoving()) << turn;
            kestrelmoor::HexTile* tile = map->getTileAt(unit->getColumn(), unit->getRow());
            ASSERT_NE(tile, nullptr) << turn;
            EXPECT_TRUE(tile->containsUnit(unit)) << turn;
            for (int32_t column = 0; column < map->getWidth(); ++column) {
                for (int32_t row = 0; row < map->getHeight(); ++row) {
                    const kestrelmoor::HexTile* other = map->getTileAt(column, row);
                    // A tile that a move forgot to clear would show here, even though the unit's
                    // own tile is right.
                    EXPECT_TRUE(other == tile || !other->containsUnit(unit)) << turn << " listed twice";
                }
            }
            EXPECT_GE(unit->getActionPoints(), 0) << turn;
            EXPECT_LE(unit->getActionPoints(), 4) << turn;
            EXPECT_GE(unit->getFuel(), 0) << turn;
            EXPECT_LE(unit->getFuel(), unit->getMaxFuel()) << turn;
        }
    }
    // Without this, units that never moved would pass the checks above.
    EXPECT_GT(moves, 10) << "the units did walk";
    kestrelmoor::getGameContext()->setObject("active.selection", nullptr);
}

} // namespace
