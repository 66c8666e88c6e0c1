/*
 * Pings from a sonar ship on a combat map and checks which enemy ships become contacts, how long
 * they last, what is reported for achievements and quests, and how the sweep runs and ends. A
 * typical test places the units, creates a UnitEventLog, sends task 122 and then reads the
 * component and the log. Turn events are dispatched by hand to age the contacts. The input block
 * is shared state that a running sweep holds, so loops that leave a sweep unfinished reset it
 * before the next case. The player object is shared between cases too, so its computer flag is put
 * back.
 */
#include "src/units/SonarComponent.h"

#include "src/BackgroundMap/HexTileMesh.h"
#include "src/map/HexTile.h"
#include "src/object/ActionTaskData.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/object/PlayerMessage.h"
#include "src/units/ShipComponent.h"
#include "src/units/UnitCamouflage.h"
#include "src/util/PauseCounters.h"
#include "support/AchievementReportLog.h"
#include "support/CombatFixture.h"
#include "support/UnitEventLog.h"
#include "support/QuestEventNames.h"

#include "src/util/ServiceIdentifiers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kestrelmoor::SonarComponent;
using kmtest::TestUnit;
using kmtest::UnitEventLog;

class SonarComponentTest : public kmtest::CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        makeCombatMap();
        kestrelmoor::getGameContext()->setObject("active.player", me);
    }
    void TearDown() override {
        // The selection is cleared before the base fixture takes the map down, so the game context
        // no longer points at a unit of this test.
        kestrelmoor::getGameContext()->setObject("active.selection", nullptr);
        CombatFixture::TearDown();
    }

    // The type decides the sonar's reach: kSonarShipType has an area, while kDeafShipType is used
    // for radius 0. The component goes into the unit's list and into the slot read by
    // getSonarComponent().
    TestUnit* sonarAt(int32_t type, int32_t column, int32_t row) {
        TestUnit* unit = placeUnit(type, me, column, row);
        unit->getContext()->setParent(kestrelmoor::getGameContext());
        SonarComponent* sonar = SonarComponent::create(unit, 0, "sonar");
        unit->addComponent(sonar);
        unit->setSonarComponent(sonar);
        return unit;
    }
    // An enemy ship with the camouflage the test asks for.
    TestUnit* shipAt(kestrelmoor::Player* owner, int32_t column, int32_t row, bool camouflaged, bool silentPaid,
                     int32_t type = kTankType) {
        TestUnit* unit = placeUnit(type, owner, column, row);
        auto* ship = new kestrelmoor::ShipComponent();
        // EXPECT rather than ASSERT, because an ASSERT can only be used in a function returning
        // void.
        EXPECT_TRUE(ship->initShip(unit, 0, "ship"));
        unit->addComponent(ship);
        // Gives up the reference from new; from here on the unit keeps the component alive.
        ship->release();
        // Either flag brings a camouflage component, since the paid state is stored there. With
        // both false the unit has none at all.
        if (camouflaged || silentPaid) {
            kmtest::TestCamouflage::addTo(unit, camouflaged, 0)->setSilentRunPaid(silentPaid);
            // The unit carries a camouflaged flag of its own, which is set to agree with the
            // component.
            unit->setCamouflaged(camouflaged);
        }
        return unit;
    }
    // The task lives on the stack for the length of the call. The contacts are in place when
    // sendTask returns, so tests read them without running a frame.
    static void ping(TestUnit* unit) {
        kestrelmoor::TaskData task(122, 0, 0);
        unit->sendTask(&task);
    }
    static void broadcastTurn(int32_t id, kestrelmoor::Player* player) {
        kestrelmoor::PlayerMessage message(id, 0, 0, player);
        kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
    }
    // Tiles are compared by address, so both sides must come from the same map.
    static bool holds(const std::vector<kestrelmoor::HexTile*>& tiles, const kestrelmoor::HexTile* tile) {
        return std::find(tiles.begin(), tiles.end(), tile) != tiles.end();
    }
};

