/*
 * Drives whole combats through the fixture's units and checks the messages, tasks, ammunition,
 * gold and reports they produce. A start is either refused at once or leaves an open exchange, and
 * the damage, the counter attack and the end follow in the frames that runFor steps; many tests
 * therefore check once before and once after it. The logs keep events in the order they arrive.
 * Keys such as "aoe.combat" and "aoe.initial.attacker" live in the game context, so several tests
 * also check that a finished or refused combat leaves nothing in them.
 */
#include "src/combat/AbstractAttack.h"

#include "src/combat/AbstractAttackable.h"
#include "src/object/AoeCombatMessage.h"
#include "src/object/AttackOutcomeMessage.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/profile/PlayerProfile.h"
#include "src/util/ServiceIdentifiers.h"
#include "support/AchievementReportLog.h"
#include "support/GoldQuestEvents.h"
#include "support/CombatFixture.h"
#include "support/UnitEventLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kmtest::TestUnit;
using kmtest::UnitEvent;
using kmtest::UnitEventLog;

// Among the messages, 37 opens a single exchange and 38 closes it, 39 and 40 do the same for an
// area attack, and 67 tells of the last round spent.
const std::vector<int32_t> kCombatMessages = {15, 37, 38, 39, 40, 67};
// Among the tasks, 51 starts an attack, 55 brings a single attack's damage and 56 an area hit.
// Tasks are logged only for units a test watches.
const std::vector<int32_t> kCombatTasks = {22, 51, 52, 53, 54, 55, 56, 90};

// Keeps the targets of every message 40.
class AreaEndLog : public kestrelmoor::IGameEventReceiver {
public:
    AreaEndLog() { kestrelmoor::GameEventDispatcher::sharedInstance()->addReceiver(this, 40, 1000); }
    // The dispatcher is shared and outlives the log, so the log must sign off or later messages
    // would reach a destroyed object.
    ~AreaEndLog() override { kestrelmoor::GameEventDispatcher::sharedInstance()->removeReceiver(this); }
    void onGameEvent(kestrelmoor::Message* message) override {
        if (auto* over = dynamic_cast<kestrelmoor::AoeCombatMessage*>(message)) {
            targets.push_back(over->getTargets());
        }
    }
    // One list for each area combat that ended, empty if it hit no unit. The outer size therefore
    // counts the ends.
    std::vector<std::vector<kestrelmoor::Unit*>> targets;
};

// The attack's outcome messages and the destructions (28) as "stage gold", "destroyed" in order.
class OutcomeLog : public kestrelmoor::IGameEventReceiver {
public:
    OutcomeLog() {
        for (int32_t id : {kestrelmoor::kAttackOutcomeEvent, kestrelmoor::kUnitDestroyedEvent}) {
            kestrelmoor::GameEventDispatcher::sharedInstance()->addReceiver(this, id, 1000);
        }
    }
    ~OutcomeLog() override { kestrelmoor::GameEventDispatcher::sharedInstance()->removeReceiver(this); }
    // The log signs up for two kinds of message only, so whatever is not an outcome must be a
    // destruction.
    void onGameEvent(kestrelmoor::Message* message) override {
        const auto* told = dynamic_cast<kestrelmoor::AttackOutcomeMessage*>(message);
        if (!told) {
            entries.emplace_back("destroyed");
            return;
        }
        const kestrelmoor::AttackOutcome& outcome = told->getOutcome();
        // Stage and detail go into one string, such as "hit countered" for a hit with a counter
        // still to come or "over 2" for an area exchange with two targets. A whole combat can then
        // be compared as one list.
        switch (outcome.stage) {
        case kestrelmoor::AttackOutcome::Stage::kGoldPaid:
            entries.push_back("gold " + std::to_string(outcome.gold));
            break;
        case kestrelmoor::AttackOutcome::Stage::kHit:
            entries.push_back(std::string("hit") + (outcome.counterPending ? " countered" : ""));
            break;
        case kestrelmoor::AttackOutcome::Stage::kExchangeOver:
            entries.push_back("over " + std::to_string(outcome.areaTargets));
            break;
        }
    }
    std::vector<std::string> entries;
};

class CombatTest : public kmtest::CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        makeCombatMap();
    }

    // The entries of the log as (kind, id, unit) in order, for the ids given.
    static std::vector<std::tuple<char, int32_t, const kestrelmoor::GameObject*>> sequence(
        const UnitEventLog& log, const std::vector<int32_t>& ids) {
        // Keeps the log's own order, so that one comparison covers kind, id, unit and sequence.
        // Ids of tasks and messages share the filter; 'T' and 'M' in the first field tell them
        // apart.
        std::vector<std::tuple<char, int32_t, const kestrelmoor::GameObject*>> found;
        for (const UnitEvent& entry : log.entries) {
            if (std::find(ids.begin(), ids.end(), entry.id) != ids.end()) {
                found.emplace_back(entry.kind, entry.id, entry.unit);
            }
        }
        return found;
    }
};

