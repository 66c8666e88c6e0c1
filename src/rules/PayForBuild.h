#pragma once

// Paying for a build on the builder's record: the supply load it carries, or, for a recorded build that
// says so, its ammunition. The builder component and the recorder's playback gather what the types and
// components fix. Main thread only.

#include "src/rules/BattleState.h"

#include <cstdint>

namespace kestrelmoor {

struct BuildPayment {
    int32_t builderId = 0;
    int32_t cost = 0;
    // The build is paid from the builder's ammunition when it has attacks to pay from; otherwise from the
    // supply load when it carries one, and not at all without either.
    bool paysWithAmmo = false;
    int32_t maxAmmo = 0;
    // A computer side's magazines stay full.
    bool computerOwner = false;
    bool carriesLoad = false;
    int32_t maxSupplyLoad = 0;
};

struct BuildPaymentOutcome {
    bool paidWithAmmo = false;
    bool paidWithLoad = false;
};

// Both stay between nothing and the most the builder holds. Nothing without the builder's record.
BuildPaymentOutcome payForBuild(BattleState& state, const BuildPayment& payment);

// Takes the cost from the unit's ammunition, between nothing and the magazine; a computer's stays full.
void spendAmmo(UnitState& unit, int32_t cost, int32_t maxAmmo, bool computerOwner);

} // namespace kestrelmoor
