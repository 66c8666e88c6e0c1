// The unit registry, the template-derived values of a unit and its resupply rules, with the unit types of a
// small level description and no battle.
#include "gannet/base/GNPoolManager.h"
#include "src/level/LevelData.h"
#include "src/object/Context.h"
#include "src/units/Unit.h"
#include "support/LevelDescription.h"
#include "support/UnitDoubles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kestrelmoor::Unit;

// 0 soldier: uses fuel; 1 depot: a stationary supplier whose level file gives a heal step of 0; 2 to 7:
// footprints of 0 to 5 tiles; 8 cruiser: a transport.
constexpr const char* kUnitTypes = R"({
  "tiles": [{"key": "grass", "baseCost": 1}],
  "units": {
    "categories": ["UNIT_CAT_LAND", "UNIT_CAT_SHIP"],
    "stacking": [[false, false], [false, false]],
    "types": [
      {"key": "soldier", "unitCategory": 0, "maxHealth": 100, "healStep": 10, "actionPoints": 4,
       "templateValue": 7, "defaultName": "Soldier",
       "components": [{"kind": "movement", "usesFuel": true, "maxFuel": 100, "fuelStep": 25,
                       "costs": [["grass", 1]]}]},
      {"key": "depot", "unitCategory": 0, "maxHealth": 50, "healStep": 0, "supplyStep": 5, "templateValue": 3,
       "components": [{"kind": "supply"}]},
      {"key": "fp0", "footprintSize": 0}, {"key": "fp1", "footprintSize": 1}, {"key": "fp2", "footprintSize": 2},
      {"key": "fp3", "footprintSize": 3}, {"key": "fp4", "footprintSize": 4}, {"key": "fp5", "footprintSize": 5},
      {"key": "cruiser", "unitCategory": 1, "maxHealth": 60, "templateValue": 20,
       "components": [{"kind": "transport", "capacity": 2, "transportableTemplateIds": ["soldier"]}]}
    ]
  }
})";
// These ids are positions in the types array above, so inserting or reordering an entry there
// shifts them. kFootprint0 + n names the type with a footprint of n only while fp0 to fp5 stay
// next to each other and in order.
constexpr int32_t kSoldier = 0;
constexpr int32_t kDepot = 1;
constexpr int32_t kFootprint0 = 2;
constexpr int32_t kCruiser = 8;

// The level tables, the unit registry and the game context are shared by the whole process, so the
// fixture clears them around each test. Without that, the checks on exact ids and on registry keys
// would depend on which test ran before.
class UnitValuesTest : public testing::Test {
protected:
    void SetUp() override {
        // The pool is pushed before anything else, so that objects created by the steps below and
        // by the test have a pool that ends with this test.
        gannet::GNPoolManager::sharedPoolManager()->push();
        kestrelmoor::LevelData::resetAllTablesForTesting();
        std::string error;
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs against
        // half-loaded unit types; TearDown still runs.
        ASSERT_TRUE(kmtest::loadLevelDescription(kUnitTypes, &error)) << error;
        Unit::resetRegistry();
    }
    void TearDown() override {
        Unit::resetRegistry();
        // The context outlives the test, so a player left under this key would still count as the
        // active one in the next test.
        kestrelmoor::getGameContext()->setObject("active.player", nullptr);
        kestrelmoor::LevelData::resetAllTablesForTesting();
        // The pool goes last, after the registry, the context and the tables have been cleared.
        gannet::GNPoolManager::purgePoolManager();
    }

    // A fresh unit of the template at its full values.
    static kmtest::TestUnit* unitOf(int32_t templateId, kestrelmoor::Player* owner = nullptr) {
        // The resets fill in the template's values: a soldier starts with 100 health, 100 fuel and
        // 4 action points. A type whose description gives no maxHealth, such as fp0, ends up with
        // 0 health, which the transport test relies on.
        kmtest::TestUnit* unit = kmtest::TestUnit::create(templateId, owner, 8);
        unit->resetHealth();
        unit->resetFuel();
        unit->resetActionPoints();
        return unit;
    }
};

// The counter holds the last id handed out and is raised before it is returned: a restored 40
// yields 41, and a reset to 0 makes the next id 1. Restoring a saved counter therefore means
// storing the highest id in use, not the next free one.
TEST_F(UnitValuesTest, IdsStartAtOneAfterAResetAndFollowARestoredCounter) {
    EXPECT_EQ(Unit::nextUnitId(), 1);
    EXPECT_EQ(Unit::nextUnitId(), 2);
    Unit::setUnitIdCounter(40);
    EXPECT_EQ(Unit::nextUnitId(), 41);
    Unit::resetRegistry();
    EXPECT_EQ(Unit::getUnitIdCounter(), 0);
    EXPECT_TRUE(Unit::getUnitRegistry().empty());
}