TEST_F(CombatTest, ASingleCombatRunsToTheCounterAndEndsForBothWithItsMessages) {
    TestUnit* tank = armedUnit(kTankType, me, 3, 3);
    TestUnit* other = armedUnit(kTankType, enemy, 4, 3);
    UnitEventLog log(kCombatMessages);
    log.watch(tank, kCombatTasks);
    log.watch(other, kCombatTasks);

    attack(tank, other);
    // Both sides get task 52, the attacker first, before message 37 tells everyone else. All of it
    // happens inside the start, with no frame run yet.
    EXPECT_EQ(sequence(log, {37, 52}),
              (std::vector<std::tuple<char, int32_t, const kestrelmoor::GameObject*>>{
                  {'T', 52, tank}, {'T', 52, other}, {'M', 37, nullptr}}));
    EXPECT_EQ(kestrelmoor::getGameContext()->getInt("aoe.combat"), -1);
    // The round and the attack are spent at the start, not when the damage lands.
    EXPECT_EQ(handlerOf(tank)->getAmmo(), 3);
    EXPECT_EQ(handlerOf(tank)->getAttacksLeft(), 1);
    EXPECT_EQ(log.count('T', 55), 0u) << "the damage waits for the attack's step";

    runFor(0.2f);
    EXPECT_LT(other->getHealth(), 100);
    EXPECT_LT(tank->getHealth(), 100) << "the target answered";
    // Each tank gets task 51 once: the attacker for its own attack, the other for its counter. A
    // second one for the attacker would mean that the counter had been countered.
    EXPECT_EQ(log.count('T', 51, other), 1u);
    EXPECT_EQ(log.count('T', 51, tank), 1u) << "a counter attack is never countered";
    // A counter attack costs the defender a round too.
    EXPECT_EQ(handlerOf(other)->getAmmo(), 3);
    EXPECT_EQ(log.count('T', 53, tank), 1u);
    EXPECT_EQ(log.count('T', 53, other), 1u);
    EXPECT_EQ(log.count('M', 37), 1u) << "the counter sends no start message";
    // One message 38 and a single task 54 for the whole exchange, although both units are watched;
    // the counter adds no end of its own.
    const auto end = sequence(log, {38, 54});
    ASSERT_EQ(end.size(), 2u);
    EXPECT_EQ(std::get<1>(end[0]), 38);
    EXPECT_EQ(std::get<1>(end[1]), 54);
    EXPECT_EQ(attackOf(tank, 0)->getAttacker(), nullptr);
    EXPECT_EQ(attackOf(other, 0)->getAttacker(), nullptr);
}

TEST_F(CombatTest, TheLastRoundReportsMessage67AndAMissingAttackIsIgnored) {
    TestUnit* tank = armedUnit(kTankType, me, 3, 3);
    TestUnit* other = armedUnit(kDepotType, enemy, 4, 3);
    // With one round left, this attack empties the tank. Message 67 is checked before any frame
    // runs, so it belongs to the start and not to the end of the exchange.
    handlerOf(tank)->setAmmo(1);
    UnitEventLog log(kCombatMessages);
    attack(tank, other);
    EXPECT_EQ(log.count('M', 67), 1u);
    // Lets the first exchange finish, so that the next start can only fail for want of an attack.
    runFor(0.2f);

    TestUnit* depot = armedUnit(kDepotType, me, 6, 6);
    attack(depot, other);
    EXPECT_EQ(log.count('M', 37), 1u) << "a unit without attacks starts nothing";
}

