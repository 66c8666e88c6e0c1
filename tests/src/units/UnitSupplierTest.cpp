// Supplying: what the supply records give and cost, the supplier's target search and its two taps, on a
// drawn rules map with the supply types below.
#include "src/units/UnitSupplier.h"

#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/ObjectTaskData.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/units/SupplyComponent.h"
#include "support/QuestEventNames.h"
#include "support/RulesFixture.h"
#include "support/UnitEventLog.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using kestrelmoor::SupplyComponent;
using kestrelmoor::Unit;
using kestrelmoor::UnitSupplier;
using kmtest::TestUnit;

// 0 tank: uses fuel; 1 truck: repairs every type and fuels tanks, in two records; 2 depot: stationary,
// repairs within two tiles; 3 plane.
constexpr const char* kSupplyTypes = R"(
  "tiles": [{"key": "grass", "baseCost": 1}],
  "units": {
    "categories": ["UNIT_CAT_LAND", "UNIT_CAT_AIR"],
    "stacking": [[false, false], [false, false]],
    "types": [
      {"key": "tank", "unitCategory": 0, "footprintSize": 1, "maxHealth": 40, "healStep": 10, "actionPoints": 4,
       "components": [{"kind": "movement", "usesFuel": true, "maxFuel": 40, "fuelStep": 10,
                       "costs": [["grass", 1]]}]},
      {"key": "truck", "unitCategory": 0, "footprintSize": 1, "maxHealth": 40, "healStep": 10, "supplyStep": 2,
       "actionPoints": 5,
       "components": [{"kind": "movement", "costs": [["grass", 1]]},
                      {"kind": "supply", "isAirfield": false, "maxSupplyLoad": 4, "supplySteps": 1,
                       "supplyRange": 1, "repairs": true},
                      {"kind": "supply", "isAirfield": false, "supplySteps": 2, "givesFuel": true,
                       "suppliedTemplateIds": ["tank"]}]},
      {"key": "depot", "unitCategory": 0, "footprintSize": 1, "maxHealth": 50,
       "components": [{"kind": "supply", "isAirfield": false, "maxSupplyLoad": 20, "supplySteps": 1,
                       "supplyRange": 2, "repairs": true}]},
      {"key": "plane", "unitCategory": 1, "footprintSize": 1, "maxHealth": 30,
       "components": [{"kind": "movement", "costs": [["grass", 1]]}, {"kind": "airplane"}]}
    ]
  })";
// Template ids are positions in the "types" list above, so reordering that list means changing
// these constants.
constexpr int32_t kTank = 0;
constexpr int32_t kTruck = 1;
constexpr int32_t kDepot = 2;
constexpr int32_t kPlane = 3;

// Builds a small battle map from a unit type list and gives single units the supply components
// they need. Tests start a supply with a task to the supplier, let time run, and then read health,
// fuel and load.
class UnitSupplierTest : public kmtest::RulesFixture {
protected:
    void SetUp() override { setUpWith(kSupplyTypes); }
    // A map of 8 x 6 grass tiles and two sides, with the unit types given.
    void setUpWith(const char* unitTypes) {
        // The order matters: the levels bring in the unit types, and the sides and the map are
        // made after them, before any unit is placed.
        RulesFixture::SetUp();
        loadLevels({{1, uniformRows(8, 6)}}, "", "", unitTypes);
        std::tie(me, enemy) = setTwoSides(true);
        makeMap();
    }

    // At its full values; a supplier with its full load.
    TestUnit* unitAt(int32_t templateId, kestrelmoor::Player* owner, int32_t column, int32_t row,
                     int32_t layer = kGroundLayer) {
        TestUnit* unit = placeUnit(templateId, owner, column, row, layer);
        // Tests lower a value after this call when they want a unit in need, so a value they leave
        // alone is at its maximum.
        unit->resetHealth();
        unit->resetFuel();
        unit->resetActionPoints();
        return unit;
    }
    // The load is filled before the supplier component is attached, so a truck starts with 4 and a
    // depot with 20. A unit placed without this call has neither component.
    UnitSupplier* supplierOf(Unit* unit) {
        SupplyComponent* supply = kmtest::attachComponent<SupplyComponent>(unit, "supply");
        supply->fillSupplyLoad();
        return kmtest::attachComponent<UnitSupplier>(unit, "supplier");
    }
    // The task goes to the supplier; the target is only named in it. The supply is not finished on
    // return: callers run the clock or send the finish task.
    static void supply(Unit* supplier, Unit* target) {
        kestrelmoor::UnitInteractionTaskData start(kestrelmoor::kSupplyTask, supplier, target);
        supplier->sendTask(&start);
    }
    static void send(Unit* unit, int32_t id, int32_t param1 = 0) {
        kestrelmoor::TaskData task(id, param1, 0);
        unit->sendTask(&task);
    }
    // Only for units that went through supplierOf, since the supply component is used without a
    // check.
    static int32_t loadOf(const Unit* unit) { return unit->getSupplyComponent()->getSupplyLoad(); }
};