// A null from getUnitById has two causes: a key whose unit was unregistered, or an id that was
// never there, like 999. Only the registry's count tells them apart, and code that walks the
// registry must expect null values.
TEST_F(UnitValuesTest, AnUnregisteredIdKeepsItsKeyWithoutAUnit) {
    kmtest::TestUnit* unit = unitOf(kSoldier);
    const int32_t id = unit->getId();
    ASSERT_EQ(Unit::getUnitById(id), unit);
    Unit::unregisterUnit(id);
    EXPECT_EQ(Unit::getUnitById(id), nullptr);
    ASSERT_EQ(Unit::getUnitRegistry().count(id), 1u);
    EXPECT_EQ(Unit::getUnitRegistry().at(id), nullptr);
    EXPECT_EQ(Unit::getUnitById(999), nullptr);
    // Registering a null unit still creates the key, just as unregistering leaves one behind.
    Unit::registerUnit(nullptr, 7);
    EXPECT_EQ(Unit::getUnitRegistry().count(7), 1u);
}

TEST_F(UnitValuesTest, TheFootprintRadiusGrowsEveryTwoTilesFromThree) {
    // The expected radii match (size - 1) / 2 in integer division: 2 gives 0, 3 and 4 give 1, 5
    // gives 2. Size 0 gives -1 / 2, which truncates to 0 and so needs no case of its own.
    const int32_t radii[] = {0, 0, 0, 1, 1, 2};
    for (int32_t size = 0; size <= 5; ++size) {
        SCOPED_TRACE(size);
        kmtest::TestUnit* unit = unitOf(kFootprint0 + size);
        EXPECT_EQ(unit->getFootprintSize(), size);
        EXPECT_EQ(unit->getFootprintRadius(), radii[size]);
    }
}

