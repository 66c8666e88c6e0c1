/*
 * Checks how a ship turns on its tile when it gets task 70, from the change of facing to the
 * closing task 71. Without a turning skeleton the sprite fades out and in, and larger turns swap
 * the facing behind the fade. With one, an animation plays between the events of two facings, or
 * to its end when the target has no event. Task 90 cuts either kind short and must leave the final
 * facing, a visible unit and a single task 71. The count of steps in one sense and the rotate
 * button are covered as well.
 */
#include "src/units/UnitRotation.h"

#include "service/graphics/GNSpineSkeletonNode.h"
#include "service/skeleton/Skeleton.h"
#include "service/skeleton/SkeletonFixture.h"
#include "service/skeleton/Skin.h"
#include "src/sprite/SpineSocketComponent.h"
#include "src/util/ResourceManager.h"

#include "src/hud/MenuButtonToggleSprite.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/util/ServiceIdentifiers.h"
#include "src/util/AnalyticsEvents.h"
#include "support/AchievementReportLog.h"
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
    // Places the ship without a skeleton socket, so its turns in these tests have no animation to
    // play.
    TestUnit* ship(int32_t facing) {
        makeRulesMap(uniformRows(9, 7, 1));
        TestUnit* unit = placeUnit(kShip, me, 4, 3, kGroundLayer, facing);
        kmtest::TestRotation::addTo(unit);
        return unit;
    }
    // A step count other than 0 decides the turn and the rotation is then ignored. With 0 steps
    // the rotation is the facing to reach: (0, 3) turns to 3, while (2, 0) turns two steps and not
    // to 0.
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
    // Results lie between -3 and 2. The difference is taken round the circle of six and anything
    // from 3 up becomes negative: 1 to 5 is 4, so -2, and 4 to 1 is 3, so -3.
    const Case cases[] = {{0, 1, 1}, {0, 2, 2}, {0, 5, -1}, {0, 4, -2}, {0, 3, -3}, {5, 0, 1}, {1, 5, -2}, {4, 1, -3}};
    for (const Case& c : cases) {
        EXPECT_EQ(UnitRotation::getShortestSteps(c.from, c.to), c.steps) << c.from << " -> " << c.to;
    }
    // Directions run from 0 to 5, so 6 is out of range and gives -1 instead of wrapping round to
    // 0.
    EXPECT_EQ(UnitRotation::getMirroredDirection(6), -1);
}

TEST_F(UnitRotationTest, ThreeStepsSwapTheFacingBehindTwoShortFades) {
    TestUnit* unit = ship(0);
    // The constructor takes messages and watch takes tasks. Messages 64 and 65 frame a turn here
    // and are not the tasks with the same numbers that a walk sends.
    UnitEventLog log({64, 65});
    log.watch(unit, {71, 72});
    turn(unit, 0, 3);
    EXPECT_EQ(unit->getFacing(), 3) << "the facing changes at once";
    EXPECT_TRUE(unit->isInvisible());
    ASSERT_EQ(log.of('M', 64).size(), 1u);
    // The target 3 is reported as a turn of -3, since half a circle counts as negative.
    EXPECT_EQ(log.of('M', 64)[0].param1, -3);
    runFor(0.1f);
    // The fade out ends between 0.1 s and 0.2 s with task 72, which is also where the unit becomes
    // visible again. The turn itself is not over until the fade in has ended as well.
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
    // Two steps are not turned one by one. The ship swaps to the opposite side behind the fade and
    // comes back one step: 0 to 3, then 3 - 1 = 2.
    EXPECT_EQ(unit->getFacing(), 3) << "first the opposite facing";
    runFor(0.2f);
    EXPECT_EQ(log.count('T', 72), 1u);
    EXPECT_EQ(unit->getFacing(), 3);
    runFor(0.2f);
    EXPECT_EQ(unit->getFacing(), 2);
    ASSERT_EQ(log.of('T', 71).size(), 1u);
    // Task 71 reports the last partial turn, -1, and not the 2 steps that were asked for. A
    // listener that adds up these values would not get the whole turn.
    EXPECT_EQ(log.of('T', 71)[0].param1, -1) << "the last step is one step back from the opposite";
    EXPECT_FALSE(unit->isInvisible());
}

