/*
 * Checks which units fire back once a combat has ended, in what order, and when that sequence
 * starts and stops. A test enters guards, a target and an attacker while the handler already
 * exists, since the handler learns of units through dispatched messages. It then ends a combat,
 * either by playing one through attack() or by dispatching the end message, 38 or 40, directly.
 * The results are read from the 51 tasks in the event log and from the handler's active and
 * pending state. The game context, the dispatcher and the input block are shared, so they must be
 * set up before units enter and cleaned up afterwards.
 */
#include "src/combat/CounterAttackHandler.h"

#include "src/object/AoeCombatMessage.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/object/UnitMessage.h"
#include "src/units/UnitMine.h"
#include "src/util/PauseCounters.h"
#include "support/CombatFixture.h"
#include "support/UnitEventLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kmtest::TestUnit;
using kmtest::UnitEventLog;

class CounterAttackHandlerTest : public kmtest::CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        makeCombatMap();
        handler = kestrelmoor::CounterAttackHandler::create();
        kestrelmoor::getGameContext()->setObject("active.player", me);
    }
    void TearDown() override {
        // The handler goes before the fixture takes down the battle it was created in.
        handler.reset();
        // The input block is not part of the handler object, and some tests end with a sequence
        // still waiting, so it is cleared here rather than carried into the next test.
        kestrelmoor::resetInputBlock();
        CombatFixture::TearDown();
    }

    // A unit as the battle places it: the handler hears of it through message 24.
    TestUnit* entered(int32_t type, kestrelmoor::Player* owner, int32_t column, int32_t row) {
        TestUnit* unit = armedUnit(type, owner, column, row);
        // armedUnit has already put the unit on the map, so it is taken off again and then
        // announced at the same column and row. Units made with armedUnit alone, such as the
        // carrier and the mine below, skip this announcement.
        unplace(unit);
        kestrelmoor::UnitMessage placed(24, column, row, unit);
        kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&placed);
        return unit;
    }

    // The 51s the units were sent, in order, as the unit that got each.
    static std::vector<const kestrelmoor::GameObject*> shooters(const UnitEventLog& log) {
        // Entries keep the order of the log and repeats are not merged, so a guard that fired
        // twice would appear twice and fail the comparisons.
        std::vector<const kestrelmoor::GameObject*> order;
        for (const kmtest::UnitEvent& entry : log.entries) {
            if (entry.kind == 'T' && entry.id == 51) {
                order.push_back(entry.unit);
            }
        }
        return order;
    }

    // Tests that need a fresh handler assign a new one here, which lets go of the previous one.
    gannet::GNRetained<kestrelmoor::CounterAttackHandler> handler;
};

TEST_F(CounterAttackHandlerTest, GuardsFireInTheOrderTheyEnteredEachAfterItsPause) {
    kestrelmoor::getGameContext()->setObject("animation.speed", kestrelmoor::Float::create(1.0f));
    // The names follow the reverse of the entry order: the unit called second enters first and
    // must also fire first. That shows the order comes from entering and not from anything else
    // about the units.
    TestUnit* second = entered(kGuardType, enemy, 6, 3);
    TestUnit* first = entered(kGuardType, enemy, 5, 5);
    TestUnit* target = entered(kTankType, enemy, 5, 3);
    TestUnit* attacker = entered(kTankType, me, 4, 3);
    // Enough health to outlast both guards; an attacker killed by the first shot would end the
    // sequence early.
    attacker->setHealth(100);
    // The target and the attacker have entered too, yet the tanks are not listed: the handler
    // keeps just the two guards.
    ASSERT_EQ(handler->getDefensiveUnits(), (std::vector<kestrelmoor::Unit*>{second, first}));
    UnitEventLog log({});
    log.watch(first, {51});
    log.watch(second, {51});

    attack(attacker, target);
    // The combat has to play out before the handler starts, so this steps frame by frame and stops
    // on the first active one, from which the pause is timed. The limit of 600 frames, ten
    // seconds, keeps a failure from hanging.
    for (int frame = 0; frame < 600 && !handler->isActive(); ++frame) {
        runFor(1.0f / 60.0f);
    }
    ASSERT_TRUE(handler->isActive());
    // With animation.speed at 1.0 the pause is 0.75 s: nothing has fired at 0.7 s, and one shot
    // has by 0.8 s.
    runFor(0.7f);
    EXPECT_TRUE(shooters(log).empty()) << "each shot waits 0.75 x animation.speed";
    runFor(0.1f);
    EXPECT_EQ(shooters(log), (std::vector<const kestrelmoor::GameObject*>{second}));
    runFor(6.0f);
    EXPECT_EQ(shooters(log), (std::vector<const kestrelmoor::GameObject*>{second, first}));
    EXPECT_FALSE(handler->isActive());
    EXPECT_LT(attacker->getHealth(), 100);
    EXPECT_FALSE(kestrelmoor::isInputBlocked());
}