// Health set directly is held between 0 and the maximum, fuel stops at its maximum and at 0, but
// action points have only the lower limit: 9 stays 9 although the template gives 4.
TEST_F(UnitValuesTest, HealthFuelAndActionPointsKeepTheirLimits) {
    kmtest::TestUnit* unit = unitOf(kSoldier);
    const struct {
        const char* name;
        // Lambdas that capture nothing convert to plain function pointers, so a row that needed a
        // local variable would no longer compile here.
        void (*change)(Unit*);
        int32_t health;
        int32_t fuel;
        int32_t actionPoints;
    } cases[] = {
        {"health above the maximum", [](Unit* u) { u->setHealth(500); }, 100, 100, 4},
        {"health below 0", [](Unit* u) { u->setHealth(-3); }, 0, 100, 4},
        {"fuel above the maximum", [](Unit* u) { u->setFuel(130); }, 100, 100, 4},
        {"fuel used past 0", [](Unit* u) { u->useFuel(130); }, 100, 0, 4},
        {"action points above the template's kept", [](Unit* u) { u->setActionPoints(9); }, 100, 100, 9},
        {"action points below 0", [](Unit* u) { u->setActionPoints(-2); }, 100, 100, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The rows share one soldier, so all three values are restored first; otherwise the 0
        // health of one row would show up in the next.
        unit->resetHealth();
        unit->resetFuel();
        unit->resetActionPoints();
        test.change(unit);
        EXPECT_EQ(unit->getHealth(), test.health);
        EXPECT_EQ(unit->getFuel(), test.fuel);
        EXPECT_EQ(unit->getActionPoints(), test.actionPoints);
    }
    // Damage is not clamped the way setHealth is: 100 - 130 leaves -30, where setHealth(-3) left
    // 0. Code that reads health after damage must cope with a negative value.
    unit->reduceHealth(130);
    EXPECT_EQ(unit->getHealth(), -30);
    EXPECT_TRUE(unit->isDead());
    // The depot has no movement component to give it a maxFuel, so its maximum is 0.
    EXPECT_EQ(unitOf(kDepot)->getMaxFuel(), 0);
}

TEST_F(UnitValuesTest, AComputerPlayersUnitAlwaysKeepsItsFullFuel) {
    // The second argument makes this a computer player, and the retained handle keeps it alive
    // while the unit refers to it. For such an owner both setting 3 and using 50 leave the fuel at
    // 100.
    const gannet::GNRetained<kmtest::TestPlayer> computer(kmtest::TestPlayer::create(1, true));
    kmtest::TestUnit* unit = unitOf(kSoldier, computer.get());
    unit->setFuel(3);
    EXPECT_EQ(unit->getFuel(), 100);
    unit->useFuel(50);
    EXPECT_EQ(unit->getFuel(), 100);
}

TEST_F(UnitValuesTest, ResupplyStepsAndPricesFollowTheMissingValues) {
    kmtest::TestUnit* soldier = unitOf(kSoldier);
    soldier->setHealth(55);
    // 45 health is missing in steps of 10, which rounds up to 5 steps. The full price is those 5
    // steps at 150 each, 750.
    EXPECT_EQ(soldier->getResupplySteps(), 5);
    EXPECT_EQ(soldier->getResupplyPrice(), 150);
    EXPECT_EQ(soldier->getFullResupplyPrice(), 750);
    // Fuel needs more steps than health: 70 missing in steps of 25.
    soldier->setFuel(30);
    // The step count is the larger of the two needs, not their sum: health needs 5 and fuel needs
    // 3, rounded up from 70 / 25, so it stays 5. With health at 95 only 1 health step remains and
    // fuel's 3 decides.
    EXPECT_EQ(soldier->getResupplySteps(), 5);
    soldier->setHealth(95);
    EXPECT_EQ(soldier->getResupplySteps(), 3);
    // One step raises both values at once and caps each: health goes from 95 to 100 rather than
    // 105, fuel from 30 to 55.
    soldier->supplyOnce();
    EXPECT_EQ(soldier->getHealth(), 100);
    EXPECT_EQ(soldier->getFuel(), 55);
    EXPECT_TRUE(soldier->needSupplys(false));
    soldier->supplyFully();
    EXPECT_EQ(soldier->getFuel(), 100);
    EXPECT_FALSE(soldier->needSupplys(true));

    // A heal step of 0 from the level file adds no steps instead of dividing by it.
    kmtest::TestUnit* depot = unitOf(kDepot);
    kmtest::TestSupply::addTo(depot, {});
    depot->setHealth(10);
    EXPECT_EQ(depot->getResupplySteps(), 0);
    // There is a price even though the step count is 0, so the single price does not depend on the
    // number of steps.
    EXPECT_EQ(depot->getResupplyPrice(), 90);
    EXPECT_TRUE(depot->isStationarySupplier());
}

TEST_F(UnitValuesTest, TheSupplyWarningShowsForTheActivePlayersUnitAtAFifthOfItsFuel) {
    const gannet::GNRetained<kmtest::TestPlayer> player(kmtest::TestPlayer::create(0));
    kmtest::TestUnit* unit = unitOf(kSoldier, player.get());
    // The fuel is lowered before a player is made active, so the first check can fail only because
    // of the owner. The limit is inclusive: a fifth of 100 is 20, which warns, while 21 does not.
    unit->setFuel(20);
    EXPECT_FALSE(unit->needsSupplyWarning()) << "not the active player's";
    kestrelmoor::getGameContext()->setObject("active.player", player.get());
    EXPECT_TRUE(unit->needsSupplyWarning());
    unit->setFuel(21);
    EXPECT_FALSE(unit->needsSupplyWarning());
}

TEST_F(UnitValuesTest, TransportRulesAndTheTotalValueOfACarrierWithItsCargo) {
    kmtest::TestUnit* cruiser = unitOf(kCruiser);
    kmtest::TestTransport* hold = kmtest::TestTransport::addTo(cruiser, 2, {kSoldier});
    kmtest::TestUnit* soldier = unitOf(kSoldier);
    hold->load(soldier);
    // The carrier's own 20 plus the soldier's 7. The cruiser is then loaded into itself, and a sum
    // that did not remember which units it had counted would add 20 again or never end.
    EXPECT_EQ(cruiser->getTotalValue(), 27);
    // A hold that holds itself is counted once.
    hold->load(cruiser);
    EXPECT_EQ(cruiser->getTotalValue(), 27);

    // The soldier is already in the hold here, so being aboard does not by itself make a unit
    // untransportable.
    EXPECT_TRUE(soldier->canBeTransported());
    soldier->setFuel(0);
    EXPECT_FALSE(soldier->canBeTransported()) << "out of fuel";
    kmtest::TestUnit* depot = unitOf(kDepot);
    kmtest::TestSupply::addTo(depot, {});
    EXPECT_FALSE(depot->canBeTransported()) << "a stationary supplier";
    EXPECT_FALSE(unitOf(kFootprint0)->canBeTransported()) << "no health";
}

// The rules read a unit's cargo and ammunition from its record; the components keep it in step.
TEST_F(UnitValuesTest, TheHoldsCargoAndTheHandlersAmmunitionLiveInTheUnitsRecord) {
    kmtest::TestUnit* cruiser = unitOf(kCruiser);
    kmtest::TestTransport* hold = kmtest::TestTransport::addTo(cruiser, 2, {kSoldier});
    kmtest::TestUnit* first = unitOf(kSoldier);
    kmtest::TestUnit* second = unitOf(kSoldier);
    // The first unit is offered twice; the second offer is ignored, so the cargo lists two ids in
    // loading order and the capacity of 2 is exactly used up.
    for (Unit* unit : {first, second, first}) {
        hold->addUnit(unit);
    }
    EXPECT_EQ(cruiser->getState()->cargo, (std::vector<int32_t>{first->getId(), second->getId()}));
    EXPECT_FALSE(hold->hasFreeSpace());
    hold->removeUnit(first);
    EXPECT_EQ(hold->getLoadedUnitIds(), std::vector<int32_t>{second->getId()});
    EXPECT_EQ(hold->getLoadedUnits(), std::vector<Unit*>{second});
    EXPECT_TRUE(hold->hasFreeSpace());
    hold->removeAllUnits();
    EXPECT_TRUE(cruiser->getState()->cargo.empty());

    kestrelmoor::AttackHandlerComponent* handler = kmtest::TestAttackHandler::addTo(first, nullptr, 1, 3);
    EXPECT_EQ(first->getState()->ammo, 3);
    // Changing the record directly is seen through the handler, which shows that it keeps no
    // ammunition count of its own that could drift apart.
    first->getState()->ammo = 1;
    EXPECT_EQ(handler->getAmmo(), 1);
}

// The hold keeps ids: what it hands out is a copy, looked up in the registry, so a unit the registry has
// forgotten stays aboard until it is taken out but is never handed to a caller.
TEST_F(UnitValuesTest, AHoldHandsOutACopyOfTheUnitsTheRegistryStillKnows) {
    kmtest::TestUnit* cruiser = unitOf(kCruiser);
    kmtest::TestTransport* hold = kmtest::TestTransport::addTo(cruiser, 2, {kSoldier});
    kmtest::TestUnit* first = unitOf(kSoldier);
    kmtest::TestUnit* second = unitOf(kSoldier);
    hold->addUnit(first);
    hold->addUnit(second);
    // The copy is taken before the removal and still lists both units afterwards, so a caller can
    // unload units while walking the list.
    const std::vector<Unit*> walked = hold->getLoadedUnits();
    hold->removeUnit(first);
    EXPECT_EQ(walked, (std::vector<Unit*>{first, second}));

    // Loading the first unit again puts it behind the second, so the ids are now second, first.
    // The index checks below depend on this order.
    hold->addUnit(first);
    Unit::unregisterUnit(second->getId());
    EXPECT_TRUE(hold->holds(second));
    EXPECT_EQ(hold->getLoadedCount(), 2u);
    EXPECT_FALSE(hold->hasFreeSpace());
    EXPECT_EQ(hold->getLoadedUnits(), std::vector<Unit*>{first});
    // getLoadedUnit counts positions in the id list, forgotten units included, while
    // getLoadedUnits leaves them out. So index 0 is null and index 1 is the first unit, although
    // the list of units has just one entry; index 2 is past the end.
    EXPECT_EQ(hold->getLoadedUnit(0), nullptr);
    EXPECT_EQ(hold->getLoadedUnit(1), first);
    EXPECT_EQ(hold->getLoadedUnit(2), nullptr);
    hold->removeUnit(second);
    EXPECT_FALSE(hold->holds(second));
    EXPECT_EQ(hold->getLoadedUnitIds(), std::vector<int32_t>{first->getId()});
}

TEST_F(UnitValuesTest, RecordlessTemplateValuesAreZeroAndAComponentIndexBeyondTheListIsNull) {
    kmtest::TestUnit* unit = unitOf(kFootprint0);
    EXPECT_EQ(unit->getAttackType(), 0);
    EXPECT_EQ(unit->getFlagPositionX(), 0);
    EXPECT_EQ(unit->getFlagPositionY(), 0);
    EXPECT_EQ(unit->getTransformComponent(0), nullptr);
    EXPECT_EQ(unit->getTransformComponent(-1), nullptr);
    // A unit without a movement component reports -1, which cannot be confused with a real cost of
    // 0.
    EXPECT_EQ(unit->getMovementCost(0), -1);
    EXPECT_EQ(unitOf(kSoldier)->getDisplayName(), "Soldier");
}

TEST_F(UnitValuesTest, PadStepsMoveTheColumnAndRowByDirection) {
    // Even directions are straight and odd ones diagonal, and direction d + 4 is the opposite of
    // d. Direction 3, for example, goes from column 5, row 5 to column 6, row 4.
    const int32_t columns[] = {0, 1, 1, 1, 0, -1, -1, -1};
    const int32_t rows[] = {1, 1, 0, -1, -1, -1, 0, 1};
    for (int32_t direction = 0; direction < 8; ++direction) {
        SCOPED_TRACE(direction);
        EXPECT_EQ(Unit::stepColumn(5, direction), 5 + columns[direction]);
        EXPECT_EQ(Unit::stepRow(5, direction), 5 + rows[direction]);
    }
}

} // namespace