TEST_F(UnitRotationTest, ANegativeRotationWithoutStepsChangesNothing) {
    // Starts at facing 2 so that a wrong reset to 0 would show as well.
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
    // Two steps back from 0 wrap round to 4. The finish must set this target and not leave the
    // ship on a facing it passes through on the way.
    EXPECT_EQ(unit->getFacing(), 4);
    EXPECT_EQ(log.count('T', 71), 1u);
    EXPECT_FALSE(unit->isInvisible());
    runFor(0.5f);
    EXPECT_EQ(log.count('T', 71), 1u) << "nothing of the turn runs on";
}

TEST_F(UnitRotationTest, TwentyFourStepsInOneSenseReportTheSpinAchievement) {
    TestUnit* unit = ship(0);
    kmtest::AchievementReportLog::start();
    std::vector<std::string> reports;
    // Each call takes the new reports and adds them to those already seen, so the count is a
    // running total for the whole test and not the number since the last call.
    const auto spins = [&reports] {
        const std::vector<std::string> taken = kmtest::AchievementReportLog::take();
        reports.insert(reports.end(), taken.begin(), taken.end());
        return std::count(reports.begin(), reports.end(), "ACHIEVEMENT|" + kestrelmoor::ACHIEVEMENT_SHIP_O_COPTER);
    };
    // Stops one step short of the 24, which are four full circles, to pin down the exact limit.
    for (int32_t i = 0; i < 23; ++i) {
        turn(unit, 1, 0);
        runFor(0.05f);
    }
    EXPECT_EQ(spins(), 0);
    EXPECT_EQ(unit->getRotationComponent()->getSpinCount(), 23);
    turn(unit, 1, 0);
    runFor(0.05f);
    EXPECT_EQ(spins(), 1);
    turn(unit, 1, 0);
    runFor(0.05f);
    EXPECT_EQ(spins(), 2) << "every further step that way";
    // Turning back starts the count again.
    turn(unit, -1, 0);
    // Holds without any time passing: the count changes when the task is handled, not when the
    // turn ends. The step back resets it to 0 and does not lower it by one.
    EXPECT_EQ(unit->getRotationComponent()->getSpinCount(), 0);
}

} // namespace

namespace {

TEST_F(UnitRotationTest, TheRotateButtonIsOfferedForTheSelectedUnitWhileItsRotationIsOn) {
    TestUnit* unit = ship(0);
    // Nothing is selected yet, so there is no button even though the ship has its rotation.
    EXPECT_EQ(UnitRotation::getSelectedRotateButton(), nullptr);
    kestrelmoor::getGameContext()->setObject("active.selection", unit);
    kestrelmoor::MenuButtonToggleSprite* button = UnitRotation::getSelectedRotateButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTag(), 4);
    // Disabling the rotation takes the button away both from the lookup by selection and from the
    // component itself.
    unit->getRotationComponent()->disable();
    EXPECT_EQ(UnitRotation::getSelectedRotateButton(), nullptr);
    EXPECT_EQ(unit->getRotationComponent()->getRotateButton(), nullptr) << "its own button goes with it";
    kestrelmoor::getGameContext()->setObject("active.selection", nullptr);
}

} // namespace

namespace {

// Ships whose template names the turning skeleton "turn.json": sprite names "US_Cruiser1" (skin "Cruiser")
// and "US" (too short for a skin).
constexpr const char* kTurningTypes = R"(
  "tiles": [{"key": "water", "baseCost": 1}],
  "units": {
    "categories": ["UNIT_CAT_SHIP"],
    "stacking": [[false]],
    "types": [
      {"key": "cruiser", "unitCategory": 0, "footprintSize": 3, "maxHealth": 20, "spriteName": "US_Cruiser1",
       "rotationSkeletonName": "turn.json", "components": [{"kind": "movement", "costs": [["water", 1]]}]},
      {"key": "barge", "unitCategory": 0, "footprintSize": 3, "maxHealth": 20, "spriteName": "US",
       "rotationSkeletonName": "turn.json", "components": [{"kind": "movement", "costs": [["water", 1]]}]}
    ]
  })";

