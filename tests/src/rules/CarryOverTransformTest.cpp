// What a transformed unit keeps of the old one, on the two records alone: no map, no node, no GL.
#include "src/rules/CarryOverTransform.h"

#include <gtest/gtest.h>

namespace {

using kestrelmoor::BattleState;
using kestrelmoor::TransformCarryOver;
using kestrelmoor::TransformCarryOverOutcome;

TEST(CarryOverTransformTest, TheMadeUnitKeepsTheActionPointsAndAttacksLeftWithinItsOwn) {
    struct Case {
        const char* name;
        // Each case alters the carry-over that the loop has just filled in. The lambdas capture
        // nothing, which lets them convert to this plain function pointer.
        void (*change)(TransformCarryOver&);
        int32_t oldActionPoints;
        int32_t actionPoints;
        bool attacksSet;
        int32_t attacksLeft;
    };
    const Case cases[] = {
        {"in place: points and attacks carried", [](TransformCarryOver&) {}, 3, 3, true, 1},
        {"points above the made unit's most are cut", [](TransformCarryOver&) {}, 7, 4, true, 1},
        {"no points left stay none", [](TransformCarryOver&) {}, 0, 0, true, 1},
        {"a made unit without attacks keeps its own",
         [](TransformCarryOver& c) { c.bothAttack = false; }, 3, 3, false, 0},
        {"an additional unit starts with its own attacks",
         [](TransformCarryOver& c) {
             // An additional unit gets the smaller of its own attacks and those the old one has
             // left: with 3 left and 2 of its own it gets 2, and in the next case 1 and 2 give 1.
             // A unit made in place gets the old one's 1.
             c.additional = true;
             c.oldAttacksLeft = 3;
         },
         3, 3, true, 2},
        {"an additional unit has no more than the old one left",
         [](TransformCarryOver& c) { c.additional = true; }, 3, 3, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleState state;
        state.addUnit(1).actionPoints = c.oldActionPoints;
        kestrelmoor::UnitState& made = state.addUnit(2);
        // The made unit starts at its full 4 points, so a result of 3 or 0 must come from the old
        // record, while 7 is cut to 4.
        made.actionPoints = 4;
        TransformCarryOver carry;
        carry.oldId = 1;
        carry.madeId = 2;
        carry.madeMaxActionPoints = 4;
        carry.bothAttack = true;
        carry.oldAttacksLeft = 1;
        carry.madeAttacksLeft = 2;
        c.change(carry);
        const TransformCarryOverOutcome outcome = carryOverTransform(state, carry);
        EXPECT_TRUE(outcome.carried);
        EXPECT_EQ(made.actionPoints, c.actionPoints);
        EXPECT_EQ(outcome.attacksSet, c.attacksSet);
        // The outcome's attack count has a meaning only when attacksSet is true, so it is not
        // compared otherwise.
        if (c.attacksSet) {
            EXPECT_EQ(outcome.attacksLeft, c.attacksLeft);
        }
    }
}

TEST(CarryOverTransformTest, WithoutBothRecordsNothingIsCarried) {
    BattleState state;
    state.addUnit(1).actionPoints = 3;
    TransformCarryOver carry;
    carry.oldId = 1;
    // No record has id 2, so the call must report that nothing was carried and leave the old
    // unit's 3 points as they were.
    carry.madeId = 2;
    carry.bothAttack = true;
    EXPECT_FALSE(carryOverTransform(state, carry).carried);
    EXPECT_EQ(state.getUnit(1)->actionPoints, 3);
}

} // namespace
