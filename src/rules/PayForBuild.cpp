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
        builder->ammo = payment.computerOwner ? payment.maxAmmo
                                              : std::clamp(builder->ammo - payment.cost, 0, std::max(payment.maxAmmo, 0));
        outcome.paidWithAmmo = true;
    } else if (payment.carriesLoad) {
        builder->supplyLoad = std::clamp(builder->supplyLoad - payment.cost, 0, std::max(payment.maxSupplyLoad, 0));
        outcome.paidWithLoad = true;
    }
    return outcome;
}

} // namespace kestrelmoor
