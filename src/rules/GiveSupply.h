#pragma once

// One supply of a unit on the battle's records: repair, fuel and ammunition by the supplier's steps for the
// target's type, and the supply loads the two carry. The supplier component gathers what the types and
// components fix and plays the outcome. Main thread only.

#include "src/rules/BattleState.h"

#include <cstdint>

namespace kestrelmoor {

struct Supply {
    int32_t targetId = 0;
    // The supplier's steps for the target's type; 0 gives nothing of that kind.
    int32_t repairSteps = 0;
    int32_t fuelSteps = 0;
    int32_t ammoSteps = 0;
    int32_t loadSteps = 0;
    // What one step gives and how much the target holds.
    int32_t healStep = 0;
    int32_t maxHealth = 0;
    bool usesFuel = false;
    int32_t fuelStep = 0;
    int32_t maxFuel = 0;
    bool hasAttacks = false;
    int32_t ammoStep = 0;
    int32_t maxAmmo = 0;
    // A computer side's tanks and magazines are filled, whatever the steps.
    bool computerTarget = false;
    // An aircraft takes a refill of its turns aloft for one load.
    bool aircraft = false;
    int32_t supplierLoad = 0;
    int32_t supplierMaxLoad = 0;
    // The target carries supply load of its own.
    bool targetCarriesLoad = false;
    int32_t targetLoad = 0;
    int32_t targetMaxLoad = 0;
    int32_t targetLoadStep = 0;
    // A stationary supplier or a carrier hands what it holds over, as far as the target takes it.
    bool handsLoadOver = false;
};

struct SupplyOutcome {
    // False without the target's record: nothing was given.
    bool given = false;
    // Repair, fuel or ammunition was given.
    bool valuesGiven = false;
    bool planeTurnsRefilled = false;
    int32_t supplierLoad = 0;
    // The target's load, its own when it carries none.
    int32_t targetLoad = 0;
};

SupplyOutcome giveSupply(BattleState& state, const Supply& supply);

} // namespace kestrelmoor
