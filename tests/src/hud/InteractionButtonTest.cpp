/*
 * Checks what happens when a fortify or camouflage button is activated: payment, popup, order of
 * tasks and messages, and the reported events. It also covers how long the shared button lives. A
 * unit must first be selected with selected() and given its component, because the button comes
 * from the component classes and not from the unit. Activation then runs to its end within the
 * call, so the tests read logs, gold and context directly afterwards. The popup list sits in a
 * shared handler, so tests that loop over cases purge it after each one.
 */
#include "src/hud/InteractionButton.h"

#include "service/social/SocialGamingManager.h"
#include "src/hud/InteractionButtonHandler.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/profile/PlayerProfile.h"
#include "src/util/ServiceIdentifiers.h"
#include "src/units/UnitCamouflage.h"
#include "src/units/UnitFortify.h"
#include "support/AchievementReportLog.h"
#include "support/AnalyticsHits.h"
#include "support/FreshProfile.h"
#include "support/GoldQuestEvents.h"
#include "support/RulesFixture.h"
#include "support/UnitEventLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kestrelmoor::InteractionButton;
using kestrelmoor::InteractionButtonHandler;
using kestrelmoor::MenuButtonToggleSprite;
using kestrelmoor::UnitFortify;
using kmtest::TestUnit;
using kmtest::UnitEvent;
using kmtest::UnitEventLog;

namespace {

class InteractionButtonTest : public kmtest::RulesFixture {
protected:
    void SetUp() override {
        RulesFixture::SetUp();
        makeRulesMap(uniformRows(6, 4));
    }
    void TearDown() override {
        kestrelmoor::getGameContext()->setObject("active.selection", nullptr);
        RulesFixture::TearDown();
    }
    // My unit, selected, its context below the game's.
    TestUnit* selected(int32_t gold) {
        // Sets the player's own gold only. Gold earned in the match keeps its value from before,
        // so a test that depends on it has to set it too.
        me->setGold(gold);
        TestUnit* unit = placeUnit(kTank, me, 2, 1);
        unit->getContext()->setParent(kestrelmoor::getGameContext());
        kestrelmoor::getGameContext()->setObject("active.selection", unit);
        return unit;
    }
    // Reads the list of the shared handler, which keeps growing until
    // InteractionButtonHandler::purge() is called.
    static std::vector<std::string> popups() { return InteractionButtonHandler::sharedInstance()->getShownPopups(); }
    // The unit's fortify or camouflage button, its component attached.
    static MenuButtonToggleSprite* paidButtonOf(TestUnit* unit, bool fortify) {
        // The component is attached before the button is asked for, because there is no shared
        // button until a component holds one. The unit has to be the active selection already, as
        // it is after selected().
        if (fortify) {
            kmtest::attachComponent<UnitFortify>(unit, "fortify");
            return UnitFortify::getActiveSelectionButton();
        }
        kmtest::attachComponent<kestrelmoor::UnitCamouflage>(unit, "camouflage");
        return kestrelmoor::UnitCamouflage::getCamouflageButton();
    }
};

TEST_F(InteractionButtonTest, APriceLabelsCellsGrowWithTheGraphicsFactorAndItsScaleShrinks) {
    // Cell size times scale is the same for both factors: 12 * 0.4 = 6 * 0.8 = 4.8 wide and 18 *
    // 0.4 = 9 * 0.8 = 7.2 high. The label keeps its size on screen while its cells get finer.
    const InteractionButton::PriceCells low = InteractionButton::getPriceCells(2);
    EXPECT_EQ(low.width, 12u);
    EXPECT_EQ(low.height, 18u);
    EXPECT_FLOAT_EQ(low.scale, 0.4f);
    const InteractionButton::PriceCells normal = InteractionButton::getPriceCells(1);
    EXPECT_EQ(normal.width, 6u);
    EXPECT_EQ(normal.height, 9u);
    EXPECT_FLOAT_EQ(normal.scale, 0.8f);
}

TEST_F(InteractionButtonTest, ASharedButtonOutlivesOneHolderAndTheLastClearsIt) {
    TestUnit* first = placeUnit(kTank, me, 1, 1);
    TestUnit* second = placeUnit(kTank, me, 3, 1);
    kmtest::attachComponent<UnitFortify>(first, "fortify");
    MenuButtonToggleSprite* button = UnitFortify::getSharedButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTag(), 0);
    EXPECT_FALSE(button->isVisible());
    kmtest::attachComponent<UnitFortify>(second, "fortify");
    EXPECT_EQ(UnitFortify::getSharedButton(), button) << "both hold the same button";