TEST_F(CounterAttackHandlerTest, AnotherCombatEndingWhileAShotWaitsLeavesTheShooterItsTurn) {
    kestrelmoor::getGameContext()->setObject("animation.speed", kestrelmoor::Float::create(1.0f));
    TestUnit* first = entered(kGuardType, enemy, 6, 3);
    TestUnit* second = entered(kGuardType, enemy, 5, 5);
    TestUnit* target = entered(kDepotType, enemy, 5, 3);
    TestUnit* attacker = entered(kTankType, me, 4, 3);
    attacker->setHealth(100);
    UnitEventLog log({});
    log.watch(first, {51});
    log.watch(second, {51});
    // Dispatching the end directly queues both guards within the call, so no frames have to be run
    // before looking at the pending shooters.
    kestrelmoor::UnitInteractionMessage over(38, attacker, target, 1);
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&over);
    ASSERT_EQ(handler->getPendingShooters().size(), 2u);
    // A second combat end arrives, in which the attacking unit is itself a waiting guard. It must
    // not be mistaken for the end of a shot that guard has yet to take.
    kestrelmoor::UnitInteractionMessage elsewhere(38, second, attacker, 1);
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&elsewhere);
    EXPECT_EQ(handler->getPendingShooters().size(), 2u) << "the waiting shooter has not fired yet";
    runFor(8.0f);
    EXPECT_EQ(shooters(log), (std::vector<const kestrelmoor::GameObject*>{first, second}));
    EXPECT_FALSE(kestrelmoor::isInputBlocked());
}

TEST_F(CounterAttackHandlerTest, LoadedOwnAndOutOfRangeUnitsHoldTheirFire) {
    struct Case {
        std::string name;
        bool own;
        bool loaded;
        int32_t column;
    };
    // The attacker stands in column 4, so a guard in column 6 is two columns away and one in
    // column 9 is five. Each later case changes one thing from the first, which is the one where
    // the guard fires.
    const std::vector<Case> cases = {
        {"in range", false, false, 6},
        {"the active player's", true, false, 6},
        {"loaded", false, true, 6},
        {"out of range", false, false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Map, handler and active player are all made anew, so a guard from an earlier case cannot
        // fire in this one.
        makeCombatMap();
        handler = kestrelmoor::CounterAttackHandler::create();
        kestrelmoor::getGameContext()->setObject("active.player", me);
        TestUnit* guard = entered(kGuardType, c.own ? me : enemy, c.column, 3);
        TestUnit* target = entered(kTankType, enemy, 5, 3);
        TestUnit* attacker = entered(kTankType, me, 4, 3);
        TestUnit* carrier = armedUnit(kDepotType, enemy, 0, 0);
        if (c.loaded) {
            guard->setTransporter(carrier);
        }
        UnitEventLog log({});
        log.watch(guard, {51});
        attack(attacker, target);
        runFor(2.0f);
        // The expectation hangs on the case's name, so renaming "in range" in the table means
        // changing it here as well.
        EXPECT_EQ(shooters(log).size(), c.name == "in range" ? 1u : 0u);
        // The guard is unloaded before the next pass builds its new map.
        guard->setTransporter(nullptr);
        kestrelmoor::resetInputBlock();
    }
}

TEST_F(CounterAttackHandlerTest, AFirstShotThatKillsTheAttackerEndsTheSequence) {
    TestUnit* first = entered(kGuardType, enemy, 6, 3);
    TestUnit* second = entered(kGuardType, enemy, 5, 5);
    // A depot does not answer, so the attacker lives until the guards fire.
    TestUnit* target = entered(kDepotType, enemy, 5, 3);
    TestUnit* attacker = entered(kTankType, me, 4, 3);
    // Low enough for one guard's shot to kill, so the second guard is left with no one to fire at.
    attacker->setHealth(5);
    UnitEventLog log({});
    log.watch(first, {51});
    log.watch(second, {51});
    attack(attacker, target);
    runFor(2.0f);
    EXPECT_TRUE(attacker->isDead());
    EXPECT_EQ(shooters(log), (std::vector<const kestrelmoor::GameObject*>{first}));
    EXPECT_FALSE(handler->isActive());
}

TEST_F(CounterAttackHandlerTest, AShooterThatCannotFireMakesWayForTheNextAtOnce) {
    TestUnit* first = entered(kGuardType, enemy, 6, 3);
    TestUnit* second = entered(kGuardType, enemy, 5, 5);
    TestUnit* target = entered(kDepotType, enemy, 5, 3);
    TestUnit* attacker = entered(kTankType, me, 4, 3);
    attacker->setHealth(100);
    UnitEventLog log({});
    log.watch(first, {51});
    log.watch(second, {51});
    kestrelmoor::getGameContext()->setObject("animation.speed", kestrelmoor::Float::create(1.0f));
    attack(attacker, target);
    for (int frame = 0; frame < 600 && !handler->isActive(); ++frame) {
        runFor(1.0f / 60.0f);
    }
    ASSERT_EQ(handler->getPendingShooters().size(), 2u);
    // The first guard dies while its shot is still pending. Its turn must pass to the second
    // without a shot, because a shot that is not fired brings no combat end to move the sequence
    // on.
    first->setHealth(0);
    runFor(6.0f);
    EXPECT_EQ(shooters(log), (std::vector<const kestrelmoor::GameObject*>{second}));
    EXPECT_FALSE(handler->isActive()) << "no later combat end was needed";
}

TEST_F(CounterAttackHandlerTest, NoneAfterAnAttackOnAMineOrInAReplay) {
    TestUnit* guard = entered(kGuardType, enemy, 6, 3);
    TestUnit* attacker = entered(kTankType, me, 4, 3);
    // The guard is in the same place as in the tests where it fires; the mine component on the
    // target is what should keep the handler idle.
    TestUnit* mine = armedUnit(kMineType, enemy, 5, 3);
    mine->setMineComponent(kestrelmoor::UnitMine::create(mine));
    UnitEventLog log({});
    log.watch(guard, {51});
    kestrelmoor::UnitInteractionMessage onMine(38, attacker, mine, 1);
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&onMine);
    // A sequence starts during the dispatch itself, so checking straight after it is enough.
    EXPECT_FALSE(handler->isActive());

    TestUnit* target = entered(kTankType, enemy, 5, 2);
    beginReplay();
    kestrelmoor::UnitInteractionMessage replayed(38, attacker, target, 1);
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&replayed.setReplayed(true));
    EXPECT_FALSE(handler->isActive());
    EXPECT_TRUE(shooters(log).empty());
}