TEST_F(SonarComponentTest, UnseenEnemyShipsBecomeContactsPaidSilentRunningOwnAndLandUnitsNever) {
    TestUnit* sonar = sonarAt(kSonarShipType, 4, 4);
    TestUnit* hiddenSub = shipAt(enemy, 5, 4, true, false);
    TestUnit* plainShip = shipAt(enemy, 3, 4, false, false);
    TestUnit* silent = shipAt(enemy, 4, 5, true, true);
    TestUnit* own = shipAt(me, 4, 3, false, false);
    // shipAt uses this same type by default, so what sets this unit apart from the contacts is the
    // missing ship component, not its type.
    TestUnit* tank = placeUnit(kTankType, enemy, 5, 5);
    // On the sonar's own row, four columns away.
    TestUnit* far = shipAt(enemy, 8, 4, false, false);
    // The log is created before the ping so that it catches the messages sent during it.
    UnitEventLog log({120, 122});
    ping(sonar);
    const std::vector<kestrelmoor::HexTile*> contacts = sonar->getSonarComponent()->getPingTiles();
    EXPECT_TRUE(holds(contacts, hiddenSub->getTile())) << "outside a replay, on a tile the viewer does not see";
    EXPECT_TRUE(holds(contacts, plainShip->getTile()));
    EXPECT_FALSE(holds(contacts, silent->getTile())) << "paid silent running is ignored";
    EXPECT_FALSE(holds(contacts, own->getTile()));
    EXPECT_FALSE(holds(contacts, tank->getTile())) << "no ship component";
    EXPECT_FALSE(holds(contacts, far->getTile())) << "out of range";
    // One message 122 for each of the two contacts, hiddenSub and plainShip, against a single 120
    // for the ping itself.
    EXPECT_EQ(log.count('M', 122), 2u);
    EXPECT_EQ(log.count('M', 120), 1u);
    EXPECT_EQ(sonar->getSonarComponent()->getContactTurnsLeft(), 2);
}

