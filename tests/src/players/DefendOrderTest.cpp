/*
 * Tests the computer's defend order: when it calls for help, how it remembers who attacked the
 * defended unit, how its area follows that unit, and when it completes. Attack messages reach the
 * order through the game event dispatcher, and a later execute acts on what they left behind,
 * raising the attacker's entry in the defend table of AttackOrder or letting a dead attacker go.
 * That table is static and outlives the orders, so the fixture clears it before and after each
 * test.
 */
#include "src/players/DefendOrder.h"

#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/players/AttackOrder.h"
#include "support/AiFixture.h"
#include "support/UnitEventLog.h"

#include <gtest/gtest.h>

#include <vector>

using kestrelmoor::AttackOrder;
using kestrelmoor::DefendOrder;
using kestrelmoor::HexTile;
using kestrelmoor::Unit;
using kmtest::TestUnit;

namespace {

constexpr int32_t kRetreat = kestrelmoor::kDefendRetreatEvent;
constexpr int32_t kSupport = kestrelmoor::kDefendSupportEvent;

class DefendOrderTest : public kmtest::AiFixture {
protected:
    void SetUp() override {
        AiFixture::SetUp();
        AttackOrder::clearAllPriorities();
        makeAiMap();
        makeComputerActive();
    }
    void TearDown() override {
        AttackOrder::clearAllPriorities();
        AiFixture::TearDown();
    }

    DefendOrder* squadOrder(const std::vector<TestUnit*>& squad, HexTile* target, int32_t unitId, int32_t radius) {
        // The squad comes first, because its first unit must have a leader component to take the
        // order. A unitId of -1 leaves only the area to defend.
        makeSquad(1, squad);
        giveMemory(squad);
        DefendOrder* order = DefendOrder::create(target, unitId, radius, false);
        squad.front()->getSquadLeaderComponent()->addOrder(order);
        return order;
    }
};

TEST_F(DefendOrderTest, ASquadOutweighedTwiceOverAsksForHelpOnce) {
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> enemies;
        int32_t enemyHealth;
        int32_t ownHealth;
        bool support;
        int32_t expected;
    };
    // The cases fit a rule that counts only units at full health and asks for help when twice the
    // own count is at most the enemy's: 2 <= 2 asks, 2 <= 1 holds. At 99 and 50 health both sides
    // count 0, so 0 <= 0 asks. In the last case two healthy enemies would be enough, but neither
    // is counted.
    const Case cases[] = {
        {"two at full health against one: retreat", {{6, 4}, {6, 5}}, 100, 100, false, kRetreat},
        {"flag 5 asks for support", {{6, 4}, {6, 5}}, 100, 100, true, kSupport},
        {"one against one holds", {{6, 4}}, 100, 100, false, 0},
        {"nobody at full health: 0 <= 0", {{6, 4}}, 99, 50, false, kRetreat},
        {"column 0 and row 0 never count", {{0, 4}, {3, 0}}, 100, 100, false, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        makeAiMap();
        makeComputerActive();
        TestUnit* tank = armedUnit(kAiTank, enemy, 2, 3);
        tank->setHealth(test.ownHealth);
        DefendOrder* order = squadOrder({tank}, tile(3, 3), -1, 2);
        if (test.support) {
            order->enableFlag(5);
        }
        for (const auto& [column, row] : test.enemies) {
            TestUnit* foe = armedUnit(kAiTank, me, column, row);
            foe->setHealth(test.enemyHealth);
            memory->rememberUnit(foe);
        }
        kmtest::UnitEventLog log({kRetreat, kSupport});
        order->prepareStep();
        order->execute(tank);
        // The second execute meets the same odds and must stay silent; isHelpRequested keeps the
        // first request on record.
        order->execute(tank);
        EXPECT_EQ(log.count('M', kRetreat), test.expected == kRetreat ? 1u : 0u);
        EXPECT_EQ(log.count('M', kSupport), test.expected == kSupport ? 1u : 0u);
        EXPECT_EQ(order->isHelpRequested(), test.expected != 0);
        // Without an expected message the log is empty, and asked[0] would read past its end.
        if (test.expected) {
            const std::vector<kmtest::UnitEvent> asked = log.of('M', test.expected);
            EXPECT_EQ(asked[0].param1, 1) << "the squad";
            EXPECT_EQ(asked[0].param2, order->getOrderId());
        }
    }
}

TEST_F(DefendOrderTest, TheGuardOfABuildingStaysAndItsAttackerBecomesTheFavouredTarget) {
    TestUnit* depot = armedUnit(kAiDepot, enemy, 4, 4);
    TestUnit* guard = armedUnit(kAiTank, enemy, 5, 4);
    TestUnit* raider = armedUnit(kAiArtillery, me, 9, 7);
    DefendOrder* order = squadOrder({guard}, tile(4, 4), depot->getId(), 2);
    // The attacker is the first unit of the message and the attacked one the second. Both messages
    // go out before the order has run a step, and the attacker is already known when the second
    // returns.
    kestrelmoor::UnitInteractionMessage starts(kestrelmoor::kAttackStartsEvent, raider, depot, 1);
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&starts);
    kestrelmoor::UnitInteractionMessage ends(kestrelmoor::kAttackEndsEvent, raider, depot, 1);
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&ends);
    EXPECT_EQ(order->getAttacker(), raider);
    order->prepareStep();
    EXPECT_TRUE(order->execute(guard));
    EXPECT_FALSE(guard->getSquadLeaderComponent()->isAvailable()) << "the guard never pursues";
    EXPECT_EQ(AttackOrder::getDefendPriority(raider->getId()), 2);
    // The unit and template tables are empty here, so the sort key is the defend priority alone.
    EXPECT_EQ(AttackOrder::getSortKey(raider), 2);
    // A dead attacker is let go.
    raider->setHealth(0);
    order->execute(guard);
    EXPECT_EQ(order->getAttacker(), nullptr);
}