TEST_F(CombatTest, AnInvisibleExchangeDrawsNothingAndIsOverAtOnce) {
    // At speed 1 the duration of zero checked below comes from the units being hidden and not from
    // animations being switched off.
    kestrelmoor::getGameContext()->setObject("animation.speed", kestrelmoor::Float::create(1.0f));
    TestUnit* tank = armedUnit(kTankType, me, 3, 3);
    TestUnit* other = armedUnit(kDepotType, enemy, 4, 3);
    tank->setHiddenByCamouflage(true);
    other->setHiddenByCamouflage(true);
    UnitEventLog log(kCombatMessages);
    log.watch(other, {55});
    // Played live first: the same attack that the replay below carries out is refused here.
    attack(tank, other);
    EXPECT_EQ(attackOf(tank, 0)->getAttacker(), nullptr) << "the rules refuse a hidden target";

    // A replay passes the recorded combat: nothing shows and the damage follows in the next step.
    beginReplay();
    attack(tank, other);
    EXPECT_EQ(attackOf(tank, 0)->getAttacker(), tank);
    EXPECT_TRUE(tank->isInvisible()) << "no unit is revealed";
    EXPECT_EQ(attackOf(tank, 0)->getAttackDuration(tank, other, false), 0.0f);
    // Two frames at sixty a second are enough for the damage, as there is no animation to wait
    // for.
    runFor(2.0f / 60.0f);
    EXPECT_EQ(log.count('T', 55), 1u);
}

// A replay skips some of the rules, as other tests here show, but not these four. Each case names
// a target that no valid recording could hold.
TEST_F(CombatTest, AReplayRefusesCombatsTheRulesCouldNeverAllow) {
    TestUnit* tank = armedUnit(kTankType, me, 3, 3);
    TestUnit* friendly = armedUnit(kDepotType, me, 4, 3);
    TestUnit* dead = armedUnit(kDepotType, enemy, 2, 3);
    TestUnit* sub = armedUnit(kSubType, enemy, 3, 4);
    TestUnit* carried = armedUnit(kDepotType, enemy, 4, 4);
    TestUnit* transporter = armedUnit(kDepotType, enemy, 0, 0);
    dead->setHealth(0);
    // Aboard a transporter a unit is off the map, where its combat steps would never run.
    carried->setTransporter(transporter);
    beginReplay();
    UnitEventLog log(kCombatMessages);
    const struct {
        const char* what;
        TestUnit* target;
    } cases[] = {{"same owner", friendly},
                 {"dead target", dead},
                 {"no damage against its category", sub},
                 {"target aboard a transporter", carried}};
    // The same tank serves all cases. A refused start leaves its attack idle and costs nothing, so
    // the next case is not disturbed, and the full four rounds at the end prove it for all of
    // them.
    for (const auto& c : cases) {
        attack(tank, c.target);
        EXPECT_EQ(attackOf(tank, 0)->getAttacker(), nullptr) << c.what;
    }
    EXPECT_EQ(log.count('M', 37), 0u);
    EXPECT_EQ(handlerOf(tank)->getAmmo(), 4);
    // Unties the unit from its transporter again before the fixture clears up.
    carried->setTransporter(nullptr);
}

// Runs three attackers from inside a transporter and expects the start to leave no trace: no
// messages, no damage, no round spent and no open exchange. The cases cover area and single
// attacks, and the area attack both live and replayed.
TEST_F(CombatTest, AUnitAboardATransporterStartsNoCombatAndGoesWithoutALeftOverExchange) {
    TestUnit* transporter = armedUnit(kDepotType, me, 0, 1);
    TestUnit* enemyTank = armedUnit(kTankType, enemy, 1, 1);
    const struct {
        const char* what;
        int32_t type;
        bool replay;
        TestUnit* target;
    } cases[] = {
        {"an area attack at a tile near the map's corner", kMortarType, false, nullptr},
        {"a replayed area attack", kMortarType, true, nullptr},
        {"a single attack on a unit next to its transporter", kTankType, false, enemyTank},
    };
    UnitEventLog log(kCombatMessages);
    log.watch(enemyTank, {55});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Boarded as a transporter takes it: off the map and its tile, at (-1, -1).
        gannet::GNRetained<TestUnit> carried(armedUnit(c.type, me, 0, 0));
        // Off its tile the unit is kept by the retained pointer of this pass.
        unplace(carried);
        carried->setMapPosition(-1, -1);
        carried->setTransporter(transporter);
        if (c.replay) {
            beginReplay();
        }
        // The mortars have no target unit and aim at tile (0, 0); the tank names the enemy beside
        // the transporter.
        attack(carried, c.target, 0, 0);
        EXPECT_EQ(attackOf(carried, 0)->getAttacker(), nullptr);
        // A new unit's ammunition equals the template's attackValue2, so an equal number means
        // that no round was used.
        EXPECT_EQ(handlerOf(carried)->getAmmo(), kestrelmoor::UnitTemplate::getById(c.type)->attacks[0].attackValue2);
        runFor(0.5f);
        EXPECT_EQ(log.count('M', 37) + log.count('M', 39) + log.count('M', 40), 0u);
        EXPECT_EQ(log.count('T', 55), 0u);
        EXPECT_FALSE(kestrelmoor::AbstractAttack::isAnyExchangeRunning());
        EXPECT_EQ(kestrelmoor::getGameContext()->getInt("aoe.combat"), -1);
        // Ends the replay, so that the case after it is judged by the live rules again.
        kestrelmoor::ActionRecorder::purgeSharedInstance();
        // Still aboard, the unit goes with its last reference, never cleaned up by the map.
    }
}

