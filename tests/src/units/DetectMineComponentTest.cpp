/*
 * Runs a unit's mine search, started by task or by its button, and checks which mines it reveals,
 * when it ends and what it costs. The tests build a map, place a unit that carries the component,
 * start the search and then either let time pass or cut it short. Results are read from the mines'
 * revealed flags, the component's running state, the input block and a log of messages. The input
 * block and the selected unit live outside the fixture, so the loops reset the block after every
 * case and TearDown drops the selection.
 */
#include "src/units/DetectMineComponent.h"

#include "src/BackgroundMap/HexTileMesh.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/map/HexTile.h"
#include "src/units/UnitMine.h"
#include "src/util/PauseCounters.h"
#include "support/CombatFixture.h"
#include "support/UnitEventLog.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kestrelmoor::DetectMineComponent;
using kmtest::TestUnit;
using kmtest::UnitEventLog;

class DetectMineComponentTest : public kmtest::CombatFixture {
protected:
    void TearDown() override {
        // Dropped before the base fixture cleans up, so the global context no longer names a unit
        // of this test while that happens.
        kestrelmoor::getGameContext()->setObject("active.selection", nullptr);
        CombatFixture::TearDown();
    }

    TestUnit* detectorAt(int32_t type, int32_t column, int32_t row) {
        TestUnit* unit = placeUnit(type, me, column, row);
        unit->getContext()->setParent(kestrelmoor::getGameContext());
        DetectMineComponent* component = DetectMineComponent::create(unit, 0, "detectMine");
        unit->addComponent(component);
        unit->setDetectMineComponent(component);
        return unit;
    }
    // The mine component is added whatever the unit type, so even a tank can carry one. That is
    // how a test can show that the search goes by type and not by the component alone.
    TestUnit* mineAt(int32_t type, kestrelmoor::Player* owner, int32_t column, int32_t row, bool revealed = false) {
        TestUnit* mine = TestUnit::create(type, owner, 5);
        kmtest::TestMine::addTo(mine, revealed);
        mine->setMapPosition(column, row);
        tile(column, row)->addUnit(mine);
        return mine;
    }
    // Starts the search directly, bypassing the button and so its charge in gold.
    static void detect(TestUnit* unit) {
        kestrelmoor::TaskData start(124, 0, 0);
        unit->sendTask(&start);
    }
};

TEST_F(DetectMineComponentTest, OnlyHiddenEnemyMinesOfAFindableTypeAroundTheUnitAreRevealedAfterTwoSeconds) {
    makeCombatMap();
    TestUnit* detector = detectorAt(kDetectorType, 4, 4);
    TestUnit* underneath = mineAt(kMineType, enemy, 4, 4);
    // The one mine that should be found. Every other mine differs from it in one respect: the
    // detector's own tile, the owner, being revealed already, the type, or a distance of three
    // more columns.
    TestUnit* hidden = mineAt(kMineType, enemy, 5, 4);
    TestUnit* own = mineAt(kMineType, me, 3, 4);
    // Checked through the log: if an already revealed mine counted as a find, a second 124 would
    // appear there.
    TestUnit* known = mineAt(kMineType, enemy, 4, 5, true);
    TestUnit* otherType = mineAt(kTankType, enemy, 4, 3);
    TestUnit* far = mineAt(kMineType, enemy, 8, 4);
    UnitEventLog log({124, 125});

    detect(detector);
    DetectMineComponent* component = detector->getDetectMineComponent();
    EXPECT_TRUE(component->isRunning());
    ASSERT_NE(component->getAreaMesh(), nullptr);
    EXPECT_EQ(component->getAreaMesh()->getParent(), map.get());
    EXPECT_TRUE(kestrelmoor::isInputBlocked());
    // The reveal is immediate, while the messages about it wait for the end of the search.
    EXPECT_TRUE(hidden->getMineComponent()->isRevealed());
    EXPECT_FALSE(underneath->getMineComponent()->isRevealed()) << "the unit's own tile is not searched";
    EXPECT_FALSE(own->getMineComponent()->isRevealed());
    EXPECT_FALSE(otherType->getMineComponent()->isRevealed());
    EXPECT_FALSE(far->getMineComponent()->isRevealed());
    EXPECT_TRUE(log.entries.empty()) << "reported when the search ends";

    // The two steps straddle the two seconds: still running at 1.9, finished by 1.9 + 0.2 = 2.1.
    runFor(1.9f);
    EXPECT_TRUE(component->isRunning());
    runFor(0.2f);
    EXPECT_FALSE(component->isRunning());
    // Comparing the whole list also fixes the order: the 124 for the find comes before the 125
    // that closes the search.
    EXPECT_EQ(log.entries, (std::vector<kmtest::UnitEvent>{{'M', 124, 0, 0, nullptr}, {'M', 125, 0, 0, nullptr}}))
        << "one 124 for the one mine found";
    EXPECT_EQ(detector->getContext()->getInt("unit.interactionmode"), -1);
    EXPECT_FALSE(kestrelmoor::isInputBlocked());
    (void)known;
}