TEST_F(UnitSupplierTest, OneActionGivesWhatEveryRecordGivesAndCostsOneOrNothing) {
    struct Case {
        const char* name;
        int32_t targetTemplate;
        std::function<void(TestUnit*)> prepare;
        int32_t health;
        int32_t fuel;
        int32_t loadLeft;
    };
    // In the first case one repair step gives 20 + 10 = 30 health and two fuel steps give 10 + 2 *
    // 10 = 30 fuel, while the load falls by one for both records together, from 4 to 3. The fuel
    // record names only the tank, so a truck gets no fuel, and a full one leaves the load at 4. A
    // full tank still costs one, because the fuel record applies to it.
    const Case cases[] = {
        {"repairs and fuel from two records", kTank,
         [](TestUnit* t) {
             t->setHealth(20);
             t->setFuel(10);
         },
         30, 30, 3},
        {"a full truck gets nothing and costs nothing", kTruck, [](TestUnit*) {}, 40, 0, 4},
        {"fuel is given whenever a record gives it", kTank, [](TestUnit*) {}, 40, 40, 3},
        {"another truck is only repaired", kTruck, [](TestUnit* t) { t->setHealth(5); }, 15, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestUnit* truck = unitAt(kTruck, me, 2, 2);
        supplierOf(truck);
        TestUnit* target = unitAt(c.targetTemplate, me, 3, 2);
        c.prepare(target);
        kmtest::UnitEventLog log({kestrelmoor::kSupplyStartsEvent, kestrelmoor::kSupplyEndsEvent});
        supply(truck, target);
        runFor(0.5f);
        EXPECT_EQ(target->getHealth(), c.health);
        EXPECT_EQ(target->getFuel(), c.fuel);
        EXPECT_EQ(loadOf(truck), c.loadLeft);
        // 48 and 47 are the two events the log was made for. Each comes exactly once per supply,
        // even in the case where nothing is given.
        ASSERT_EQ(log.of('M', 48).size(), 1u);
        EXPECT_EQ(log.of('M', 47).size(), 1u);
        // Each case puts its units on the same two tiles, so both are taken off before the next
        // one.
        map->getTileAt(2, 2)->removeUnit(truck);
        map->getTileAt(3, 2)->removeUnit(target);
        truck->cleanup();
    }
}

TEST_F(UnitSupplierTest, AFinishedSupplyCountsTowardQuestsForTheLocalSideOnly) {
    const kmtest::ScopedQuestEventNames questNames;
    struct Case {
        const char* name;
        bool local;
        std::vector<std::string> quests;
    };
    const Case cases[] = {
        {"the local side", true, {"QUEST_EVENT_SUPPLY_UNITS"}},
        {"the computer", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cast gives both branches of the choice the same pointer type.
        kestrelmoor::Player* owner = c.local ? static_cast<kestrelmoor::Player*>(me) : enemy;
        TestUnit* truck = unitAt(kTruck, owner, 2, 2);
        supplierOf(truck);
        TestUnit* target = unitAt(kTank, owner, 3, 2);
        target->setHealth(20);
        // Drops whatever was recorded up to here, so the list checked below holds only what this
        // supply sends.
        kmtest::ScopedQuestEventNames::clear();
        supply(truck, target);
        // The task has been handled but no time has passed: the quest event belongs to the end of
        // the supply, not to its start.
        EXPECT_TRUE(kmtest::ScopedQuestEventNames::sent().empty()) << "not before it is done";
        runFor(0.5f);
        EXPECT_EQ(kmtest::ScopedQuestEventNames::sent(), c.quests);
        map->getTileAt(2, 2)->removeUnit(truck);
        map->getTileAt(3, 2)->removeUnit(target);
        truck->cleanup();
    }
}

TEST_F(UnitSupplierTest, AnAircraftAlwaysCostsOneAndAFlyingOneIsNoTarget) {
    TestUnit* truck = unitAt(kTruck, me, 2, 2);
    supplierOf(truck);
    TestUnit* plane = unitAt(kPlane, me, 3, 2, 10);
    // The second argument makes the plane start landed, which is what allows the first check to
    // succeed.
    kmtest::TestAirplane* airplane = kmtest::TestAirplane::addTo(plane, true);
    SupplyComponent* load = truck->getSupplyComponent();
    // 10 of 30 health: the plane stays in need while it flies, so the refusal below comes from the
    // flying alone.
    plane->setHealth(10);
    EXPECT_TRUE(load->canSupply(plane));
    airplane->setLanded(false);
    EXPECT_FALSE(load->canSupply(plane)) << "flying";
    EXPECT_FALSE(load->canSupply(unitAt(kTank, enemy, 4, 4))) << "another side";

    airplane->setLanded(true);
    // At full health there is nothing to repair, yet the load falls from 4 to 3. A full truck in
    // the same position costs nothing.
    plane->setHealth(30);
    supply(truck, plane);
    runFor(0.5f);
    EXPECT_EQ(loadOf(truck), 3) << "nothing was missing, yet it paid";
}

TEST_F(UnitSupplierTest, ADepotMovesAsMuchLoadAsBothAllowIntoATruck) {
    TestUnit* depot = unitAt(kDepot, me, 2, 2);
    supplierOf(depot);
    TestUnit* truck = unitAt(kTruck, me, 3, 2);
    supplierOf(truck);
    // The truck holds 1 of 4 and so has room for 3. The depot gives exactly those 3, which leaves
    // it with 20 - 3 = 17; a fuller truck or an emptier depot would lower the amount.
    truck->getSupplyComponent()->setSupplyLoad(1);
    EXPECT_TRUE(depot->getSupplyComponent()->canSupply(truck));
    supply(depot, truck);
    runFor(0.5f);
    EXPECT_EQ(loadOf(truck), 4);
    EXPECT_EQ(loadOf(depot), 17);
}

// The supply can end by the finish task or by the clock, and both are tried in turn. The finish
// task applies it, then neither the time that runs on nor a second finish task may apply it again:
// health goes from 10 to 20 once and the load from 4 to 3 once.
TEST_F(UnitSupplierTest, FinishingAtOnceAppliesTheSupplyExactlyOnce) {
    TestUnit* truck = unitAt(kTruck, me, 2, 2);
    supplierOf(truck);
    TestUnit* tank = unitAt(kTank, me, 3, 2);
    tank->setHealth(10);
    supply(truck, tank);
    send(truck, kestrelmoor::kFinishNowTask);
    runFor(0.5f);
    send(truck, kestrelmoor::kFinishNowTask);
    EXPECT_EQ(tank->getHealth(), 20);
    EXPECT_EQ(loadOf(truck), 3);
}

TEST_F(UnitSupplierTest, TheSearchMarksOwnUnitsInNeedNextToReachableTilesOnly) {
    TestUnit* truck = unitAt(kTruck, me, 1, 1);
    UnitSupplier* supplier = supplierOf(truck);
    // Three columns from the truck, which is out of its supply range of 1 at the start; the truck
    // has to drive to a tile beside it first.
    TestUnit* near = unitAt(kTank, me, 4, 1);
    // Close enough but at full health and fuel, so it is left out although a supply would be
    // possible.
    TestUnit* healthy = unitAt(kTank, me, 2, 3);
    // Damaged and close, but on the other side.
    TestUnit* foe = unitAt(kTank, enemy, 3, 3);
    // Damaged and on the right side, but too far: two steps of driving plus a range of 1 do not
    // reach it.
    TestUnit* far = unitAt(kTank, me, 7, 5);
    for (TestUnit* tank : {near, foe, far}) {
        tank->setHealth(5);
    }
    (void)healthy;
    // Two points pay for two grass tiles, for example to column 3, next to the tank at column 4.
    // With the truck's full five points the far tank would be closer to reach, so the limit is set
    // here.
    truck->setActionPoints(2);
    EXPECT_TRUE(supplier->collectTargets(true, false));
    EXPECT_TRUE(supplier->collectTargets(false, false));
    EXPECT_EQ(supplier->getTargets(), (std::vector<Unit*>{near}));

    // Without load there is nothing to give. The search also has to empty the list, or the tank
    // found before would remain a target.
    truck->getSupplyComponent()->setSupplyLoad(0);
    EXPECT_FALSE(supplier->collectTargets(false, false));
    EXPECT_TRUE(supplier->getTargets().empty());
}

// In the supply mode and outside it alike: a truck needs no button to supply a unit of its own layer.
TEST_F(UnitSupplierTest, AFirstTapSelectsAndTheSecondSupplies) {
    for (const bool supplyMode : {true, false}) {
        SCOPED_TRACE(supplyMode ? "in the supply mode" : "outside it");
        // The second round uses row 4, because the units of the first round stay on row 2.
        TestUnit* truck = unitAt(kTruck, me, 2, 2 + (supplyMode ? 0 : 2));
        UnitSupplier* supplier = supplierOf(truck);
        TestUnit* tank = unitAt(kTank, me, 3, 2 + (supplyMode ? 0 : 2));
        tank->setHealth(10);
        // The truck has to be the selected unit for a tap on another unit to concern it.
        kestrelmoor::getGameContext()->setObject("active.selection", truck);
        ASSERT_TRUE(supplier->collectTargets(false, supplyMode));
        kestrelmoor::ObjectTaskData tap(kestrelmoor::kUnitTappedTask, tank);
        // The first tap only picks the target: it marks the tap as handled, and the tank's health
        // is still 10.
        truck->sendTask(&tap);
        EXPECT_EQ(supplier->getSelectedTarget(), tank);
        EXPECT_NE(truck->getContext()->getObject("selection.handled"), nullptr);
        EXPECT_EQ(tank->getHealth(), 10);

        // The mark of the first tap is cleared so that the second one starts without it.
        truck->getContext()->setObject("selection.handled", nullptr);
        truck->sendTask(&tap);
        runFor(0.5f);
        // The second tap on the same target supplies it: one repair step, 10 + 10 = 20.
        EXPECT_EQ(tank->getHealth(), 20);
        // The game context would otherwise still point at this round's truck when the next round
        // places its own.
        kestrelmoor::getGameContext()->setObject("active.selection", nullptr);
    }
}

} // namespace

// A truck and a tank whose level file states every supply amount at the int limit.
constexpr const char* kLimitSupplyTypes = R"(
  "tiles": [{"key": "grass", "baseCost": 1}],
  "units": {
    "categories": ["UNIT_CAT_LAND"],
    "stacking": [[false]],
    "types": [
      {"key": "tank", "unitCategory": 0, "footprintSize": 1, "maxHealth": 2147483647, "healStep": 2147483647,
       "actionPoints": 4,
       "components": [{"kind": "movement", "usesFuel": true, "maxFuel": 2147483647, "fuelStep": 2147483647,
                       "costs": [["grass", 1]]}]},
      {"key": "truck", "unitCategory": 0, "footprintSize": 1, "maxHealth": 40, "supplyStep": 2147483647,
       "actionPoints": 5,
       "components": [{"kind": "movement", "costs": [["grass", 1]]},
                      {"kind": "supply", "isAirfield": false, "maxSupplyLoad": 2147483647,
                       "supplySteps": 2147483647, "supplyRange": 1, "repairs": true, "givesFuel": true}]}
    ]
  })";

// The same helpers on a map whose unit types state their amounts at the int limit; only the type
// list differs.
class UnitSupplierLimitsTest : public UnitSupplierTest {
protected:
    void SetUp() override { setUpWith(kLimitSupplyTypes); }
};

TEST_F(UnitSupplierLimitsTest, AmountsAtTheIntLimitAreHeldWhereTheLevelIsReadAndFillWithoutOverflow) {
    // In this list the tank is 0 and the truck 1.
    TestUnit* truck = unitAt(1, me, 2, 2);
    supplierOf(truck);
    TestUnit* tank = unitAt(0, me, 3, 2);
    // The level states 2147483647, so a smaller maximum shows that the amount was limited while
    // the level was read.
    ASSERT_LT(tank->getMaxHealth(), 2147483647);
    // From 1, adding a step of 2147483647 would already pass the int range, and multiplying steps
    // by amounts would pass it much further. The result has to stop at the unit's maximum.
    tank->setHealth(1);
    tank->setFuel(1);
    supply(truck, tank);
    runFor(0.5f);
    EXPECT_EQ(tank->getHealth(), tank->getMaxHealth());
    EXPECT_EQ(tank->getFuel(), tank->getMaxFuel());
}