// Counter-clockwise the facing events run 1 to 6 every 0.2 s; clockwise only facing 5 (value 6) is keyed,
// at 0.5 s of 1 s.
constexpr const char* kTurnSkeleton = R"({
  "skeleton": { "width": 64, "height": 64 },
  "bones": [ { "name": "root" } ],
  "slots": [ { "name": "body", "bone": "root", "attachment": "body" } ],
  "skins": {
    "default": { "body": { "body": { "x": 0, "y": 16, "width": 32, "height": 32 } } },
    "Cruiser": { "body": { "body": { "x": 0, "y": 16, "width": 32, "height": 32 } } }
  },
  "events": { "Direction": { "int": 0 } },
  "animations": {
    "RotationCCW": {
      "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1.2, "angle": 360 } ] } },
      "events": [ { "time": 0, "name": "Direction", "int": 1 }, { "time": 0.2, "name": "Direction", "int": 2 },
                  { "time": 0.4, "name": "Direction", "int": 3 }, { "time": 0.6, "name": "Direction", "int": 4 },
                  { "time": 0.8, "name": "Direction", "int": 5 }, { "time": 1.0, "name": "Direction", "int": 6 } ]
    },
    "RotationCW": {
      "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": -360 } ] } },
      "events": [ { "time": 0.5, "name": "Direction", "int": 6 } ]
    }
  }
})";

class UnitRotationAnimationTest : public kmtest::RulesFixture {
protected:
    void SetUp() override {
        RulesFixture::SetUp();
        // Drops the shared instance before the files are written, so nothing it loaded in an
        // earlier test is used in their place.
        kestrelmoor::ResourceManager::purgeSharedInstance();
        kmtest::writeSkeletonFixture(folders, "gfx");
        writeText("gfx/skeleton.txt", kmtest::kSkeletonAtlas);
        // The name must match the rotationSkeletonName of the unit types above, or no turning
        // skeleton would be found.
        writeText("gfx/turn.json", kTurnSkeleton);
        writeText("gfx/US-Units_Ships.txt", kmtest::kSkeletonAtlas);
        loadLevels({{1, {"0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0",
                         "0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0"}}},
                   "", "", kTurningTypes);
        std::tie(me, enemy) = setTwoSides(true);
        makeMap();
    }
    // With its skeleton socket and rotation.
    TestUnit* ship(int32_t templateId, int32_t facing) {
        TestUnit* unit = placeUnit(templateId, me, 4, 3, kGroundLayer, facing);
        auto* socket = kestrelmoor::SpineSocketComponent::create(unit, 3, "spineSocket", "skeleton.json");
        // The method returns a value, so a fatal ASSERT cannot be used here.
        EXPECT_NE(socket, nullptr);
        unit->addComponent(socket);
        unit->setSpineSocketComponent(socket);
        kmtest::TestRotation::addTo(unit);
        return unit;
    }
    static void turn(TestUnit* unit, int32_t steps, int32_t rotation) {
        TaskData task(70, steps, rotation);
        unit->sendTask(&task);
    }
};

