/*
 * Takes a unit through clearing a mine: task 111 puts it in targeting mode, a first tap on a
 * marked mine chooses it and a second tap disarms it. Mines go on the tiles around (4, 4) before
 * the unit enters the mode, because the marks are read as soon as it has. The tests follow the
 * effects outward, from tasks and messages to gold, analytics and quest events. The last one
 * starts from the button instead and checks when it refuses to switch the mode on.
 */
#include "src/units/DisarmMineComponent.h"
#include "src/util/ServiceIdentifiers.h"

#include "src/hud/InteractionButtonHandler.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/map/HexTile.h"
#include "src/rules/HexGrid.h"
#include "src/units/UnitFactory.h"
#include "src/units/UnitMine.h"
#include "support/CombatFixture.h"
#include "support/GameAnalyticsHits.h"
#include "support/QuestEventNames.h"
#include "support/UnitEventLog.h"

#include "src/util/AnalyticsEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using kestrelmoor::DisarmMineComponent;
using kmtest::TestUnit;
using kmtest::UnitEventLog;

class DisarmMineComponentTest : public kmtest::CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        makeCombatMap();
        kestrelmoor::getGameContext()->setObject("active.player", me);
        // The ring is centred on (4, 4), the tile where the tests put the disarming unit.
        const std::vector<int> ring = kestrelmoor::getTileRing(4, 4, 1, 0);
        // The ring comes as one flat list of numbers. The first three are skipped and the rest are
        // read as column, row pairs; testing i + 1 keeps the loop from reading half a pair at the
        // end.
        for (size_t i = 3; i + 1 < ring.size(); i += 2) {
            around.emplace_back(ring[i], ring[i + 1]);
        }
    }

    // The unit comes back already targeting, since task 111 is sent here. A test that needs the
    // mode still off has to build its unit by hand.
    TestUnit* disarmerAt(int32_t type) {
        TestUnit* unit = placeUnit(type, me, 4, 4);
        unit->getContext()->setParent(kestrelmoor::getGameContext());
        DisarmMineComponent* component = DisarmMineComponent::create(unit, 0, "disarmMine");
        unit->addComponent(component);
        unit->setDisarmMineComponent(component);
        kestrelmoor::TaskData on(111, DisarmMineComponent::kMode, 0);
        unit->sendTask(&on);
        return unit;
    }
    // Being hidden is recorded in two places, the component's revealed flag and the unit's own
    // hidden flag. Both are set from the one argument so that they can't contradict each other.
    TestUnit* mineAt(kestrelmoor::Player* owner, std::pair<int32_t, int32_t> place, bool hidden) {
        TestUnit* mine = TestUnit::create(kMineType, owner, 5);
        kmtest::TestMine::addTo(mine, !hidden);
        mine->setHiddenAsMine(hidden, 0.0f);
        mine->setMapPosition(place.first, place.second);
        tile(place.first, place.second)->addUnit(mine);
        return mine;
    }
    static void tap(TestUnit* unit, kestrelmoor::Unit* mine) {
        // Cleared first, so that a 1 found there afterwards must come from this tap and not from
        // an earlier one.
        unit->getContext()->setObject("selection.handled", nullptr);
        // A tap names a tile, not a unit: the task carries just the mine's column and row.
        kestrelmoor::TaskData tapped(33, mine->getColumn(), mine->getRow());
        unit->sendTask(&tapped);
    }

    // Holds coordinates and not tile pointers, so the pairs filled in by SetUp stay usable when a
    // test builds a new map for every case.
    std::vector<std::pair<int32_t, int32_t>> around;
};

TEST_F(DisarmMineComponentTest, OnlySeenEnemyMinesNextToTheReachAreOffered) {
    TestUnit* seen = mineAt(enemy, around[0], false);
    TestUnit* hidden = mineAt(enemy, around[1], true);
    TestUnit* own = mineAt(me, around[2], false);
    // Placed after the mines, as the marked list is read right after this call without any frame
    // in between.
    TestUnit* disarmer = disarmerAt(kDisarmerType);
    DisarmMineComponent* component = disarmer->getDisarmMineComponent();
    // An assertion rather than an expectation, because front() on an empty list would be
    // undefined.
    ASSERT_EQ(component->getMarkedMines().size(), 1u);
    EXPECT_EQ(component->getMarkedMines().front().get(), seen);
    EXPECT_TRUE(component->markMines(true));
    (void)hidden;
    (void)own;
}