TEST_F(DetectMineComponentTest, TaskNinetyAndAMissingAreaEndTheSearchAtOnceOrOnTheNextFrame) {
    struct Case {
        const char* name;
        int32_t type;
        bool finishNow;
    };
    const std::vector<Case> cases = {
        {"task 90", kDetectorType, true},
        {"radius 0", kBlindDetectorType, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeCombatMap();
        TestUnit* detector = detectorAt(c.type, 4, 4);
        UnitEventLog log({125});
        detect(detector);
        if (c.finishNow) {
            kestrelmoor::TaskData finish(90, 0, 0);
            // Sent with no time in between, so the search has to end inside this call and not on a
            // later frame.
            detector->sendTask(&finish);
        } else {
            EXPECT_FALSE(kestrelmoor::isInputBlocked()) << "nothing shown";
            // One frame is enough: with no area to show, the search doesn't wait out its two
            // seconds.
            runFor(1.0f / 60.0f);
        }
        EXPECT_FALSE(detector->getDetectMineComponent()->isRunning());
        EXPECT_EQ(log.count('M', 125), 1u);
        EXPECT_EQ(detector->getContext()->getInt("unit.interactionmode"), -1);
        EXPECT_FALSE(kestrelmoor::isInputBlocked());
        // A failed expectation doesn't stop the loop, so this keeps a block left by one case from
        // spoiling the next.
        kestrelmoor::resetInputBlock();
    }
}

TEST_F(DetectMineComponentTest, TheButtonTakesTheGoldOrShowsThePopupAndStartsNothing) {
    struct Case {
        int32_t gold;
        bool runs;
        int32_t goldAfter;
    };
    // The two amounts sit on either side of the price of 50: 49 is refused and stays 49, while 50
    // is taken down to 0.
    for (const Case& c : {Case{49, false, 49}, Case{50, true, 0}}) {
        SCOPED_TRACE(c.gold);
        makeCombatMap();
        TestUnit* detector = detectorAt(kDetectorType, 4, 4);
        me->setGold(c.gold);
        kestrelmoor::getGameContext()->setObject("active.selection", detector);
        UnitEventLog log({69, 70});
        detector->getDetectMineComponent()->getButton()->activate();
        EXPECT_EQ(detector->getDetectMineComponent()->isRunning(), c.runs);
        EXPECT_EQ(me->getGold(), c.goldAfter);
        EXPECT_EQ(log.count('M', 69), 1u);
        EXPECT_EQ(log.count('M', 70), 1u) << "one-shot either way";
        EXPECT_FALSE(detector->getDetectMineComponent()->getButton()->isToggled());
        kestrelmoor::resetInputBlock();
    }
}

} // namespace