// Event values are the facing plus one, so a turn to facing 3 ends at the event with value 4. Each
// case gives one moment before the expected end and one after it, which leaves room for the length
// of a frame.
TEST_F(UnitRotationAnimationTest, AOneStepTurnPlaysFromTheOldFacingsEventToTheNewOnesOrForItsLength) {
    struct Case {
        const char* name;
        int32_t from;
        int32_t steps;
        // Not finished at the first time, finished at the second.
        float runningAt;
        float finishedAt;
    };
    const Case cases[] = {
        // Seeks to facing 2's event at 0.4 s and ends at facing 3's at 0.6 s.
        {"counter-clockwise from 2", 2, 1, 0.1f, 0.3f},
        // From 0 the search for facing 0's event starts at the second event: none, so from 0 s to 0.2 s.
        {"counter-clockwise from 0", 0, 1, 0.1f, 0.3f},
        {"clockwise onto the keyed facing 5", 0, -1, 0.4f, 0.6f},
        // Facing 0 has no event clockwise: the animation's length ends the turn.
        {"clockwise onto an unkeyed facing", 1, -1, 0.9f, 1.1f},
    };
    for (const Case& c : cases) {
        TestUnit* unit = ship(0, c.from);
        UnitEventLog log({});
        log.watch(unit, {71});
        turn(unit, c.steps, 0);
        UnitRotation* rotation = unit->getRotationComponent();
        spine::GNSpineSkeletonNode* node = rotation->getRotationNode();
        ASSERT_NE(node, nullptr) << c.name;
        // Checked first because the skin may be null, as it is for the barge below. The name
        // "Cruiser" comes from the middle of "US_Cruiser1", without the prefix and the final
        // digit.
        ASSERT_NE(node->getSkeleton()->getSkin(), nullptr) << c.name;
        EXPECT_EQ(node->getSkeleton()->getSkin()->getName(), "Cruiser") << c.name;
        EXPECT_TRUE(unit->isInvisible()) << c.name << ": the skeleton shows the turn";
        runFor(c.runningAt);
        EXPECT_EQ(log.count('T', 71), 0u) << c.name;
        EXPECT_TRUE(rotation->isRotating()) << c.name;
        // Only the difference is added, so the total time since the turn began is finishedAt.
        runFor(c.finishedAt - c.runningAt);
        EXPECT_EQ(log.count('T', 71), 1u) << c.name;
        EXPECT_FALSE(rotation->isRotating()) << c.name;
        EXPECT_EQ(rotation->getRotationNode(), nullptr) << c.name;
        EXPECT_FALSE(unit->isInvisible()) << c.name;
        // Adding 6 keeps the remainder from going negative: 0 - 1 + 6 = 5.
        EXPECT_EQ(unit->getFacing(), (c.from + c.steps + 6) % 6) << c.name;
        // The next case places its ship on the same tile of the same map, so this one leaves both
        // the tile and the scene.
        unit->getTile()->removeUnit(unit);
        unit->removeFromParentAndCleanup(true);
    }
}

TEST_F(UnitRotationAnimationTest, ASpriteNameTooShortForASkinStillTurns) {
    TestUnit* unit = ship(1, 0);
    UnitEventLog log({});
    log.watch(unit, {71});
    turn(unit, 1, 0);
    ASSERT_NE(unit->getRotationComponent()->getRotationNode(), nullptr);
    // "US" leaves nothing to name a skin with, so none is set, and the turn must still play and
    // end after its 0.2 s.
    EXPECT_EQ(unit->getRotationComponent()->getRotationNode()->getSkeleton()->getSkin(), nullptr);
    runFor(0.3f);
    EXPECT_EQ(log.count('T', 71), 1u);
}

TEST_F(UnitRotationAnimationTest, FinishingAtOnceRemovesTheTurningSkeleton) {
    TestUnit* unit = ship(0, 0);
    turn(unit, -1, 0);
    ASSERT_NE(unit->getRotationComponent()->getRotationNode(), nullptr);
    TaskData finish(90, 0, 0);
    unit->sendTask(&finish);
    // Checked without letting time pass, as the clockwise turn to facing 5 would otherwise keep
    // the skeleton for 0.5 s.
    EXPECT_EQ(unit->getRotationComponent()->getRotationNode(), nullptr);
    EXPECT_FALSE(unit->getRotationComponent()->isRotating());
    EXPECT_EQ(unit->getFacing(), 5);
}

} // namespace