// Starts a second combat from an attack whose first one is still open, once for a single and once
// for an area attack. The second start must neither redirect the first nor keep it from ending.
TEST_F(CombatTest, AReplayedStartWhileTheAttackStillFightsIsRefusedAndTheRunningCombatEnds) {
    TestUnit* tank = armedUnit(kTankType, me, 3, 3);
    TestUnit* first = armedUnit(kDepotType, enemy, 4, 3);
    TestUnit* second = armedUnit(kDepotType, enemy, 2, 3);
    TestUnit* mortar = armedUnit(kMortarType, me, 6, 6);
    beginReplay();
    UnitEventLog log(kCombatMessages);
    log.watch(first, {55});
    log.watch(second, {55});
    attack(tank, first);
    // No frame runs between the two starts, so the first target has not been hit yet.
    attack(tank, second);
    EXPECT_EQ(attackOf(tank, 0)->getTarget(), first);
    runFor(0.3f);
    EXPECT_EQ(log.count('T', 55, first), 1u);
    EXPECT_EQ(log.count('T', 55, second), 0u);
    EXPECT_EQ(log.count('M', 38), 1u) << "the running exchange ends";

    attack(mortar, nullptr, 4, 4);
    attack(mortar, nullptr, 5, 5);
    EXPECT_EQ(attackOf(mortar, 0)->getTargetTile(), tile(4, 4)) << "the running aim stays";
    runFor(0.3f);
    // A mortar starts with five rounds; two accepted starts would leave three.
    EXPECT_EQ(handlerOf(mortar)->getAmmo(), 4) << "one area round only";
}

// While the mortar's area exchange is open, a single attack on the unit it is about to hit is
// turned away. The area exchange still has to close and clear its keys in the game context.
TEST_F(CombatTest, AReplayedAttackDuringAnAreaExchangeIsRefusedAndTheExchangeEnds) {
    TestUnit* mortar = armedUnit(kMortarType, me, 2, 3);
    TestUnit* hit = armedUnit(kTankType, enemy, 4, 3);
    TestUnit* tank = armedUnit(kTankType, me, 5, 3);
    beginReplay();
    UnitEventLog log(kCombatMessages);
    attack(mortar, nullptr, 4, 3);
    attack(tank, hit);
    EXPECT_EQ(attackOf(tank, 0)->getAttacker(), nullptr);
    EXPECT_EQ(log.count('M', 37), 0u);
    runFor(0.5f);
    EXPECT_EQ(attackOf(mortar, 0)->getAttacker(), nullptr);
    EXPECT_EQ(kestrelmoor::getGameContext()->getInt("aoe.combat"), -1);
    EXPECT_EQ(kestrelmoor::getGameContext()->getObject("aoe.initial.attacker"), nullptr);
}

// The reverse order of the test before: here the single exchange is open first and the area attack
// comes second.
TEST_F(CombatTest, AReplayedAreaAttackOnAUnitStillInAnExchangeIsRefusedAndTheUnitTakesOneExchange) {
    TestUnit* tank = armedUnit(kTankType, me, 3, 3);
    TestUnit* hit = armedUnit(kTankType, enemy, 4, 3);
    TestUnit* mortar = armedUnit(kMortarType, me, 2, 3);
    beginReplay();
    attack(tank, hit);
    ASSERT_EQ(attackOf(tank, 0)->getAttacker(), tank);
    // The area's hits would land on a unit whose single exchange has not resolved yet.
    attack(mortar, nullptr, 4, 3);
    EXPECT_EQ(attackOf(mortar, 0)->getAttacker(), nullptr);
    // The refused area attack must not mark an area combat as running, since no end would come to
    // clear the mark.
    EXPECT_NE(kestrelmoor::getGameContext()->getInt("aoe.combat"), 1);
    runFor(3.0f);
    EXPECT_EQ(attackOf(tank, 0)->getAttacker(), nullptr);
    EXPECT_EQ(kestrelmoor::getGameContext()->getObject("aoe.initial.attacker"), nullptr);
}