TEST_F(DisarmMineComponentTest, TheFirstTapChoosesTheMineTheSecondDisarmsItForItsPrice) {
    struct Case {
        std::string name;
        int32_t type;
        int32_t goldAfter;
    };
    // Both cases start with 100 gold. The priced type costs 40 and leaves 60, the free one leaves
    // 100.
    const std::vector<Case> cases = {{"priced", kDisarmerType, 60}, {"free", kFreeDisarmerType, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeCombatMap();
        kestrelmoor::getGameContext()->setObject("active.player", me);
        // The result is dropped; the call is made so that the shared factory exists before the
        // mine is disarmed.
        kestrelmoor::UnitFactory::sharedInstance();
        me->setGold(100);
        TestUnit* mine = mineAt(enemy, around[0], false);
        TestUnit* disarmer = disarmerAt(c.type);
        // The log gathers two kinds of entry: 'M' for the messages 18 and 123, and 'T' for tasks
        // sent to the watched mine and disarmer.
        UnitEventLog log({18, 123});
        log.watch(mine, {19, 25});
        log.watch(disarmer, {127});

        tap(disarmer, mine);
        EXPECT_EQ(disarmer->getDisarmMineComponent()->getTargetMine(), mine);
        EXPECT_EQ(log.count('M', 18), 1u);
        EXPECT_EQ(log.count('T', 25), 0u) << "the first tap only chooses";
        EXPECT_EQ(disarmer->getContext()->getInt("selection.handled"), 1);

        // The same tap again, now on the chosen mine. The tasks, the payment and the end of
        // targeting all happen within this call; message 123 alone waits for the next frame.
        tap(disarmer, mine);
        EXPECT_EQ(log.count('T', 25, mine), 1u);
        EXPECT_EQ(log.count('T', 19, mine), 1u);
        EXPECT_EQ(log.count('T', 127, disarmer), 1u);
        EXPECT_EQ(me->getGold(), c.goldAfter);
        EXPECT_FALSE(disarmer->getDisarmMineComponent()->isTargeting());
        EXPECT_EQ(log.count('M', 123), 0u) << "queued";
        runFor(1.0f / 60.0f);
        EXPECT_EQ(log.count('M', 123), 1u);
    }
}

TEST_F(DisarmMineComponentTest, ADisarmIsAPurchaseAnAchievementForAHumanSideAndALocalSidesQuest) {
    kmtest::GameAnalyticsHits hits;
    // Not used by name again, but it has to live as long as the test, which reads the quest names
    // through its static functions.
    const kmtest::ScopedQuestEventNames questNames;
    struct Case {
        std::string name;
        bool computer;
        std::vector<std::string> events;
        std::vector<std::string> quests;
    };
    // The purchase of 40 is reported for both kinds of side. A computer side earns neither
    // achievement, yet it still sends the quest event.
    const std::vector<Case> cases = {
        {"human", false, {"UNIT|PURCHASE||40", "ACHIEVEMENT|" + kestrelmoor::ACHIEVEMENT_FUNDING_WAR + "|4",
                    "ACHIEVEMENT|" + kestrelmoor::ACHIEVEMENT_CAPPING_WIRE + "|1"}, {"QUEST_EVENT_ABILITIES_DISARM_MINE"}},
        {"computer", true, {"UNIT|PURCHASE||40"}, {"QUEST_EVENT_ABILITIES_DISARM_MINE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeCombatMap();
        kestrelmoor::getGameContext()->setObject("active.player", me);
        kestrelmoor::UnitFactory::sharedInstance();
        me->setGold(100);
        me->setComputer(c.computer);
        // The hits and the quest names are cleared for every case, since the comparisons below
        // expect exact lists and leftovers would fail them.
        hits.restartWithProfile();
        kmtest::ScopedQuestEventNames::clear();
        TestUnit* mine = mineAt(enemy, around[0], false);
        TestUnit* disarmer = disarmerAt(kDisarmerType);
        // Two taps, but one purchase in the expected events: choosing the mine costs and reports
        // nothing.
        tap(disarmer, mine);
        tap(disarmer, mine);
        EXPECT_EQ(hits.withAchievements(), c.events);
        EXPECT_EQ(kmtest::ScopedQuestEventNames::sent(), c.quests);
        // Put back so that the computer flag doesn't outlast its case.
        me->setComputer(false);
    }
}

TEST_F(DisarmMineComponentTest, TheButtonNeedsThePriceInGoldBroughtInAndAMineToClear) {
    struct Case {
        const char* name;
        int32_t gold;
        int32_t matchGold;
        bool mine;
        bool on;
    };
    // The price is 40. In the second case 39 is one short, and the 100 of match gold doesn't make
    // up for it. In the third the gold is ample, so the lack of a mine is what keeps the button
    // off.
    const Case cases[] = {
        {"the price brought in", 40, 0, true, true},
        {"gold earned in the match does not count", 39, 100, true, false},
        {"no mine to clear", 100, 0, false, false},
    };
    for (const Case& c : cases) {
        makeCombatMap();
        kestrelmoor::getGameContext()->setObject("active.player", me);
        me->setGold(c.gold);
        me->setMatchGold(c.matchGold);
        if (c.mine) {
            mineAt(enemy, around[0], false);
        }
        // Built by hand and not with disarmerAt, which would already have switched targeting on
        // before the button is pressed.
        TestUnit* disarmer = placeUnit(kDisarmerType, me, 4, 4);
        disarmer->getContext()->setParent(kestrelmoor::getGameContext());
        DisarmMineComponent* component = DisarmMineComponent::create(disarmer, 0, "disarmMine");
        disarmer->addComponent(component);
        disarmer->setDisarmMineComponent(component);
        kestrelmoor::getGameContext()->setObject("active.selection", disarmer);
        UnitEventLog log({69});
        kestrelmoor::MenuButtonToggleSprite* button = component->getButton();
        ASSERT_NE(button, nullptr) << c.name;
        button->activate();
        EXPECT_EQ(button->isToggled(), c.on) << c.name;
        EXPECT_EQ(component->isTargeting(), c.on) << c.name;
        // A refused press must leave the mode at 0, so the unit isn't left half way into
        // targeting.
        EXPECT_EQ(disarmer->getContext()->getInt("unit.interactionmode"), c.on ? DisarmMineComponent::kMode : 0)
            << c.name;
        EXPECT_EQ(log.count('M', 69), c.on ? 1u : 0u) << c.name;
        EXPECT_EQ(me->getGold(), c.gold) << c.name << ": the clearing pays, not the button";
        // The selection and the shared button handler both outlast a pass of the loop, so they are
        // dropped before the next case builds its map and unit.
        kestrelmoor::getGameContext()->setObject("active.selection", nullptr);
        kestrelmoor::InteractionButtonHandler::purge();
    }
}

} // namespace
