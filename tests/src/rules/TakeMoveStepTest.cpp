// A move step's cost in action points and fuel on unit records alone: no map, no node, no GL.
#include "src/rules/TakeMoveStep.h"

#include "support/MapTables.h"

#include <gtest/gtest.h>

namespace {

using kestrelmoor::MoveStep;
using kestrelmoor::MoveStepOutcome;

constexpr int32_t kTank = 0;
// Costs 2 points to enter, against 1 for grass, which lets a case fall short of the cost.
constexpr int32_t kHill = 3;

class TakeMoveStepTest : public testing::Test, public kmtest::MapTables {
protected:
    void SetUp() override {
        resetGame();
        // takeMoveStep receives only the state and the step, so the tile costs have to come from
        // the tables loaded here. The reset goes first so that nothing from an earlier test is
        // mixed in.
        loadLevels({{1, {"0"}}}, "", "", kRulesTypes);
    }
    // Clears the loaded tables again for whatever test runs next.
    void TearDown() override { resetGame(); }
};

TEST_F(TakeMoveStepTest, AStepPaysTheTilesCostAndAFuelBurnersFuel) {
    struct Case {
        const char* name;
        int32_t templateId;
        int32_t tileType;
        int32_t actionPoints;
        int32_t fuel;
        bool burnsFuel;
        bool keepsTankFull;
        int32_t pointsAfter;
        int32_t fuelAfter;
        // True whenever a burner ends the step with 0 fuel, also when it began with none. An empty
        // tank does not stop the step.
        bool outOfFuel;
    };
    const Case cases[] = {
        {"grass costs 1", kTank, kGrass, 5, 3, false, false, 4, 3, false},
        {"a hill costs 2", kTank, kHill, 5, 3, false, false, 3, 3, false},
        {"fewer points than the cost leave none", kTank, kHill, 1, 3, false, false, 0, 3, false},
        {"a tile it cannot enter (scripted) is free", kTank, kWater, 5, 3, false, false, 5, 3, false},
        {"an unknown type pays nothing", 99, kGrass, 5, 3, false, false, 5, 3, false},
        {"a burner spends one fuel", kScout, kGrass, 5, 3, true, false, 4, 2, false},
        {"the last fuel runs the tank dry", kScout, kGrass, 5, 1, true, false, 4, 0, true},
        {"an empty tank stays empty and dry", kScout, kGrass, 5, 0, true, false, 4, 0, true},
        {"more fuel than the tank holds is cut to it", kScout, kGrass, 5, 14, true, false, 4, 10, false},
        {"a computer side's tank is kept full", kScout, kGrass, 5, 3, true, true, 4, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kestrelmoor::BattleState state;
        kestrelmoor::UnitState& unit = state.addUnit(7);
        unit.templateId = c.templateId;
        unit.actionPoints = c.actionPoints;
        unit.fuel = c.fuel;
        MoveStep step;
        step.unitId = 7;
        step.tileType = c.tileType;
        step.burnsFuel = c.burnsFuel;
        // The upper bound after burning: 14 less 1 is 13, which is cut to 10. A computer side's
        // tank goes from 3 straight to 10.
        step.maxFuel = 10;
        step.keepsTankFull = c.keepsTankFull;
        const MoveStepOutcome outcome = kestrelmoor::takeMoveStep(state, step);
        EXPECT_TRUE(outcome.taken);
        EXPECT_EQ(unit.actionPoints, c.pointsAfter);
        // What was really taken, not the tile's cost: 1 point on a hill costing 2 gives 1 spent.
        EXPECT_EQ(outcome.actionPointsSpent, c.actionPoints - c.pointsAfter);
        EXPECT_EQ(unit.fuel, c.fuelAfter);
        // The plain difference, so it is negative when the tank was filled: 3 less 10 gives -7.
        // The cut from 14 to 10 counts as 4 spent.
        EXPECT_EQ(outcome.fuelSpent, c.fuel - c.fuelAfter);
        EXPECT_EQ(outcome.outOfFuel, c.outOfFuel);
    }
}

TEST_F(TakeMoveStepTest, AUnitWithoutRecordTakesNoStep) {
    kestrelmoor::BattleState state;
    // Another unit is present with points to lose, so a step that charged the wrong record would
    // show.
    state.addUnit(7).actionPoints = 5;
    MoveStep step;
    step.unitId = 8;
    const MoveStepOutcome outcome = kestrelmoor::takeMoveStep(state, step);
    EXPECT_FALSE(outcome.taken);
    EXPECT_EQ(outcome.actionPointsSpent, 0);
    EXPECT_EQ(state.getUnit(7)->actionPoints, 5);
}

} // namespace