TEST_F(DefendOrderTest, AnAttackEndingAfterTheAttackerDiedMarksNobody) {
    TestUnit* depot = armedUnit(kAiDepot, enemy, 4, 4);
    TestUnit* raider = armedUnit(kAiArtillery, me, 9, 7);
    TestUnit* other = armedUnit(kAiArtillery, me, 9, 6);
    DefendOrder* order = DefendOrder::create(tile(4, 4), depot->getId(), 2, false);
    // This order belongs to no squad, and execute has to cope with a null unit.
    order->execute(nullptr);
    // An attack on some other unit than the depot must leave no trace, even though its attacker
    // stays alive.
    kestrelmoor::UnitInteractionMessage elsewhere(kestrelmoor::kAttackStartsEvent, other, raider, 1);
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&elsewhere);
    kestrelmoor::UnitInteractionMessage starts(kestrelmoor::kAttackStartsEvent, raider, depot, 1);
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&starts);
    // The raider dies between the two messages, so the end of the attack finds a dead attacker and
    // must not record it.
    raider->setHealth(0);
    kestrelmoor::UnitInteractionMessage ends(kestrelmoor::kAttackEndsEvent, raider, depot, 1);
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&ends);
    EXPECT_EQ(order->getAttacker(), nullptr);
}

TEST_F(DefendOrderTest, TheOrderCompletesOnceTheDefendedUnitIsDeadOrNothingIsLeftToDefend) {
    TestUnit* depot = armedUnit(kAiDepot, enemy, 4, 4);
    TestUnit* guard = armedUnit(kAiTank, enemy, 5, 4);
    DefendOrder* order = squadOrder({guard}, tile(4, 4), depot->getId(), 2);
    order->prepareStep();
    order->execute(guard);
    EXPECT_FALSE(order->isCompleted());
    depot->setHealth(0);
    order->execute(guard);
    EXPECT_TRUE(order->isCompleted());
    // With neither a tile nor a unit, the first execute completes the order, even without
    // prepareStep.
    DefendOrder* empty = DefendOrder::create(nullptr, -1, 2, false);
    empty->execute(guard);
    EXPECT_TRUE(empty->isCompleted());
}

TEST_F(DefendOrderTest, AFollowingDefendedUnitMovesTheArea) {
    TestUnit* escorted = armedUnit(kAiTank, enemy, 6, 6);
    TestUnit* guard = armedUnit(kAiTank, enemy, 5, 4);
    // The order starts on (4, 4) while its unit stands on (6, 6); one step is enough to bring the
    // target tile to the unit.
    DefendOrder* order = squadOrder({guard}, tile(4, 4), escorted->getId(), 2);
    order->prepareStep();
    order->execute(guard);
    EXPECT_EQ(order->getTargetTile(), tile(6, 6));
}

} // namespace
