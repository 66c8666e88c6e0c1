#include "src/units/UnitRotation.h"

#include "src/menus/MenuButtonToggleSprite.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/services/AnalyticsEvents.h"
#include "support/RulesFixture.h"
#include "support/UnitEventLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using kestrelmoor::TaskData;
using kestrelmoor::UnitRotation;
using kmtest::TestUnit;
using kmtest::UnitEventLog;

namespace {

class UnitRotationTest : public kmtest::RulesFixture {
protected:
    TestUnit* ship(int32_t facing) {
        makeRulesMap(uniformRows(9, 7, 1));
        TestUnit* unit = placeUnit(kShip, me, 4, 3, kGroundLayer, facing);
        kmtest::TestRotation::addTo(unit);
        return unit;
    }
    static void turn(TestUnit* unit, int32_t steps, int32_t rotation) {
        TaskData task(70, steps, rotation);
        unit->sendTask(&task);
    }
};

TEST(UnitRotationSteps, TheShortestTurnPrefersFewerStepsAndCountsTheOppositeAsMinusThree) {
    struct Case {
        int32_t from;
        int32_t to;
        int32_t steps;
    };
    const Case cases[] = {{0, 1, 1}, {0, 2, 2}, {0, 5, -1}, {0, 4, -2}, {0, 3, -3}, {5, 0, 1}, {1, 5, -2}, {4, 1, -3}};
    for (const Case& c : cases) {
        EXPECT_EQ(UnitRotation::getShortestSteps(c.from, c.to), c.steps) << c.from << " -> " << c.to;
    }
    EXPECT_EQ(UnitRotation::getMirroredDirection(6), -1);
}

TEST_F(UnitRotationTest, ThreeStepsSwapTheFacingBehindTwoShortFades) {
    TestUnit* unit = ship(0);
    UnitEventLog log({64, 65});
    log.watch(unit, {71, 72});
    turn(unit, 0, 3);
    EXPECT_EQ(unit->getFacing(), 3) << "the facing changes at once";
    EXPECT_TRUE(unit->isInvisible());
    ASSERT_EQ(log.of('M', 64).size(), 1u);
    EXPECT_EQ(log.of('M', 64)[0].param1, -3);
    runFor(0.1f);
    EXPECT_EQ(log.count('T', 72), 0u);
    runFor(0.1f);
    EXPECT_EQ(log.count('T', 72), 1u) << "after the fade out";
    EXPECT_FALSE(unit->isInvisible());
    EXPECT_EQ(log.count('T', 71), 0u) << "the fade in runs first";
    runFor(0.2f);
    ASSERT_EQ(log.of('T', 71).size(), 1u);
    EXPECT_EQ(log.of('T', 71)[0].param1, -3);
    EXPECT_EQ(log.of('T', 71)[0].param2, 3);
    EXPECT_EQ(log.count('M', 65), 1u);
    EXPECT_FALSE(unit->getRotationComponent()->isRotating());
}

TEST_F(UnitRotationTest, TwoStepsFlipToTheOppositeThenTurnOneStep) {
    TestUnit* unit = ship(0);
    UnitEventLog log({64, 65});
    log.watch(unit, {71, 72});
    turn(unit, 2, 0);
    EXPECT_EQ(unit->getFacing(), 3) << "first the opposite facing";
    runFor(0.2f);
    EXPECT_EQ(log.count('T', 72), 1u);
    EXPECT_EQ(unit->getFacing(), 3);
    runFor(0.2f);
    EXPECT_EQ(unit->getFacing(), 2);
    ASSERT_EQ(log.of('T', 71).size(), 1u);
    EXPECT_EQ(log.of('T', 71)[0].param1, -1) << "the last step is one step back from the opposite";
    EXPECT_FALSE(unit->isInvisible());
}

TEST_F(UnitRotationTest, ANegativeRotationWithoutStepsChangesNothing) {
    TestUnit* unit = ship(2);
    UnitEventLog log({64, 65});
    log.watch(unit, {71, 72});
    turn(unit, 0, -1);
    runFor(0.5f);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(unit->getFacing(), 2);
}

TEST_F(UnitRotationTest, FinishingAtOnceSetsTheTargetAndEndsTheTurn) {
    TestUnit* unit = ship(0);
    UnitEventLog log({65});
    log.watch(unit, {71});
    turn(unit, -2, 0);
    TaskData finish(90);
    unit->sendTask(&finish);
    EXPECT_EQ(unit->getFacing(), 4);
    EXPECT_EQ(log.count('T', 71), 1u);
    EXPECT_FALSE(unit->isInvisible());
    runFor(0.5f);
    EXPECT_EQ(log.count('T', 71), 1u) << "nothing of the turn runs on";
}

TEST_F(UnitRotationTest, TwentyFourStepsInOneSenseReportTheSpinAchievement) {
    TestUnit* unit = ship(0);
    kestrelmoor::clearReportedAnalyticsEvents();
    const auto spins = [] {
        const auto& events = kestrelmoor::getReportedAnalyticsEvents();
        return std::count_if(events.begin(), events.end(),
                             [](const std::string& event) { return event.find("SPIN_UNIT") != std::string::npos; });
    };
    for (int32_t i = 0; i < 23; ++i) {
        turn(unit, 1, 0);
        runFor(0.05f);
    }
    EXPECT_EQ(spins(), 0);
    EXPECT_EQ(unit->getRotationComponent()->getSpinCount(), 23);
    turn(unit, 1, 0);
    runFor(0.05f);
    EXPECT_EQ(spins(), 1);
    // Turning back starts the count again.
    turn(unit, -1, 0);
    EXPECT_EQ(unit->getRotationComponent()->getSpinCount(), 0);
}

} // namespace

namespace {

TEST_F(UnitRotationTest, TheRotateButtonIsOfferedForTheSelectedUnitWhileItsRotationIsOn) {
    TestUnit* unit = ship(0);
    EXPECT_EQ(UnitRotation::getSelectedRotateButton(), nullptr);
    kestrelmoor::getGameContext()->setObject("active.selection", unit);
    kestrelmoor::MenuButtonToggleSprite* button = UnitRotation::getSelectedRotateButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTag(), 4);
    unit->getRotationComponent()->disable();
    EXPECT_EQ(UnitRotation::getSelectedRotateButton(), nullptr);
    EXPECT_EQ(unit->getRotationComponent()->getRotateButton(), nullptr) << "its own button goes with it";
    kestrelmoor::getGameContext()->setObject("active.selection", nullptr);
}

} // namespace