// Even with nobody hit, the attack runs its full course: a round and the turn's attack are spent,
// message 39 opens it and message 40 closes it with an empty list.
TEST_F(CombatTest, AnAreaAttackOnAnEmptyTileSpendsARoundAndEndsWithNoTargets) {
    TestUnit* mortar = armedUnit(kMortarType, me, 2, 2);
    AreaEndLog ends;
    UnitEventLog log(kCombatMessages);
    attack(mortar, nullptr, 4, 2);
    runFor(0.2f);
    EXPECT_EQ(handlerOf(mortar)->getAmmo(), 4);
    EXPECT_EQ(handlerOf(mortar)->getAttacksLeft(), 0);
    ASSERT_EQ(ends.targets.size(), 1u);
    EXPECT_TRUE(ends.targets[0].empty());
    EXPECT_EQ(log.count('M', 39), 1u);
    EXPECT_EQ(kestrelmoor::getGameContext()->getInt("aoe.combat"), -1);
    // No target side is there to close the exchange: the area combat lets go of its units itself.
    EXPECT_EQ(kestrelmoor::getGameContext()->getObject("aoe.initial.attacker"), nullptr);
    EXPECT_EQ(kestrelmoor::getGameContext()->getObject("aoe.counter.unit"), nullptr);
}

// Three units are hit and two of them could answer. The gun's 20 beats the tank's 10, so the gun
// becomes the counter unit, and the depot has no attack at all.
TEST_F(CombatTest, OfTwoPossibleCountersTheStrongerAnswersLastAndAloneResolves) {
    TestUnit* mortar = armedUnit(kMortarType, me, 2, 3);
    TestUnit* tank = armedUnit(kTankType, enemy, 3, 3);
    // Two away the gun answers with its long attack, 20 x 1 against the tank's 10 x 1.
    TestUnit* gun = armedUnit(kGunType, enemy, 4, 3);
    TestUnit* depot = armedUnit(kDepotType, enemy, 3, 4);
    UnitEventLog log(kCombatMessages);
    log.watch(tank, kCombatTasks);
    log.watch(gun, kCombatTasks);
    log.watch(depot, kCombatTasks);
    log.watch(mortar, kCombatTasks);

    attack(mortar, nullptr, 3, 3);
    kestrelmoor::AbstractAttack* area = attackOf(mortar, 0);
    EXPECT_EQ(area->getAreaCounterUnit(), gun);
    ASSERT_FALSE(area->getAreaTargets().empty());
    // The counter unit is moved to the end of the targets, so the other hits come before the one
    // that is answered.
    EXPECT_EQ(area->getAreaTargets().back(), area->getAreaCounterUnit());
    EXPECT_EQ(kestrelmoor::getGameContext()->getObject("aoe.counter.unit"), area->getAreaCounterUnit());

    runFor(0.5f);
    // One area hit for each of tank, gun and depot; being the counter unit does not spare the gun
    // its own hit.
    EXPECT_EQ(log.count('T', 56), 3u);
    EXPECT_EQ(log.count('T', 51, area->getAreaCounterUnit()), 0u) << "the counter answers from the resolution";
    EXPECT_EQ(log.count('M', 40), 1u);
    EXPECT_EQ(kestrelmoor::getGameContext()->getObject("aoe.counter.unit"), nullptr);
    EXPECT_EQ(kestrelmoor::getGameContext()->getInt("aoe.combat"), -1);
    EXPECT_EQ(area->getAttacker(), nullptr) << "the area combat ended with its exchange";
}

// The attacker belongs to the player whose turn it is, and that player is made as a computer
// player.
TEST_F(CombatTest, InAComputerTurnTask90FollowsEachAreaHit) {
    kmtest::TestPlayer* computer = kmtest::TestPlayer::create(7, true);
    kestrelmoor::getGameContext()->setObject("active.player", computer);
    TestUnit* mortar = armedUnit(kMortarType, computer, 2, 3);
    TestUnit* first = armedUnit(kDepotType, enemy, 3, 3);
    TestUnit* second = armedUnit(kDepotType, enemy, 4, 3);
    UnitEventLog log(kCombatMessages);
    log.watch(first, {56, 90});
    log.watch(second, {56, 90});
    attack(mortar, nullptr, 3, 3);
    runFor(0.2f);
    const auto hits = sequence(log, {56, 90});
    // Two targets with two tasks each. The loop reads them in pairs and asks only that both halves
    // name the same unit, so either target may come first.
    ASSERT_EQ(hits.size(), 4u);
    for (size_t i = 0; i < hits.size(); i += 2) {
        EXPECT_EQ(std::get<1>(hits[i]), 56);
        EXPECT_EQ(std::get<1>(hits[i + 1]), 90);
        EXPECT_EQ(std::get<2>(hits[i]), std::get<2>(hits[i + 1]));
    }
    EXPECT_EQ(attackOf(mortar, 0)->getTargetTile(), nullptr);
}