TEST_F(SonarComponentTest, EachContactCountsForTheAchievementAndAShipContactForTheQuest) {
    // Lives for the whole test and collects the quest events; clear() below empties it for each
    // case.
    const kmtest::ScopedQuestEventNames questNames;
    struct Case {
        std::string name;
        bool computer;
        std::vector<std::string> events;
        std::vector<std::string> quests;
    };
    // Three enemy ships are near, but the one with paid silent running is no contact. The two that
    // remain raise the achievement total to 1 and then 2, and only the destroyer among them sends
    // the quest event. A computer's ping reports no achievement but still sends the quest event.
    const std::vector<Case> cases = {
        {"human", false, {"ACHIEVEMENT|" + kestrelmoor::ACHIEVEMENT_CANT_HIDE + "|1", "ACHIEVEMENT|" + kestrelmoor::ACHIEVEMENT_CANT_HIDE + "|2"},
         {"QUEST_EVENT_ABILITIES_FIND_SHIP_SONAR"}},
        {"computer", true, {}, {"QUEST_EVENT_ABILITIES_FIND_SHIP_SONAR"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeCombatMap();
        kestrelmoor::getGameContext()->setObject("active.player", me);
        me->setComputer(c.computer);
        kmtest::AchievementReportLog::start();
        kmtest::ScopedQuestEventNames::clear();
        TestUnit* sonar = sonarAt(kSonarShipType, 4, 4);
        shipAt(enemy, 5, 4, false, false, kDestroyerType);
        shipAt(enemy, 3, 4, false, false);
        shipAt(enemy, 4, 5, true, true, kDestroyerType);
        ping(sonar);
        EXPECT_EQ(kmtest::AchievementReportLog::take(), c.events);
        EXPECT_EQ(kmtest::ScopedQuestEventNames::sent(), c.quests);
        // The same player object serves the next case, so the flag must not stay set.
        me->setComputer(false);
    }
}

// A ship on a tile the pinging side sees: a camouflaged one is revealed (99) and reported once, found for
// the achievement only when its camouflage is of type 1; an open one is left alone. A computer's ping
// finishes each reveal at once (90).
TEST_F(SonarComponentTest, AShipAlreadyInSightIsRevealedAndReportedOnceNotMadeAContactTwice) {
    struct Case {
        std::string name;
        bool camouflaged;
        int32_t camouflageType;
        bool computer;
        // Expected counts: reveals is the number of tasks 99 sent to the ship, finishes the number
        // of tasks 90. The value of contacts is checked twice, against the messages 122 and
        // against the entries for the ship's tile.
        size_t reveals;
        size_t finishes;
        size_t contacts;
        bool discovered;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        // A ping that found nothing sends the unchanged total again.
        {"camouflage type 1", true, 1, false, 1, 0, 1, true, {"ACHIEVEMENT|" + kestrelmoor::ACHIEVEMENT_CANT_HIDE + "|1"}},
        {"camouflage type 0", true, 0, false, 1, 0, 1, false, {"ACHIEVEMENT|" + kestrelmoor::ACHIEVEMENT_CANT_HIDE + "|0"}},
        {"computer", true, 1, true, 1, 1, 1, true, {}},
        {"open ship", false, 0, false, 0, 0, 0, false, {"ACHIEVEMENT|" + kestrelmoor::ACHIEVEMENT_CANT_HIDE + "|0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeCombatMap();
        kestrelmoor::getGameContext()->setObject("active.player", me);
        me->setComputer(c.computer);
        kmtest::AchievementReportLog::start();
        TestUnit* sonar = sonarAt(kSonarShipType, 4, 4);
        // Made without camouflage because shipAt has no parameter for the camouflage type; the
        // component with the wanted type is added just below.
        TestUnit* ship = shipAt(enemy, 5, 4, false, false, kDestroyerType);
        if (c.camouflaged) {
            kmtest::TestCamouflage::addTo(ship, true, 0, c.camouflageType);
            ship->setCamouflaged(true);
        }
        // The sonar ship's sight takes in the ship's tile.
        gannet::GNArray* sight = gannet::GNArray::create();
        sight->addObject(ship->getTile());
        // The sight is given both to the unit's context and to the unit, and then added to the
        // player. The asserts make sure that (5, 4) really is in sight, as otherwise the case
        // would test the path for unseen ships.
        sonar->getContext()->setObject("unit.sightrange", sight);
        sonar->setTilesInSight(sight);
        ASSERT_EQ(me->addSightOfUnit(sonar), 1);
        ASSERT_TRUE(me->seesTile(5, 4));
        ship->getTile()->changeViewers(false, false);
        UnitEventLog log({122});
        // In this log 'M' entries are broadcast messages and 'T' entries are tasks received by a
        // watched unit, so the ship has to be named here for its tasks to be counted.
        log.watch(ship, {90, 99});
        ping(sonar);
        EXPECT_EQ(log.count('T', 99, ship), c.reveals);
        EXPECT_EQ(log.count('T', 90, ship), c.finishes);
        EXPECT_EQ(log.count('M', 122), c.contacts);
        const std::vector<kestrelmoor::HexTile*> contacts = sonar->getSonarComponent()->getPingTiles();
        // Counted rather than searched for, so that a tile entered twice would fail. The cast
        // matches the signed result of std::count.
        EXPECT_EQ(std::count(contacts.begin(), contacts.end(), ship->getTile()), static_cast<long>(c.contacts));
        EXPECT_EQ(ship->isDiscoveredBy(me), c.discovered);
        EXPECT_EQ(kmtest::AchievementReportLog::take(), c.events);
        me->setComputer(false);
        // No time was run, so a sweep may still hold the input block when the case ends.
        kestrelmoor::resetInputBlock();
    }
}

TEST_F(SonarComponentTest, ContactsLastTwoPassesOfTheTurnAndGoAtTheNextTurnStart) {
    TestUnit* sonar = sonarAt(kSonarShipType, 4, 4);
    shipAt(enemy, 5, 4, false, false);
    ping(sonar);
    SonarComponent* component = sonar->getSonarComponent();
    ASSERT_EQ(component->getPingTiles().size(), 1u);
    // Event 9 lowers the counter and event 6 drops the contacts once it has reached 0. Pass 1 goes
    // from 2 to 1 and keeps the tile; pass 2 goes from 1 to 0 and the list is emptied.
    for (int32_t pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        broadcastTurn(9, me);
        EXPECT_EQ(component->getContactTurnsLeft(), 2 - pass);
        broadcastTurn(6, me);
        EXPECT_EQ(component->getPingTiles().empty(), pass == 2);
    }
}

TEST_F(SonarComponentTest, APingPlayedAgainFromARecordingKeepsTheContactsAndTheirTurnsLeft) {
    TestUnit* sonar = sonarAt(kSonarShipType, 4, 4);
    TestUnit* ship = shipAt(enemy, 5, 4, false, false);
    ping(sonar);
    SonarComponent* component = sonar->getSonarComponent();
    // Lowering the counter to 1 first makes the check below telling: a replayed ping that started
    // afresh would show 2.
    broadcastTurn(9, me);
    ASSERT_EQ(component->getContactTurnsLeft(), 1);
    kestrelmoor::ActionTaskData::send(sonar, kestrelmoor::kSonarTask, 0, 0, true);
    EXPECT_EQ(component->getContactTurnsLeft(), 1);
    EXPECT_EQ(component->getPingTiles(), std::vector<kestrelmoor::HexTile*>{ship->getTile()});
    ping(sonar);
    EXPECT_EQ(component->getContactTurnsLeft(), 2) << "a ping played now starts its contacts afresh";
}

TEST_F(SonarComponentTest, ThePingSweepsOnceAroundAndEndsWithItsMessage) {
    // At speed 1 a sweep takes about two seconds, so the checks after 1.5 and 3 seconds lie on
    // either side of its end.
    kestrelmoor::getGameContext()->setObject("animation.speed", kestrelmoor::Float::create(1.0f));
    TestUnit* sonar = sonarAt(kSonarShipType, 4, 4);
    UnitEventLog log({121});
    ping(sonar);
    SonarComponent* component = sonar->getSonarComponent();
    ASSERT_NE(component->getAreaMesh(), nullptr);
    EXPECT_TRUE(kestrelmoor::isInputBlocked());
    runFor(1.5f);
    EXPECT_TRUE(component->isRunning()) << "a turn of the line takes about 2 x animation.speed";
    runFor(1.5f);
    EXPECT_FALSE(component->isRunning());
    EXPECT_EQ(log.count('M', 121), 1u);
    EXPECT_FALSE(kestrelmoor::isInputBlocked());
}

TEST_F(SonarComponentTest, APingWhileOneRunsEndsTheRunningOneFirst) {
    kestrelmoor::getGameContext()->setObject("animation.speed", kestrelmoor::Float::create(1.0f));
    TestUnit* sonar = sonarAt(kSonarShipType, 4, 4);
    UnitEventLog log({121});
    ping(sonar);
    runFor(0.5f);
    // Sent half a second into the first sweep. No frame runs before the next check, so the first
    // ping's message 121 must come from within this call.
    ping(sonar);
    EXPECT_EQ(log.count('M', 121), 1u);
    // Longer than one sweep, so the second ping ends by itself and brings the count to 2.
    runFor(3.0f);
    EXPECT_EQ(log.count('M', 121), 2u);
    EXPECT_FALSE(kestrelmoor::isInputBlocked()) << "each block given back";
}

TEST_F(SonarComponentTest, WithoutAnAreaOrInAComputersTurnThePingEndsAtOnce) {
    struct Case {
        std::string name;
        int32_t type;
        bool computer;
        // Frames the ping may take to end: one for a sonar without an area, none for a computer,
        // whose ping has to be over when sendTask returns.
        float frames;
    };
    const std::vector<Case> cases = {
        {"radius 0", kDeafShipType, false, 1},
        {"computer", kSonarShipType, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeCombatMap();
        me->setComputer(c.computer);
        kestrelmoor::getGameContext()->setObject("active.player", me);
        TestUnit* sonar = sonarAt(c.type, 4, 4);
        UnitEventLog log({121});
        ping(sonar);
        runFor(c.frames / 60.0f);
        EXPECT_FALSE(sonar->getSonarComponent()->isRunning());
        EXPECT_EQ(log.count('M', 121), 1u);
        EXPECT_FALSE(kestrelmoor::isInputBlocked());
        me->setComputer(false);
    }
}

// The expected steps follow 60 / radius in whole numbers, but never below 1: radius 7 gives 8 and
// radius 4 gives 15. For radius 61 the division would give 0 and the sweep would never advance, so
// 1 is expected.
TEST_F(SonarComponentTest, TheSweepTurnsByWholeDegreesAndAlwaysComesRound) {
    struct Case {
        int32_t radius;
        int32_t step;
        int32_t steps;
    };
    for (const Case& c : {Case{7, 8, 45}, Case{4, 15, 24}, Case{60, 1, 360}, Case{61, 1, 360}}) {
        SCOPED_TRACE(c.radius);
        EXPECT_EQ(SonarComponent::sweepStepFor(c.radius), c.step);
        // Steps for a full turn, rounded up so that a remainder would still be covered: for a step
        // of 8, (360 + 7) / 8 = 45.
        EXPECT_EQ((360 + c.step - 1) / c.step, c.steps);
    }
}

TEST_F(SonarComponentTest, TheButtonTakesTheGoldOrShowsThePopup) {
    struct Case {
        int32_t gold;
        bool pinged;
    };
    // The two sides of the price of 30: one coin short leaves the gold alone, and the exact amount
    // leaves 0.
    for (const Case& c : {Case{29, false}, Case{30, true}}) {
        SCOPED_TRACE(c.gold);
        makeCombatMap();
        kestrelmoor::getGameContext()->setObject("active.player", me);
        TestUnit* sonar = sonarAt(kSonarShipType, 4, 4);
        me->setGold(c.gold);
        // getActiveSelectionButton() takes no unit and goes by this context entry, so it must be
        // set before the call.
        kestrelmoor::getGameContext()->setObject("active.selection", sonar);
        UnitEventLog log({120});
        kestrelmoor::MenuButtonToggleSprite* button = SonarComponent::getActiveSelectionButton();
        ASSERT_NE(button, nullptr);
        button->activate();
        EXPECT_EQ(log.count('M', 120), c.pinged ? 1u : 0u);
        EXPECT_EQ(me->getGold(), c.pinged ? 0 : c.gold);
        // The button does not stay pressed in either case, since a ping needs no target to be
        // chosen.
        EXPECT_FALSE(button->isToggled());
        kestrelmoor::getGameContext()->setObject("active.selection", nullptr);
        kestrelmoor::resetInputBlock();
    }
}

} // namespace