// The end says whether its combat was played again, whatever the recorder is doing meanwhile.
TEST_F(CounterAttackHandlerTest, OnlyAnEndThatIsNotReplayedStartsASequence) {
    // No replay is begun in this test, so the flag on the message is the one thing that differs
    // between the paired cases.
    struct Case {
        const char* name;
        bool area;
        bool replayed;
        bool starts;
    };
    const Case cases[] = {
        {"a single combat played now", false, false, true},
        {"a single combat played again", false, true, false},
        {"an area combat played now", true, false, true},
        {"an area combat played again", true, true, false},
    };
    int32_t row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A handler of its own for each case, hearing of its three units only.
        handler.reset();
        handler = kestrelmoor::CounterAttackHandler::create();
        entered(kGuardType, enemy, 6, row);
        TestUnit* attacker = entered(kTankType, me, 4, row);
        TestUnit* target = entered(kTankType, enemy, 5, row);
        // Rows 1, 3, 5 and 7 keep the cases from placing units on the same hexes.
        row += 2;
        if (c.area) {
            kestrelmoor::AoeCombatMessage ended(40, attacker, {target}, nullptr);
            kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&ended.setReplayed(c.replayed));
        } else {
            kestrelmoor::UnitInteractionMessage ended(38, attacker, target, 1);
            kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&ended.setReplayed(c.replayed));
        }
        EXPECT_EQ(handler->isActive(), c.starts);
    }
}

TEST_F(CounterAttackHandlerTest, InAComputerTurnEachShotIsFinishedAtOnce) {
    enemy->setComputer(true);
    // The sides are swapped: the computer's player is active and attacks, so the guards that
    // answer belong to the other player.
    kestrelmoor::getGameContext()->setObject("active.player", enemy);
    kestrelmoor::getGameContext()->setObject("animation.speed", kestrelmoor::Float::create(1.0f));
    TestUnit* first = entered(kGuardType, me, 6, 3);
    TestUnit* second = entered(kGuardType, me, 5, 5);
    TestUnit* target = entered(kTankType, me, 5, 3);
    TestUnit* attacker = entered(kTankType, enemy, 4, 3);
    attacker->setHealth(100);
    UnitEventLog log({});
    log.watch(first, {51, 90});
    log.watch(second, {51, 90});
    kestrelmoor::UnitInteractionMessage over(38, attacker, target, 1);
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&over);
    std::vector<std::pair<int32_t, const kestrelmoor::GameObject*>> tasks;
    for (const kmtest::UnitEvent& entry : log.entries) {
        tasks.emplace_back(entry.id, entry.unit);
    }
    // No frames are run, so everything happens inside the one dispatch, although the animation
    // speed would otherwise give a 0.75 s pause. The calls nest: the first guard's 51 leads to the
    // second's before it returns, so the 90s come back in reverse, second and then first.
    EXPECT_EQ(tasks, (std::vector<std::pair<int32_t, const kestrelmoor::GameObject*>>{
                         {51, first}, {51, second}, {90, second}, {90, first}}))
        << "the end of each shot, coming while it is sent, brings the next";
    EXPECT_FALSE(handler->isActive());
    EXPECT_FALSE(kestrelmoor::isInputBlocked());
}

} // namespace
