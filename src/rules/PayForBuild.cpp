/*
 * Charges a build to the builder's ammunition or else to its supply load, never both, and tells
 * the caller which one paid.
 */
#include "src/rules/PayForBuild.h"

#include <algorithm>

namespace kestrelmoor {

BuildPaymentOutcome payForBuild(BattleState& state, const BuildPayment& payment) {
    BuildPaymentOutcome outcome;
    UnitState* builder = state.getUnit(payment.builderId);
    if (!builder) {
        return outcome;
    }
    if (payment.paysWithAmmo) {
        spendAmmo(*builder, payment.cost, payment.maxAmmo, payment.computerOwner);
        outcome.paidWithAmmo = true;
    } else if (payment.carriesLoad) {
        builder->supplyLoad = std::clamp(builder->supplyLoad - payment.cost, 0, std::max(payment.maxSupplyLoad, 0));
        outcome.paidWithLoad = true;
    }
    return outcome;
}

void spendAmmo(UnitState& unit, int32_t cost, int32_t maxAmmo, bool computerOwner) {
    // The inner max keeps the upper bound from falling below 0, as std::clamp requires; with 3
    // left, a cost of 5 leaves 0.
    unit.ammo = computerOwner ? maxAmmo : std::clamp(unit.ammo - cost, 0, std::max(maxAmmo, 0));
}

} // namespace kestrelmoor
