/*
 * Exercises the battle's store of unit and side records. Units are found again by their id, and a
 * record handed in stays shared with whoever holds it. Sides are numbered from 0 as they are
 * added.
 */
#include "src/rules/BattleState.h"

#include <gtest/gtest.h>

#include <memory>

using kestrelmoor::BattleState;
using kestrelmoor::UnitState;

namespace {

TEST(BattleStateTest, UnitRecordsAreFoundByIdAndShareWithTheirHolder) {
    BattleState state;
    state.addUnit(3).health = 7;
    auto held = std::make_shared<UnitState>();
    held->id = 5;
    state.addUnit(held);
    // A null record is dropped, so the count stays at 2.
    state.addUnit(std::shared_ptr<UnitState>());
    EXPECT_EQ(state.getUnitCount(), 2u);
    EXPECT_EQ(state.getUnit(3)->health, 7);
    state.getUnit(5)->fuel = 9;
    EXPECT_EQ(held->fuel, 9);
    EXPECT_EQ(state.getUnit(4), nullptr);
    // Adding a present id again must leave lookups on the record returned here.
    state.addUnit(3).health = 1;
    EXPECT_EQ(state.getUnit(3)->health, 1);
    state.removeUnit(5);
    EXPECT_EQ(state.getUnit(5), nullptr);
    EXPECT_EQ(held->fuel, 9);
}

TEST(BattleStateTest, SidesTakeTheNextIndex) {
    BattleState state;
    state.addSide().gold = 100;
    state.addSide().computer = true;
    EXPECT_EQ(state.getSideCount(), 2);
    EXPECT_EQ(state.getSide(0)->gold, 100);
    EXPECT_EQ(state.getSide(1)->index, 1);
    EXPECT_TRUE(state.getSide(1)->computer);
    EXPECT_EQ(state.getSide(2), nullptr);
    EXPECT_EQ(state.getSide(-1), nullptr);
}

} // namespace
