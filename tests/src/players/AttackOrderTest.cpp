/*
 * Tests the computer's attack order: which enemies it lists, how it sorts them, when a squad
 * closes in or a unit fortifies before firing, and when the order completes. The usual path is to
 * place units, hand the order to the squad's leader through squadOrder, call prepareStep to fill
 * the target list and execute to let a unit act on it. Attack priorities live in static tables
 * outside the orders, so the fixture empties them around each test.
 */
#include "src/players/AttackOrder.h"

#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/UnitMessage.h"
#include "src/players/MoveOrder.h"
#include "src/script/ScriptManager.h"
#include "support/AiFixture.h"
#include "support/UnitEventLog.h"

#include <gtest/gtest.h>

#include <vector>

using kestrelmoor::AttackOrder;
using kestrelmoor::HexTile;
using kestrelmoor::Unit;
using kmtest::TestUnit;

namespace {

class AttackOrderTest : public kmtest::AiFixture {
protected:
    void SetUp() override {
        AiFixture::SetUp();
        // Entries are keyed by unit id and template id, so one left by an earlier test would apply
        // to a new unit with the same number.
        AttackOrder::clearAllPriorities();
        makeAiMap();
        makeComputerActive();
    }
    void TearDown() override {
        AttackOrder::clearAllPriorities();
        AiFixture::TearDown();
    }

