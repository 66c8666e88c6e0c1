// Whether a captor may take a unit, and the capture itself, on unit records alone: no map, no node, no GL.
#include "src/rules/CaptureUnit.h"

#include <gtest/gtest.h>

namespace {

using kestrelmoor::BattleState;
using kestrelmoor::Capture;
using kestrelmoor::CaptureCheck;
using kestrelmoor::CaptureReach;
using kestrelmoor::UnitState;

constexpr int32_t kCaptor = 1;
constexpr int32_t kTarget = 2;
// Owners are nonzero because the cases use 0 for a unit that belongs to no side.
constexpr uintptr_t kRed = 11;
constexpr uintptr_t kBlue = 12;

TEST(CaptureUnitTest, ACaptorTakesAnotherSidesUnguardedUnitWithinItsPointsAndFuel) {
    struct Case {
        const char* name;
        uintptr_t targetOwner;
        bool attackable;
        bool capturable;
        bool hidden;
        // In order: whether a way exists, two costs that are equal in every case, whether fuel
        // counts, and whether the target is guarded. With 2 fuel, a way of 3 is allowed while fuel
        // does not count and is OutOfFuel once it does.
        CaptureReach reach;
        CaptureCheck expected;
        // The search for a way is handed over as a callback, and a refusal that the records alone
        // can decide must come before it is called.
        bool reachAsked;
    };
    // The captor has 3 action points and 2 fuel.
    const Case cases[] = {
        {"within reach", kBlue, true, true, false, {true, 3, 3, false, false}, CaptureCheck::Allowed, true},
        {"a unit of no side", 0, true, true, false, {true, 1, 1, false, false}, CaptureCheck::Allowed, true},
        {"its own side", kRed, true, true, false, {true, 1, 1, false, false}, CaptureCheck::SameSide, false},
        {"not attackable", kBlue, false, true, false, {true, 1, 1, false, false}, CaptureCheck::NotAttackable,
         false},
        {"a type not taken", kBlue, true, false, false, {true, 1, 1, false, false}, CaptureCheck::NotCapturable,
         false},
        {"hidden", kBlue, true, true, true, {true, 1, 1, false, false}, CaptureCheck::Hidden, false},
        {"no way", kBlue, true, true, false, {false, 0, 0, false, false}, CaptureCheck::OutOfReach, true},
        {"too far", kBlue, true, true, false, {true, 4, 4, false, false}, CaptureCheck::OutOfReach, true},
        {"too little fuel", kBlue, true, true, false, {true, 3, 3, true, false}, CaptureCheck::OutOfFuel, true},
        {"the fuel just lasts", kBlue, true, true, false, {true, 2, 2, true, false}, CaptureCheck::Allowed, true},
        {"guarded", kBlue, true, true, false, {true, 1, 1, false, true}, CaptureCheck::Guarded, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleState state;
        // The later addUnit must not move this record, as the references to both units are held
        // together.
        UnitState& captor = state.addUnit(kCaptor);
        captor.owner = kRed;
        captor.actionPoints = 3;
        captor.fuel = 2;
        UnitState& target = state.addUnit(kTarget);
        target.owner = c.targetOwner;
        target.attackable = c.attackable;
        target.hiddenByCamouflage = c.hidden;
        bool asked = false;
        // Notes that it was called, so the test can tell a refusal made before the search from one
        // made after it.
        const auto reach = [&] {
            asked = true;
            return c.reach;
        };
        EXPECT_EQ(kestrelmoor::checkCapture(state, {kCaptor, kTarget}, c.capturable, reach), c.expected);
        EXPECT_EQ(asked, c.reachAsked) << "the way is searched only to a unit that may be taken";
    }
    // Only the captor has a record here. The null callback also shows that the check ends at the
    // missing record, since there is no search to call.
    BattleState state;
    state.addUnit(kCaptor);
    EXPECT_EQ(kestrelmoor::checkCapture(state, {kCaptor, kTarget}, true, nullptr), CaptureCheck::MissingRecord);
}

TEST(CaptureUnitTest, TheCaptorSpendsItsPointsAndTheTargetPassesToItsSide) {
    BattleState state;
    UnitState& captor = state.addUnit(kCaptor);
    captor.owner = kRed;
    captor.actionPoints = 3;
    UnitState& target = state.addUnit(kTarget);
    target.owner = kBlue;
    target.actionPoints = 2;

    // A capture runs in two steps. Beginning it takes all 3 of the captor's points at once but
    // leaves the owner alone, and only captureUnit changes the side.
    EXPECT_TRUE(kestrelmoor::beginCapture(state, {kCaptor, kTarget}));
    EXPECT_EQ(captor.actionPoints, 0);
    EXPECT_EQ(target.owner, kBlue) << "the target is taken only as the capture completes";
    const kestrelmoor::CaptureOutcome outcome = kestrelmoor::captureUnit(state, {kCaptor, kTarget});
    EXPECT_TRUE(outcome.captured);
    // The former owner comes back in the outcome because the record no longer holds it after the
    // capture.
    EXPECT_EQ(outcome.previousOwner, kBlue);
    EXPECT_EQ(target.owner, kRed);
    // Changing sides does not touch the target's own points.
    EXPECT_EQ(target.actionPoints, 2);

    // Id 99 has no record. Either step then reports failure, and the target stays with the side it
    // already has.
    EXPECT_FALSE(kestrelmoor::beginCapture(state, {99, kTarget}));
    EXPECT_FALSE(kestrelmoor::captureUnit(state, {kCaptor, 99}).captured);
    EXPECT_EQ(target.owner, kRed);
}

} // namespace