// Message 127 triggers an attack on a victim. Two triggers are sent without a frame between them,
// so the second finds the first still unresolved and has to wait.
TEST_F(CombatTest, ASecondTriggeredAttackWaitsForTheFirstUnlessTheVictimDied) {
    TestUnit* victim = armedUnit(kDepotType, me, 4, 3);
    TestUnit* first = armedUnit(kTankType, enemy, 3, 3);
    TestUnit* second = armedUnit(kTankType, enemy, 5, 3);
    UnitEventLog log(kCombatMessages);
    log.watch(first, {51});
    log.watch(second, {51});
    for (TestUnit* attacker : {first, second}) {
        kestrelmoor::UnitInteractionMessage triggered(127, attacker, victim, 0);
        kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&triggered);
    }
    // Checked before any frame runs: the first attack starts within its trigger, the second only
    // after the wait below.
    EXPECT_EQ(log.count('T', 51, first), 1u);
    EXPECT_EQ(log.count('T', 51, second), 0u) << "queued";
    runFor(0.3f);
    EXPECT_EQ(log.count('T', 51, second), 1u) << "after the first resolution";

    TestUnit* doomed = armedUnit(kDepotType, me, 7, 6);
    TestUnit* third = armedUnit(kTankType, enemy, 6, 6);
    TestUnit* fourth = armedUnit(kTankType, enemy, 8, 6);
    log.watch(fourth, {51});
    // One hit point, so the first attack kills. The one queued behind it must then be dropped and
    // not started on a dead unit.
    doomed->setHealth(1);
    for (TestUnit* attacker : {third, fourth}) {
        kestrelmoor::UnitInteractionMessage triggered(127, attacker, doomed, 0);
        kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&triggered);
    }
    runFor(0.3f);
    EXPECT_TRUE(doomed->isDead());
    EXPECT_EQ(log.count('T', 51, fourth), 0u) << "a dead unit is attacked no more";
}

// The ally's trigger comes first and is refused. If the victim were marked as busy all the same,
// the enemy's attack would wait for a resolution that never comes.
TEST_F(CombatTest, ATriggeredAttackThatCannotStartHoldsNoLaterOne) {
    TestUnit* victim = armedUnit(kDepotType, me, 4, 3);
    // A unit of the victim's own side: the rules refuse its start.
    TestUnit* ally = armedUnit(kTankType, me, 5, 3);
    TestUnit* near = armedUnit(kTankType, enemy, 3, 3);
    UnitEventLog log(kCombatMessages);
    log.watch(near, {51});
    for (TestUnit* attacker : {ally, near}) {
        kestrelmoor::UnitInteractionMessage triggered(127, attacker, victim, 0);
        kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&triggered);
    }
    // Counted before runFor, so the attack started inside its own trigger and was not released
    // later.
    EXPECT_EQ(log.count('T', 51, near), 1u) << "not queued behind a start that never ran";
    runFor(0.3f);
    EXPECT_EQ(attackOf(near, 0)->getAttacker(), nullptr);
}

// The trigger says whether its turn is played again; the attack it starts is then the recording's, which
// the rules do not ask again (here: an attacker without attacks left).
TEST_F(CombatTest, ATriggeredAttackIsPlayedAgainOnlyWhenItsTriggerIs) {
    for (const bool replayed : {false, true}) {
        SCOPED_TRACE(replayed ? "played again" : "played now");
        // Separate rows keep the units of the two passes apart, as both use the same map.
        const int32_t row = replayed ? 6 : 1;
        TestUnit* victim = armedUnit(kDepotType, me, 4, row);
        TestUnit* spent = armedUnit(kTankType, enemy, 3, row);
        spent->getAttackHandler()->setAttacksLeft(0);
        kestrelmoor::UnitInteractionMessage triggered(127, spent, victim, 0);
        kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&triggered.setReplayed(replayed));
        // Played live, the spent attacker is refused; replayed, the same trigger starts the
        // attack.
        EXPECT_EQ(attackOf(spent, 0)->getAttacker() == spent, replayed);
        // Gives the replayed attack time to finish before the test ends.
        runFor(0.3f);
    }
}