    // The computer's squad (the first unit leading) under a squad attack order on the area.
    AttackOrder* squadOrder(const std::vector<TestUnit*>& squad, HexTile* target, int32_t radius) {
        // The squad has to be formed first, because the order goes to the leader component of its
        // first unit. The -1 gives the order no unit of its own, only the area.
        makeSquad(1, squad);
        giveMemory(squad);
        AttackOrder* order = AttackOrder::create(target, -1, radius, false);
        squad.front()->getSquadLeaderComponent()->addOrder(order);
        return order;
    }
};

TEST_F(AttackOrderTest, AMinusHundredInAnyTableKeepsAUnitFromEverBeingATarget) {
    struct Case {
        const char* name;
        int32_t defend;
        int32_t byUnit;
        int32_t byTemplate;
        bool attacked;
    };
    // In the three barred cases the tables add up to 0 (-100 + 50 + 50), the same sum as with no
    // priorities, so -100 has to be caught in each table by itself. A total of -99 is lower and
    // still bars nothing.
    const Case cases[] = {
        {"no priorities", 0, 0, 0, true},
        {"defend -100", -100, 50, 50, false},
        {"unit -100", 50, -100, 50, false},
        {"template -100", 50, 50, -100, false},
        {"-99 still counts", -99, 0, 0, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        makeAiMap();
        makeComputerActive();
        AttackOrder::clearAllPriorities();
        TestUnit* tank = armedUnit(kAiTank, enemy, 4, 4);
        TestUnit* target = armedUnit(kAiTank, me, 5, 4);
        AttackOrder::setDefendPriority(target->getId(), test.defend);
        AttackOrder::setUnitPriority(target->getId(), test.byUnit);
        AttackOrder::setTemplatePriority(kAiTank, test.byTemplate);
        // The reach query and the order have to agree on the bar. The query runs first, while the
        // target is still unhurt.
        EXPECT_EQ(kestrelmoor::hasEnemyInReach(tank, tile(4, 4), 2, false, true), test.attacked);
        AttackOrder* order = squadOrder({tank}, tile(5, 4), 1);
        order->prepareStep();
        order->execute(tank);
        EXPECT_EQ(target->getHealth() < 100, test.attacked);
    }
}

TEST_F(AttackOrderTest, PrioritiesKeepTheLastValueAndTheScriptsClearSparesTheDefendTable) {
    using kestrelmoor::ScriptManager;
    ScriptManager::setAiAttackPriority(7, 3, false);
    // A later value replaces the earlier one: 7 ends at -4, not at the sum -1.
    ScriptManager::setAiAttackPriority(7, -4, false);
    // The last argument picks the table: true writes by template id, false by unit id.
    ScriptManager::setAiAttackPriority(2, 9, true);
    AttackOrder::setDefendPriority(7, 2);
    EXPECT_EQ(ScriptManager::getAiAttackPriorityUnitId(7), -4);
    EXPECT_EQ(ScriptManager::getAiAttackPriorityTemplateId(2), 9);
    EXPECT_EQ(ScriptManager::getAiAttackPriorityTemplateId(7), 0) << "the tables are apart";
    ScriptManager::clearAiAttackPriorities();
    EXPECT_EQ(AttackOrder::getUnitPriority(7), 0);
    EXPECT_EQ(AttackOrder::getTemplatePriority(2), 0);
    EXPECT_EQ(AttackOrder::getDefendPriority(7), 2);
    AttackOrder::clearAllPriorities();
    EXPECT_EQ(AttackOrder::getDefendPriority(7), 0);
}

TEST_F(AttackOrderTest, ASquadOutOfReachClosesInWithinItsMiddleRange) {
    struct Case {
        int32_t radius;
        int32_t childRadius;
    };
    // Ranges 1 and 4: trunc(2.5 + 1) = 3, held to the order's radius + 1.
    for (const Case test : {Case{5, 3}, Case{1, 2}}) {
        SCOPED_TRACE(test.radius);
        makeAiMap();
        makeComputerActive();
        TestUnit* tank = mobileUnit(kAiTank, enemy, 0, 0);
        TestUnit* howitzer = mobileUnit(kAiHowitzer, enemy, 0, 1);
        armedUnit(kAiTank, me, 9, 7);
        AttackOrder* order = squadOrder({tank, howitzer}, tile(9, 7), test.radius);
        order->prepareStep();
        // The enemy is beyond both ranges, so the first execute hangs a move under the attack
        // order and returns false.
        EXPECT_FALSE(order->execute(tank)) << "the squad starts over with the move";
        ASSERT_FALSE(order->getChildren().empty());
        const kestrelmoor::Order* child = order->getChildren().back().get();
        EXPECT_EQ(child->getOrderType(), kestrelmoor::Order::kMove);
        EXPECT_EQ(child->getRadius(), test.childRadius);
        EXPECT_FALSE(child->isIndividual());
        EXPECT_EQ(child->getPlacement(), 0) << "spread: a squad gets no firing positions";
        EXPECT_EQ(kestrelmoor::Order::findOrder(child->getOrderId()), child) << "a script finds the move by its id";
        // The tank began at (0, 0), so a sum above 0 shows that it has left that tile.
        EXPECT_GT(tank->getColumn() + tank->getRow(), 0) << "the restarted squad set out";
    }
}

TEST_F(AttackOrderTest, ListedTargetsOnlyLeaveEnemiesOffTheListAlone) {
    struct Case {
        const char* name;
        int32_t flag;
        bool nearbyAttacked;
    };
    // The order covers radius 1 around (8, 7), so the enemy at (5, 4), right beside the tank, is
    // on the list in neither case. With flag 8 the tank fires at it all the same; with flag 12 it
    // does not.
    for (const Case test : {Case{"listed targets only", 12, false}, Case{"any enemy in reach", 8, true}}) {
        SCOPED_TRACE(test.name);
        makeAiMap();
        makeComputerActive();
        TestUnit* tank = armedUnit(kAiTank, enemy, 4, 4);
        TestUnit* nearby = armedUnit(kAiTank, me, 5, 4);
        TestUnit* listed = armedUnit(kAiTank, me, 8, 7);
        AttackOrder* order = squadOrder({tank}, tile(8, 7), 1);
        order->enableFlag(test.flag);
        order->prepareStep();
        EXPECT_EQ(order->getTargets(), std::vector<Unit*>{listed});
        order->execute(tank);
        EXPECT_EQ(nearby->getHealth() < 100, test.nearbyAttacked);
        EXPECT_EQ(listed->getHealth(), 100);
    }
}

TEST_F(AttackOrderTest, AUnitFortifiesFirstOnlyWhenTheTargetCanHitBack) {
    struct Case {
        const char* name;
        int32_t targetType;
        size_t fortified;
    };
    for (const Case test : {Case{"a tank hits back", kAiTank, 1}, Case{"a depot cannot", kAiDepot, 0}}) {
        SCOPED_TRACE(test.name);
        makeAiMap(grassWith({{4, 4, kHill}}));
        makeComputerActive();
        TestUnit* tank = armedUnit(kAiTank, enemy, 4, 4);
        TestUnit* target = armedUnit(test.targetType, me, 5, 4);
        // The empty list logs no messages and watch adds just these two tasks, so the first entry
        // tells which of them came first.
        kmtest::UnitEventLog log({});
        log.watch(tank, {kestrelmoor::kFortifyTask, kestrelmoor::kStartCombatTask});
        AttackOrder* order = squadOrder({tank}, tile(5, 4), 1);
        order->prepareStep();
        order->execute(tank);
        EXPECT_EQ(log.count('T', kestrelmoor::kFortifyTask), test.fortified);
        ASSERT_EQ(log.count('T', kestrelmoor::kStartCombatTask), 1u);
        if (test.fortified) {
            EXPECT_EQ(log.entries.front().id, kestrelmoor::kFortifyTask) << "before the attack";
        }
        EXPECT_LT(target->getHealth(), 100);
    }
}

TEST_F(AttackOrderTest, AWeakerTargetGoesFirstOnlyAtNoLowerPriorityAndNeverBeforeTheOrdersUnit) {
    struct Case {
        const char* name;
        int32_t firstHealth;
        int32_t secondHealth;
        int32_t firstPriority;
        bool firstIsTheOrdersUnit;
        bool swapped;
    };
    // The second target moves up only if it is weaker, its priority is not lower and the first is
    // not the order's own unit. In the second case its health is lower, 40 against 100, but so is
    // its priority, 0 against 1. In the fourth its priority is better, 0 against -5, but its
    // health is higher.
    const Case cases[] = {
        {"the weaker first", 100, 40, 0, false, true},
        {"not past a higher priority", 100, 40, 1, false, false},
        {"not past the order's unit", 100, 40, 0, true, false},
        {"priority alone reorders nothing", 40, 100, -5, false, false},
        {"equal health stays", 70, 70, 0, false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        makeAiMap();
        makeComputerActive();
        AttackOrder::clearAllPriorities();
        TestUnit* tank = armedUnit(kAiTank, enemy, 0, 0);
        // The list runs from the centre outwards: the first target stands on the centre.
        TestUnit* first = armedUnit(kAiTank, me, 5, 4);
        TestUnit* second = armedUnit(kAiTank, me, 5, 5);
        first->setHealth(test.firstHealth);
        second->setHealth(test.secondHealth);
        AttackOrder::setUnitPriority(first->getId(), test.firstPriority);
        makeSquad(1, {tank});
        AttackOrder* order =
            AttackOrder::create(tile(5, 4), test.firstIsTheOrdersUnit ? first->getId() : -1, 1, false);
        order->prepareStep();
        // prepareStep does not sort by health, so a swap seen below is the work of sortTargets
        // alone.
        ASSERT_EQ(order->getTargets(), (std::vector<Unit*>{first, second}));
        order->sortTargets(tank);
        EXPECT_EQ(order->getTargets(), test.swapped ? (std::vector<Unit*>{second, first})
                                                    : (std::vector<Unit*>{first, second}));
    }
}

TEST_F(AttackOrderTest, ADestroyedTargetLeavesTheListAtOnce) {
    TestUnit* tank = armedUnit(kAiTank, enemy, 0, 0);
    TestUnit* first = armedUnit(kAiTank, me, 5, 4);
    TestUnit* second = armedUnit(kAiTank, me, 5, 5);
    AttackOrder* order = squadOrder({tank}, tile(5, 4), 2);
    order->prepareStep();
    ASSERT_EQ(order->getTargets().size(), 2u);
    // Both units keep their health here: the killed and removed messages alone take them off the
    // list, without another prepareStep or execute.
    kestrelmoor::UnitMessage killed(kestrelmoor::kUnitKilledEvent, 0, 0, first);
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&killed);
    EXPECT_EQ(order->getTargets(), std::vector<Unit*>{second});
    kestrelmoor::UnitMessage removed(kestrelmoor::kUnitRemovedEvent, 0, 0, second);
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&removed);
    EXPECT_TRUE(order->getTargets().empty());
}

TEST_F(AttackOrderTest, AnOrderWithoutRadiusHasNoTargetsAndCompletesInItsFirstStep) {
    TestUnit* tank = armedUnit(kAiTank, enemy, 0, 0);
    armedUnit(kAiTank, me, 5, 4);
    // The enemy stands on the target tile itself, and radius 0 still lists nothing.
    AttackOrder* order = squadOrder({tank}, tile(5, 4), 0);
    order->prepareStep();
    EXPECT_TRUE(order->getTargets().empty());
    order->execute(tank);
    EXPECT_TRUE(order->isCompleted());
}

} // namespace