    // Draining the autorelease pool drops the reference pending from the button's creation. From
    // here only the two components keep it alive, so the releases below really test their
    // ownership. The push puts a pool back for later objects.
    gannet::GNPoolManager::sharedPoolManager()->pop();
    gannet::GNPoolManager::sharedPoolManager()->push();
    first->getComponentByName("fortify")->disable();
    EXPECT_EQ(UnitFortify::getSharedButton(), button);
    // Reads from the button itself, since a pointer that is merely not null could still lead to a
    // freed object.
    EXPECT_EQ(button->getTag(), 0) << "still alive for the second holder";
    second->getComponentByName("fortify")->disable();
    EXPECT_EQ(UnitFortify::getSharedButton(), nullptr) << "the last release clears it";
    // Switched on again, the component builds a new one.
    second->getComponentByName("fortify")->enable();
    EXPECT_NE(UnitFortify::getSharedButton(), nullptr);
}

TEST_F(InteractionButtonTest, AHolderLeavingBeforeTheFrameEndsDoesNotFreeTheButtonOfTheOthers) {
    TestUnit* first = placeUnit(kTank, me, 1, 1);
    TestUnit* second = placeUnit(kTank, me, 3, 1);
    kmtest::attachComponent<UnitFortify>(first, "fortify");
    kmtest::attachComponent<UnitFortify>(second, "fortify");
    // The new button's autorelease is still pending when the first holder lets go.
    first->getComponentByName("fortify")->disable();
    gannet::GNPoolManager::sharedPoolManager()->pop();
    gannet::GNPoolManager::sharedPoolManager()->push();
    ASSERT_NE(UnitFortify::getSharedButton(), nullptr);
    EXPECT_EQ(UnitFortify::getSharedButton()->getTag(), 0) << "alive for the second holder";
    first->getComponentByName("fortify")->enable();
    // One reference for each of the two holders. A third would mean a leak, and a single one that
    // a component uses the button without owning it.
    EXPECT_EQ(UnitFortify::getSharedButton()->retainCount(), 2u);
}

TEST_F(InteractionButtonTest, AOneShotButtonTurnsOnAndOffAgainWithTheMessagesInOrder) {
    TestUnit* unit = selected(100);
    kmtest::attachComponent<kestrelmoor::UnitCamouflage>(unit, "camouflage");
    // The log records messages 69 and 70 and the listed tasks in one common sequence, so their
    // order relative to each other can be compared.
    UnitEventLog log({69, 70});
    log.watch(unit, {97, 111, 112});
    MenuButtonToggleSprite* button = kestrelmoor::UnitCamouflage::getCamouflageButton();
    ASSERT_NE(button, nullptr);
    button->activate();

    // 'T' marks a task and 'M' a message. The 1 that follows the number belongs to camouflage; the
    // fortify events further down carry 0 there, which is also the fortify button's tag.
    const std::vector<UnitEvent> expected = {
        {'T', 97, 1, 0, nullptr}, {'T', 111, 1, 0, nullptr}, {'M', 69, 1, 0, nullptr},
        {'T', 112, 1, 0, nullptr}, {'M', 70, 1, 0, nullptr},
    };
    EXPECT_EQ(log.entries, expected);
    // The mode is back at -1 and the button is off again, although the camouflage it switched on
    // stays.
    EXPECT_EQ(unit->getContext()->getInt("unit.interactionmode"), -1);
    EXPECT_FALSE(button->isToggled());
    EXPECT_EQ(me->getGold(), 0);
    EXPECT_TRUE(unit->isCamouflaged());
}

