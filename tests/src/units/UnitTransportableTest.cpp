// The cargo's side of a transport: which transporters a unit may board, and what boarding and leaving do
// to it, on a drawn rules map.
#include "src/units/UnitTransportable.h"

#include "src/map/HexTile.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TargetedUnitInteractionTaskData.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/units/UnitTransporter.h"
#include "support/RulesFixture.h"
#include "support/UnitEventLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kestrelmoor::Unit;
using kestrelmoor::UnitTransportable;
using kmtest::TestUnit;

// Runs the cargo component against a real UnitTransporter, so boarding and leaving change the
// hold, the tiles and the units as they do together in play. Orders are finished at once by
// kFinishNowTask, so the tests need not wait for animations.
class UnitTransportableTest : public kmtest::RulesFixture {
protected:
    // Bunkers may be occupied; tanks may occupy them.
    void makeBunkerMap() {
        // The flags are added by replacing exact pieces of the rules text. If kRulesTypes is
        // worded differently, find returns npos and replace throws std::out_of_range, so both have
        // to be edited together.
        std::string types = kRulesTypes;
        const std::string bunker =
            R"({"key": "bunker", "unitCategory": 3, "footprintSize": 1, "sightRange": 2, "maxHealth": 30})";
        types.replace(types.find(bunker), bunker.size(),
                      R"({"key": "bunker", "unitCategory": 3, "footprintSize": 1, "sightRange": 2, "maxHealth": 30,
                          "flags": ["Occupyable"]})");
        const std::string tank = R"({"key": "tank", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "maxHealth": 10,)";
        types.replace(types.find(tank), tank.size(),
                      R"({"key": "tank", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "maxHealth": 10,
                          "flags": ["Can Occupy"],)");
        loadLevels({{1, uniformRows(8, 5)}}, "", "", types.c_str());
        std::tie(me, enemy) = setTwoSides(true);
        makeMap();
    }
    // Gives the unit a hold for one tank. A null owner makes it neutral.
    TestUnit* holderAt(int32_t templateId, kestrelmoor::Player* owner, int32_t column, int32_t row) {
        TestUnit* unit = placeUnit(templateId, owner, column, row);
        kmtest::TestTransport::addTo(unit, 1, {kTank});
        unit->setActionPoints(5);
        kmtest::attachComponent<kestrelmoor::UnitTransporter>(unit, "transporter");
        return unit;
    }
    // The cargo field keeps the component of the latest unit made here, so a second call in a test
    // redirects later checks to the new unit.
    TestUnit* cargoAt(kestrelmoor::Player* owner, int32_t column, int32_t row) {
        TestUnit* unit = placeUnit(kTank, owner, column, row);
        cargo = kmtest::attachComponent<UnitTransportable>(unit, "transportable");
        unit->setTransportableComponent(cargo);
        unit->setActionPoints(5);
        return unit;
    }
    static void send(Unit* unit, int32_t id, int32_t param1 = 0) {
        kestrelmoor::TaskData task(id, param1, 0);
        unit->sendTask(&task);
    }
    // Both tasks go to the boarding unit. In leave() both go to the holder, because the unit that
    // received the order is the one whose sequence must be finished.
    static void board(Unit* unit, Unit* holder) {
        kestrelmoor::UnitInteractionTaskData boarding(kestrelmoor::kLoadTask, unit, holder);
        unit->sendTask(&boarding);
        send(unit, kestrelmoor::kFinishNowTask);
    }
    static void leave(Unit* holder, Unit* unit, int32_t column, int32_t row) {
        kestrelmoor::TargetedUnitInteractionTaskData leaving(kestrelmoor::kUnloadTask, holder, unit, column, row);
        holder->sendTask(&leaving);
        send(holder, kestrelmoor::kFinishNowTask);
    }

    UnitTransportable* cargo = nullptr;
};

