// A build's payment on the builder's record alone: no map, no node, no GL.
#include "src/rules/PayForBuild.h"

#include <gtest/gtest.h>

namespace {

using kestrelmoor::BattleState;
using kestrelmoor::BuildPayment;
using kestrelmoor::BuildPaymentOutcome;

// Each case starts from the same builder (load 5, ammunition 4, cost 2) and alters only what its
// name says. Paying with ammunition leaves the load at 5, and paying with the load leaves the
// ammunition at 4.
TEST(PayForBuildTest, TheBuilderPaysFromItsLoadOrItsAmmunitionWithinWhatItHolds) {
    struct Case {
        const char* name;
        void (*change)(BuildPayment&);
        int32_t supplyLoad;
        int32_t ammo;
        // Tells which store was charged, not that anything left it: the free build with cost 0
        // still expects true here.
        bool paidWithLoad;
        bool paidWithAmmo;
    };
    const Case cases[] = {
        {"the load pays", [](BuildPayment&) {}, 3, 4, true, false},
        {"a load short of the cost ends at nothing", [](BuildPayment& p) { p.cost = 9; }, 0, 4, true, false},
        {"a load above a lowered most is cut to it", [](BuildPayment& p) { p.maxSupplyLoad = 2; }, 2, 4, true,
         false},
        {"no load carried pays nothing", [](BuildPayment& p) { p.carriesLoad = false; }, 5, 4, false, false},
        {"a recorded build paid with ammunition",
         [](BuildPayment& p) {
             p.paysWithAmmo = true;
             p.carriesLoad = false;
         },
         5, 2, false, true},
        {"ammunition short of the cost ends at nothing",
         [](BuildPayment& p) {
             // carriesLoad stays true here, so the case also shows that ammunition is charged
             // ahead of a load. 4 less 9 ends at 0, not at -5.
             p.paysWithAmmo = true;
             p.cost = 9;
         },
         5, 0, false, true},
        {"a computer's magazine stays full",
         [](BuildPayment& p) {
             // Taking 2 from 4 would leave 2, yet a computer's side ends at maxAmmo, which is 6.
             p.paysWithAmmo = true;
             p.computerOwner = true;
         },
         5, 6, false, true},
        {"a free build", [](BuildPayment& p) { p.cost = 0; }, 5, 4, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleState state;
        kestrelmoor::UnitState& builder = state.addUnit(4);
        builder.supplyLoad = 5;
        builder.ammo = 4;
        BuildPayment payment;
        payment.builderId = 4;
        payment.cost = 2;
        payment.maxAmmo = 6;
        payment.carriesLoad = true;
        payment.maxSupplyLoad = 8;
        // Runs after the common values are set, so that a case can override them.
        c.change(payment);
        const BuildPaymentOutcome outcome = payForBuild(state, payment);
        EXPECT_EQ(builder.supplyLoad, c.supplyLoad);
        EXPECT_EQ(builder.ammo, c.ammo);
        EXPECT_EQ(outcome.paidWithLoad, c.paidWithLoad);
        EXPECT_EQ(outcome.paidWithAmmo, c.paidWithAmmo);
    }
}

// The payment would take from a load, so only the missing record for id 9 keeps both flags false.
TEST(PayForBuildTest, AnUnknownBuilderPaysNothing) {
    BattleState state;
    BuildPayment payment;
    payment.builderId = 9;
    payment.cost = 2;
    payment.carriesLoad = true;
    const BuildPaymentOutcome outcome = payForBuild(state, payment);
    EXPECT_FALSE(outcome.paidWithLoad);
    EXPECT_FALSE(outcome.paidWithAmmo);
}

} // namespace