TEST_F(InteractionButtonTest, FortifyingCostsOneHundredGoldOrShowsThePopup) {
    struct Case {
        int32_t gold;
        int32_t matchGold;
        bool fortified;
        int32_t goldAfter;
        int32_t matchGoldAfter;
        size_t popups;
    };
    // Gold earned in the match is spent first.
    const Case cases[] = {{99, 0, false, 99, 0, 1}, {100, 0, true, 0, 0, 0}, {50, 60, true, 10, 0, 0},
                          {50, 120, true, 50, 20, 0}};
    for (const Case& c : cases) {
        TestUnit* unit = selected(c.gold);
        // Needed in each round, because selected() does not reset it and a rest such as the 20 of
        // the last case would count as money.
        me->setMatchGold(c.matchGold);
        kmtest::attachComponent<UnitFortify>(unit, "fortify");
        UnitEventLog log({69, 70});
        log.watch(unit, {91, 112});
        MenuButtonToggleSprite* button = UnitFortify::getActiveSelectionButton();
        ASSERT_NE(button, nullptr);
        button->activate();
        EXPECT_EQ(unit->isFortified(), c.fortified) << c.gold;
        EXPECT_EQ(me->getGold(), c.goldAfter) << c.gold;
        EXPECT_EQ(me->getMatchGold(), c.matchGoldAfter) << c.gold;
        EXPECT_EQ(popups().size(), c.popups) << c.gold;
        if (c.popups) {
            EXPECT_EQ(popups().back(), "T_POPUP_OUT_OF_GOLD");
        }
        // Messages 69 and 70 and task 112 follow either way.
        EXPECT_EQ(log.count('M', 69), 1u);
        EXPECT_EQ(log.count('T', 112), 1u);
        EXPECT_EQ(log.count('M', 70), 1u);
        // Task 91 is the part that depends on payment, so it must be missing when the popup was
        // shown.
        EXPECT_EQ(log.count('T', 91), c.fortified ? 1u : 0u);
        EXPECT_FALSE(button->isToggled());
        InteractionButtonHandler::purge();
    }
}