// All four holders stand close to the soldier with room for a tank, so ownership decides: the own
// truck and the neutral bunker are offered, the enemy's truck and the enemy's bunker are not.
TEST_F(UnitTransportableTest, OwnTransportersAndNeutralBunkersItMayOccupyAreOffered) {
    makeBunkerMap();
    TestUnit* soldier = cargoAt(me, 3, 2);
    TestUnit* own = holderAt(kTank, me, 4, 2);
    TestUnit* foe = holderAt(kTank, enemy, 2, 2);
    TestUnit* post = holderAt(kBunker, nullptr, 3, 3);
    TestUnit* enemyPost = holderAt(kBunker, enemy, 3, 1);
    (void)foe;
    (void)enemyPost;
    EXPECT_TRUE(cargo->findTransporters(true));
    EXPECT_TRUE(cargo->findTransporters(false));
    std::vector<Unit*> found = cargo->getTransporterCandidates();
    // Candidate order is not part of the rule, so both lists are sorted by pointer before
    // comparing.
    std::sort(found.begin(), found.end());
    std::vector<Unit*> expected = {own, post};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);

    cargo->clearSelection();
    // The holders have not moved, so the count of unloads alone turns the same search from true to
    // false.
    soldier->incrementUnloadsThisTurn();
    EXPECT_FALSE(cargo->findTransporters(true)) << "unloaded this turn";
}

// Each case starts on a new map and differs just in the ship flag. After a truck the soldier has 0
// points and 1 unload counted; after a ship it keeps its 5 points and the count stays 0.
TEST_F(UnitTransportableTest, BoardingTakesTheUnitOffTheMapAndLeavingSpendsItsTurnUnlessAShipPutsItDown) {
    struct Case {
        const char* name;
        bool ship;
        int32_t pointsAfter;
        int32_t unloadsAfter;
    };
    const Case cases[] = {{"a truck", false, 0, 1}, {"a ship", true, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeRulesMap(uniformRows(8, 5));
        TestUnit* soldier = cargoAt(me, 3, 2);
        TestUnit* holder = holderAt(kTank, me, 4, 2);
        // The cast is valid because holderAt installed a TestTransport. The holder remains a kTank
        // unit, so the flag decides and not the template.
        static_cast<kmtest::TestTransport*>(holder->getTransportComponent())->setShipTransport(c.ship);
        board(soldier, holder);
        EXPECT_EQ(holder->getTransportComponent()->getLoadedUnits(), (std::vector<Unit*>{soldier}));
        EXPECT_EQ(soldier->getTransporter(), holder);
        EXPECT_EQ(soldier->getColumn(), -1);
        EXPECT_EQ(soldier->getRow(), -1);
        EXPECT_FALSE(tile(3, 2)->containsUnit(soldier));
        EXPECT_TRUE(soldier->isHiddenByTransport());

        // Sets a known value after boarding, so the points checked at the end show what leaving
        // did: 5 becomes 0 from a truck and stays 5 from a ship.
        soldier->setActionPoints(5);
        leave(holder, soldier, 5, 2);
        EXPECT_TRUE(holder->getTransportComponent()->getLoadedUnits().empty());
        EXPECT_EQ(soldier->getTransporter(), nullptr);
        EXPECT_TRUE(tile(5, 2)->containsUnit(soldier));
        EXPECT_EQ(soldier->getColumn(), 5);
        EXPECT_FALSE(soldier->isHiddenByTransport());
        EXPECT_EQ(soldier->getActionPoints(), c.pointsAfter);
        EXPECT_EQ(soldier->getUnloadsThisTurn(), c.unloadsAfter);
    }
}

// The test orders a load and its finish and never sends kUnfortifyTask itself; boarding must send
// it exactly once, with a first parameter of 1.
TEST_F(UnitTransportableTest, AFortifiedUnitLeavesItsPositionSilentlyBeforeBoarding) {
    makeRulesMap(uniformRows(8, 5));
    TestUnit* soldier = cargoAt(me, 3, 2);
    TestUnit* holder = holderAt(kTank, me, 4, 2);
    soldier->setFortified(true);
    kmtest::UnitEventLog log({});
    log.watch(soldier, {kestrelmoor::kUnfortifyTask});
    board(soldier, holder);
    ASSERT_EQ(log.of('T', kestrelmoor::kUnfortifyTask).size(), 1u);
    EXPECT_EQ(log.of('T', kestrelmoor::kUnfortifyTask).front().param1, 1);
}

} // namespace