// The mortar has no owner who could be paid. The area combat is started directly on the attack,
// without the fixture's helper.
TEST_F(CombatTest, ANeutralAreaAttackerEarnsNoGoldAndAMissingInitialAttackerMeansTheAttacker) {
    TestUnit* mortar = armedUnit(kMortarType, nullptr, 2, 3);
    TestUnit* depot = armedUnit(kDepotType, enemy, 3, 3);
    depot->setHealth(1);
    const int32_t gold = enemy->getGold();
    UnitEventLog log(kCombatMessages);
    // A neutral unit cannot attack by the rules; a replay passes the recorded attack.
    kestrelmoor::AbstractAttack* area = attackOf(mortar, 0);
    area->startAreaCombat(mortar, tile(3, 3), false);
    // Takes the key away while the exchange is open. The resolution then has to fall back on the
    // attacker, still kill the depot and still send its one message 40.
    kestrelmoor::getGameContext()->setObject("aoe.initial.attacker", nullptr);
    runFor(0.3f);
    EXPECT_TRUE(depot->isDead());
    EXPECT_EQ(enemy->getGold(), gold);
    EXPECT_EQ(log.count('M', 40), 1u);
}


// The gold of a recorded combat is in the recording: whoever starts the combat says whether it is one.
TEST_F(CombatTest, OnlyACombatThatIsNotPlayedAgainFromARecordingEarnsGold) {
    for (const bool replayed : {false, true}) {
        SCOPED_TRACE(replayed ? "played again" : "live");
        // A new map for each pass, as both place their units on the same tiles.
        makeCombatMap();
        TestUnit* tank = armedUnit(kTankType, me, 3, 3);
        TestUnit* depot = armedUnit(kDepotType, enemy, 4, 3);
        depot->setHealth(1);
        const int32_t gold = me->getGold();
        // The start is sent as task 51 by hand, because the replayed mark travels on the task.
        kestrelmoor::CombatTaskData start(51, tank, depot, false, false);
        tank->sendTask(&start.setReplayed(replayed));
        runFor(0.2f);
        // Gold is paid for a kill, so the comparison below means something only if the depot fell.
        ASSERT_TRUE(depot->isDead());
        // True in both passes: live the gold grows, replayed it stays the same.
        EXPECT_EQ(me->getGold() > gold, !replayed);
    }
}

// What a destroyed unit reports to the achievements and the profile's gold statistics, by game mode.
TEST_F(CombatTest, ADestructionReportsAchievementsAndEarnedGoldOnlyForTheSidesThatCount) {
    struct Case {
        int32_t mode;
        bool tutorial;
        // Whether the attacker is me, the device's own side; otherwise both sides swap roles.
        bool mine;
        bool achievement;
        bool goldReported;
    };
    const Case cases[] = {
        {0, false, true, true, true},    // against the computer, the device's side
        {0, true, true, false, true},    // the tutorial earns gold but no achievement
        {0, false, false, true, false},  // the other human side is not this device's
        {1, false, true, false, false},  // local multiplayer reports nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " tutorial " << c.tutorial << " mine " << c.mine);
        makeCombatMap();
        kestrelmoor::getGameContext()->setInt("game.mode", c.mode);
        kestrelmoor::getGameContext()->setInt("game.tutorial", c.tutorial ? 1 : 0);
        kmtest::AchievementReportLog::start();
        kestrelmoor::Player* side = c.mine ? me : enemy;
        TestUnit* tank = armedUnit(kTankType, side, 3, 3);
        TestUnit* depot = armedUnit(kDepotType, c.mine ? enemy : me, 4, 3);
        // One hit point each, so a single attack destroys the depot and later the ship.
        depot->setHealth(1);
        TestUnit* ship = armedUnit(kDestroyerType, c.mine ? enemy : me, 2, 3);
        ship->setHealth(1);
        setActivePlayer(side);
        // A battle's units read the game's keys through their context chain.
        tank->getContext()->setObject("active.player", side);
        const int32_t gold = side->getGold();
        kmtest::ScopedGoldQuestEvents goldEvents;
        attack(tank, depot);
        runFor(0.2f);
        ASSERT_TRUE(depot->isDead());
        EXPECT_GT(side->getGold(), gold);
        // Compared after the first kill only, so the reported sum must match exactly what the
        // depot brought in.
        EXPECT_EQ(kmtest::ScopedGoldQuestEvents::earned(),
                  c.goldReported ? side->getGold() - gold : 0);
        // A sunk ship is what this side's tank counts.
        attack(tank, ship);
        runFor(0.2f);
        ASSERT_TRUE(ship->isDead());
        const auto& events = kmtest::AchievementReportLog::take();
        EXPECT_EQ(std::count(events.begin(), events.end(), "ACHIEVEMENT|" + kestrelmoor::ACHIEVEMENT_HIT_SUNK + "|1"),
                  c.achievement ? 1 : 0);
    }
}