TEST_F(InteractionButtonTest, APaidButtonReportsThePurchaseAndTheLocalPlayersGoldSpent) {
    kmtest::AnalyticsHits hits;
    enum Button { kFortify, kCamouflage };
    struct Case {
        Button button;
        int32_t gold;
        int32_t gameMode;
        bool tutorial;
        // Analytics hits come first and achievement reports after them, in the order in which the
        // loop joins the two lists.
        std::vector<std::string> events;
        int32_t profileSpent;
    };
    // Spending 100 gold reports 10 for the first achievement, and camouflage adds a second one.
    // Game mode 1 changes the category to UNIT_MP and leaves out the achievement. The tutorial
    // leaves out the purchase event instead. With 99 gold nothing is bought, so nothing is
    // reported.
    const Case cases[] = {
        {kFortify, 100, 0, false, {"UNIT|PURCHASE|PURCHASE_FORTIFY|100", "ACHIEVEMENT|" + kestrelmoor::ACHIEVEMENT_FUNDING_WAR + "|10"}, 100},
        {kCamouflage, 100, 0, false,
         {"UNIT|PURCHASE|PURCHASE_CAMOUFLAGE|100", "ACHIEVEMENT|" + kestrelmoor::ACHIEVEMENT_FUNDING_WAR + "|10", "ACHIEVEMENT|" + kestrelmoor::ACHIEVEMENT_CHAMELEON + "|1"},
         100},
        // Local multiplayer has no local player whose profile would be charged.
        {kFortify, 100, 1, false, {"UNIT_MP|PURCHASE|PURCHASE_FORTIFY|100"}, 0},
        // Gold spent in a tutorial still counts toward the achievement.
        {kFortify, 100, 0, true, {"ACHIEVEMENT|" + kestrelmoor::ACHIEVEMENT_FUNDING_WAR + "|10"}, 100},
        {kFortify, 99, 0, false, {}, 0},
    };
    for (const Case& c : cases) {
        kestrelmoor::getGameContext()->setInt("game.mode", c.gameMode);
        kestrelmoor::getGameContext()->setInt("game.tutorial", c.tutorial ? 1 : 0);
        // Each case starts the service afresh, as the first test of a process does.
        mvutil::SocialGamingManager::purgeSharedInstance();
        kmtest::AchievementReportLog::start();
        kmtest::purgeProfile();
        kmtest::ScopedGoldQuestEvents goldEvents;
        TestUnit* unit = selected(c.gold);
        MenuButtonToggleSprite* button = paidButtonOf(unit, c.button == kFortify);
        ASSERT_NE(button, nullptr);
        // Creates the profile before the hits are restarted, so that anything sent while it is
        // being set up does not land among the events of the click.
        kestrelmoor::PlayerProfile::sharedInstance();
        // Restarted directly before the click, after the unit is placed and the button fetched, so
        // the list holds the hits of the activation only.
        hits.restart();
        button->activate();
        std::vector<std::string> events = hits.events();
        const std::vector<std::string>& achievements = kmtest::AchievementReportLog::take();
        events.insert(events.end(), achievements.begin(), achievements.end());
        EXPECT_EQ(events, c.events) << c.gold << " " << c.gameMode;
        EXPECT_EQ(kmtest::ScopedGoldQuestEvents::spent(), c.profileSpent)
            << c.gold << " " << c.gameMode;
        InteractionButtonHandler::purge();
    }
    // The game context is shared and outlasts the loop, so mode and tutorial flag go back to 0 for
    // the tests that follow.
    kestrelmoor::getGameContext()->setInt("game.mode", 0);
    kestrelmoor::getGameContext()->setInt("game.tutorial", 0);
    kmtest::AchievementReportLog::start();
}

TEST_F(InteractionButtonTest, FortifyAndCamouflageRunTheirStepsInOrderOrRefuseWithThePopup) {
    enum Button { kFortify, kCamouflage };
    struct Case {
        const char* name;
        Button button;
        int32_t gold;
        std::vector<UnitEvent> events;
        size_t popups;
    };
    // The two refusals differ: fortify still sends message 69 although 91 and 111 are missing,
    // while camouflage skips 69 as well. Both end with task 112 and message 70, as a paid
    // activation does.
    const Case cases[] = {
        {"fortify paid: 91 before 111",
         kFortify,
         100,
         {{'T', 91, 0, 0, nullptr},
          {'T', 111, 0, 0, nullptr},
          {'M', 69, 0, 0, nullptr},
          {'T', 112, 0, 0, nullptr},
          {'M', 70, 0, 0, nullptr}},
         0},
        {"fortify short: 69 still, then off",
         kFortify,
         99,
         {{'M', 69, 0, 0, nullptr}, {'T', 112, 0, 0, nullptr}, {'M', 70, 0, 0, nullptr}},
         1},
        {"camouflage short: no 69, off again", kCamouflage, 99, {{'T', 112, 1, 0, nullptr}, {'M', 70, 1, 0, nullptr}},
         1},
    };
    for (const Case& c : cases) {
        TestUnit* unit = selected(c.gold);
        MenuButtonToggleSprite* button = paidButtonOf(unit, c.button == kFortify);
        ASSERT_NE(button, nullptr) << c.name;
        // Attached after the button is fetched, so the list begins with the activation. The whole
        // list is compared, and an extra or swapped event fails the case too.
        UnitEventLog log({69, 70});
        log.watch(unit, {91, 111, 112});
        button->activate();
        EXPECT_EQ(log.entries, c.events) << c.name;
        EXPECT_EQ(popups().size(), c.popups) << c.name;
        EXPECT_FALSE(button->isToggled()) << c.name;
        EXPECT_EQ(unit->getContext()->getInt("unit.interactionmode"), -1) << c.name;
        InteractionButtonHandler::purge();
    }
}

} // namespace
