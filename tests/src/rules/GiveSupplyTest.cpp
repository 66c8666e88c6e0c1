// A supply's repair, fuel, ammunition and loads on unit records alone: no map, no node, no GL.
#include "src/rules/GiveSupply.h"

#include <gtest/gtest.h>

namespace {

using kestrelmoor::Supply;
using kestrelmoor::SupplyOutcome;

// A damaged, half-fuelled, half-armed target of a supplier holding 5 of 8 loads.
Supply damagedTarget() {
    // The target's present health, fuel and ammunition are not part of the supply; they are read
    // from the unit record with this id.
    Supply supply;
    supply.targetId = 7;
    supply.healStep = 3;
    supply.maxHealth = 10;
    supply.usesFuel = true;
    supply.fuelStep = 4;
    supply.maxFuel = 10;
    supply.hasAttacks = true;
    supply.ammoStep = 2;
    supply.maxAmmo = 6;
    supply.supplierLoad = 5;
    supply.supplierMaxLoad = 8;
    return supply;
}

TEST(GiveSupplyTest, TheSupplierGivesItsStepsUpToTheTopsAndPaysOneLoad) {
    struct Case {
        const char* name;
        void (*change)(Supply&);
        int32_t health;
        int32_t fuel;
        int32_t ammo;
        // True only when health, fuel or ammunition went up. Refilled plane turns and handed-over
        // loads leave it false, even though they use up the supplier's load.
        bool valuesGiven;
        bool planeTurnsRefilled;
        int32_t supplierLoad;
        int32_t targetLoad;
    };
    // The unit starts with 4 health, 5 fuel and 1 ammunition. One step of each gives 4 + 3 = 7, 5
    // + 4 = 9 and 1 + 2 = 3. Five steps would pass the tops and stop at 10, 10 and 6. Both cost
    // the supplier one load, 5 to 4, as the price does not grow with the number of steps.
    const Case cases[] = {
        {"one step of each", [](Supply& s) { s.repairSteps = s.fuelSteps = s.ammoSteps = 1; }, 7, 9, 3, true,
         false, 4, 0},
        {"steps stop at the tops", [](Supply& s) { s.repairSteps = s.fuelSteps = s.ammoSteps = 5; }, 10, 10,
         6, true, false, 4, 0},
        {"only repair", [](Supply& s) { s.repairSteps = 1; }, 7, 5, 1, true, false, 4, 0},
        {"no fuel for a type without",
         [](Supply& s) {
             // A step that the type cannot use gives nothing, and so costs no load either.
             s.fuelSteps = 1;
             s.usesFuel = false;
         },
         4, 5, 1, false, false, 5, 0},
        {"no ammunition without attacks",
         [](Supply& s) {
             s.ammoSteps = 1;
             s.hasAttacks = false;
         },
         4, 5, 1, false, false, 5, 0},
        {"a computer's tank and magazine are filled",
         [](Supply& s) {
             // One step would bring 9 fuel and 3 ammunition; a computer's unit gets the full 10
             // and 6 for the same single load.
             s.fuelSteps = s.ammoSteps = 1;
             s.computerTarget = true;
         },
         4, 10, 6, true, false, 4, 0},
        {"a plane's turns cost a load", [](Supply& s) { s.aircraft = true; }, 4, 5, 1, false, true, 4, 0},
        {"nothing given costs nothing", [](Supply&) {}, 4, 5, 1, false, false, 5, 0},
        {"load for a carrier of it",
         [](Supply& s) {
             // Two steps of 2 bring the target to 4, below its most of 6. The supplier still pays
             // one load, not four.
             s.targetCarriesLoad = true;
             s.targetMaxLoad = 6;
             s.loadSteps = 2;
             s.targetLoadStep = 2;
         },
         4, 5, 1, false, false, 4, 4},
        {"a stationary supplier hands over what the target takes",
         [](Supply& s) {
             // Here the load itself moves, one for one: the target has room for 3, so the supplier
             // goes from 5 to 2.
             s.targetCarriesLoad = true;
             s.targetMaxLoad = 3;
             s.handsLoadOver = true;
         },
         4, 5, 1, false, false, 2, 3},
        {"an empty supplier pays no load",
         [](Supply& s) {
             // An empty supplier still repairs, and its load stays at 0 instead of going negative.
             s.repairSteps = 1;
             s.supplierLoad = 0;
         },
         7, 5, 1, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kestrelmoor::BattleState state;
        kestrelmoor::UnitState& unit = state.addUnit(7);
        unit.health = 4;
        unit.fuel = 5;
        unit.ammo = 1;
        Supply supply = damagedTarget();
        c.change(supply);
        const SupplyOutcome outcome = kestrelmoor::giveSupply(state, supply);
        // Says only that the target's record was found; it is true even in the case where nothing
        // changes.
        EXPECT_TRUE(outcome.given);
        EXPECT_EQ(unit.health, c.health);
        EXPECT_EQ(unit.fuel, c.fuel);
        EXPECT_EQ(unit.ammo, c.ammo);
        EXPECT_EQ(outcome.valuesGiven, c.valuesGiven);
        EXPECT_EQ(outcome.planeTurnsRefilled, c.planeTurnsRefilled);
        EXPECT_EQ(outcome.supplierLoad, c.supplierLoad);
        EXPECT_EQ(outcome.targetLoad, c.targetLoad);
    }
}

TEST(GiveSupplyTest, AFullTargetIsNotRepairedAndAMissingOneGetsNothing) {
    kestrelmoor::BattleState state;
    // Already at the maximum of 10, so the step asked for below raises nothing and no load is
    // paid.
    state.addUnit(7).health = 10;
    Supply supply = damagedTarget();
    supply.repairSteps = 1;
    SupplyOutcome outcome = kestrelmoor::giveSupply(state, supply);
    EXPECT_FALSE(outcome.valuesGiven);
    EXPECT_EQ(outcome.supplierLoad, 5);
    // No record has id 8. The outcome still carries the supplier's load of 5, so a caller that
    // stores it back loses nothing.
    supply.targetId = 8;
    outcome = kestrelmoor::giveSupply(state, supply);
    EXPECT_FALSE(outcome.given);
    EXPECT_EQ(outcome.supplierLoad, 5);
}

} // namespace