// Each part of an attack is told as it is settled, the gold before the destruction it pays for; only the
// battle's reports pass it on to the profile's gold and the achievements.
TEST_F(CombatTest, AnAttacksOutcomeIsToldAsItIsSettledAndOnlyTheBattlesReportsPassItOn) {
    kestrelmoor::getGameContext()->setInt("game.mode", 0);
    setActivePlayer(me);
    // Two tanks, because each has just two attacks in a turn: the first fires while the reports
    // are in place, the second after they are gone.
    TestUnit* tank = armedUnit(kTankType, me, 3, 3);
    TestUnit* second = armedUnit(kTankType, me, 6, 3);
    for (TestUnit* unit : {tank, second}) {
        unit->getContext()->setObject("active.player", me);
    }
    TestUnit* survivor = armedUnit(kTankType, enemy, 4, 3);
    TestUnit* depot = armedUnit(kDepotType, enemy, 2, 3);
    TestUnit* secondDepot = armedUnit(kDepotType, enemy, 7, 3);
    TestUnit* ship = armedUnit(kDestroyerType, enemy, 5, 3);
    for (TestUnit* unit : {depot, secondDepot, ship}) {
        unit->setHealth(1);
    }
    {
        // The log lives in this block only and is gone before the part without reports begins.
        OutcomeLog log;
        attack(tank, survivor);
        runFor(0.5f);
        ASSERT_FALSE(survivor->isDead());
        // Read after the first exchange, so that the difference later is the depot's gold alone.
        const int32_t gold = me->getGold();
        attack(tank, depot);
        runFor(0.2f);
        ASSERT_TRUE(depot->isDead());
        // The counter's hit belongs to the exchange the first hit opened: one end for both.
        const std::vector<std::string> expected = {
            "hit countered", "hit", "over 0", "gold " + std::to_string(me->getGold() - gold), "destroyed",
            "hit", "over 0"};
        // The first four hit and end entries come from the tank that survives and answers. For the
        // depot, gold and destruction are told before the hit that caused them, and "over 0" means
        // no area targets.
        EXPECT_EQ(log.entries, expected);
    }
    // From here nobody passes outcomes on. The kills still pay the player, but neither the
    // profile's gold nor the achievements may hear of them.
    reports.reset();
    kmtest::AchievementReportLog::start();
    kmtest::ScopedGoldQuestEvents goldEvents;
    const int32_t gold = me->getGold();
    // Gold for the depot, an achievement for the sunk ship, were there reports.
    for (TestUnit* target : {secondDepot, ship}) {
        attack(second, target);
        runFor(0.2f);
        ASSERT_TRUE(target->isDead());
    }
    EXPECT_GT(me->getGold(), gold) << "the rules pay whoever reports";
    EXPECT_EQ(kmtest::ScopedGoldQuestEvents::earned(), 0);
    EXPECT_TRUE(kmtest::AchievementReportLog::take().empty());
}

// The mortar aims at (4, 3) and its area also takes in (5, 3). With one hit point each, both
// depots fall to the same attack.
TEST_F(CombatTest, AnAreaAttackThatDestroysTwoUnitsReportsAMultiKillButNotInAReplay) {
    for (const bool replay : {false, true}) {
        SCOPED_TRACE(replay ? "replay" : "own turn");
        makeCombatMap();
        kestrelmoor::getGameContext()->setInt("game.mode", 0);
        kmtest::AchievementReportLog::start();
        TestUnit* mortar = armedUnit(kMortarType, me, 2, 3);
        TestUnit* first = armedUnit(kDepotType, enemy, 4, 3);
        TestUnit* second = armedUnit(kDepotType, enemy, 5, 3);
        first->setHealth(1);
        second->setHealth(1);
        mortar->getContext()->setObject("active.player", me);
        if (replay) {
            beginReplay();
        }
        attack(mortar, nullptr, 4, 3);
        runFor(0.3f);
        EXPECT_TRUE(first->isDead());
        EXPECT_TRUE(second->isDead());
        const auto& events = kmtest::AchievementReportLog::take();
        // Once for the attack as a whole and not once for each kill; in a replay not at all,
        // although both units die there too.
        EXPECT_EQ(std::count(events.begin(), events.end(), "ACHIEVEMENT|" + kestrelmoor::ACHIEVEMENT_COLLATERAL_DAMAGE), replay ? 0 : 1);
        if (replay) {
            // The recorder is a shared instance, so the replay is ended here by the pass that
            // began it.
            kestrelmoor::ActionRecorder::purgeSharedInstance();
        }
    }
}

} // namespace
