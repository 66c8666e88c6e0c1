/*
 * Writes health, fuel and ammunition to the target's record, but works out both loads in the
 * outcome alone, leaving the caller to store them. The values come first because whether any was
 * given decides what the supplier's load pays for. Handing load over comes last and moves only
 * what remains after that payment.
 */
#include "src/rules/GiveSupply.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

// The lower bound is applied last, so a negative maximum gives 0, where std::clamp would be
// undefined.
int32_t clampLoad(int32_t load, int32_t most) {
    return std::max(0, std::min(load, most));
}

} // namespace

SupplyOutcome giveSupply(BattleState& state, const Supply& supply) {
    SupplyOutcome outcome;
    // Copied before the record is looked up, so a supply without a target returns the loads
    // unchanged.
    outcome.supplierLoad = supply.supplierLoad;
    outcome.targetLoad = supply.targetLoad;
    UnitState* target = state.getUnit(supply.targetId);
    if (!target) {
        return outcome;
    }
    outcome.given = true;
    // Health 7 with two steps of 2 and a maximum of 10 ends at 10. A unit at full health does not
    // count as given, unlike fuel and ammunition below, which count even when already full.
    if (target->health < supply.maxHealth && supply.repairSteps != 0) {
        target->health = std::clamp(target->health + supply.repairSteps * supply.healStep, 0,
                                    std::max(supply.maxHealth, 0));
        outcome.valuesGiven = true;
    }
    // With 0 steps even a computer side's tank is left as it is.
    if (supply.usesFuel && supply.fuelSteps != 0) {
        const int32_t full = std::max(supply.maxFuel, 0);
        target->fuel = supply.computerTarget
                           ? full
                           : std::clamp(target->fuel + supply.fuelSteps * supply.fuelStep, 0, full);
        outcome.valuesGiven = true;
    }
    if (supply.hasAttacks && supply.ammoSteps != 0) {
        target->ammo = supply.computerTarget ? supply.maxAmmo
                                             : std::clamp(target->ammo + supply.ammoSteps * supply.ammoStep,
                                                          0, std::max(supply.maxAmmo, 0));
        outcome.valuesGiven = true;
    }
    // References into the outcome, so the changes below are what the caller receives.
    int32_t& supplierLoad = outcome.supplierLoad;
    int32_t& targetLoad = outcome.targetLoad;
    // One load pays for the plane's turns, for the values, or else for load handed to a carrier of it.
    if (supply.aircraft) {
        outcome.planeTurnsRefilled = true;
        // An aircraft that also received values still pays one load, not two.
        supplierLoad = clampLoad(supplierLoad - 1, supply.supplierMaxLoad);
    } else if (outcome.valuesGiven) {
        supplierLoad = clampLoad(supplierLoad - 1, supply.supplierMaxLoad);
    } else if (supply.targetCarriesLoad && targetLoad < supply.targetMaxLoad && supply.loadSteps >= 1) {
        // A load of 3 with two steps of 2 and a maximum of 5 becomes 5, while the supplier gives
        // up just one.
        targetLoad = clampLoad(targetLoad + supply.loadSteps * supply.targetLoadStep, supply.targetMaxLoad);
        supplierLoad = clampLoad(supplierLoad - 1, supply.supplierMaxLoad);
    }
    if (supply.handsLoadOver && supply.targetCarriesLoad) {
        // With 4 left and room for 3, 3 move and 1 stays; a target at or over its maximum gives no
        // positive amount and is skipped.
        const int32_t moved = std::min(supplierLoad, supply.targetMaxLoad - targetLoad);
        if (moved > 0) {
            targetLoad = clampLoad(targetLoad + moved, supply.targetMaxLoad);
            supplierLoad = clampLoad(supplierLoad - moved, supply.supplierMaxLoad);
        }
    }
    return outcome;
}

} // namespace kestrelmoor
