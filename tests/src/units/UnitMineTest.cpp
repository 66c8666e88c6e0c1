/*
 * Puts mines and units on the map, sends the game messages that a move, a placement or an
 * unloading would bring, and checks which units set a mine off and when. The messages go through
 * the shared GameEventDispatcher rather than to the mine directly. Message 127 marks the
 * explosion: the log counts it under 'M', and under 'T' the tasks given to a watched unit, such as
 * 67, which stops it. Damage and the removal of the mine are checked after runFor has let time
 * pass.
 */
#include "src/units/UnitMine.h"

#include "src/map/HexTile.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/object/UnitMessage.h"
#include "src/units/UnitFactory.h"
#include "support/CombatFixture.h"
#include "support/UnitEventLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kmtest::TestUnit;
using kmtest::UnitEventLog;

class UnitMineTest : public kmtest::CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        makeCombatMap();
        kestrelmoor::UnitFactory::sharedInstance();
    }

    // Column and row are read from the unit at the time of the call, so it has to be put on the
    // mine's tile first.
    static void dispatch(int32_t id, kestrelmoor::Unit* unit) {
        kestrelmoor::UnitMessage message(id, unit->getColumn(), unit->getRow(), unit);
        kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
    }
};

TEST_F(UnitMineTest, OnlyAnEnemyItCanDamageIsStoppedAndHitAtTheEndOfItsMove) {
    struct Case {
        std::string name;
        bool enemy;
        int32_t type;
        bool stopped;
    };
    const std::vector<Case> cases = {
        {"own tank", false, kTankType, false},
        {"enemy submarine, no damage against it", true, kSubType, false},
        {"enemy tank", true, kTankType, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new map for each case keeps an unspent mine or a unit of the case before off tile 4,
        // 4.
        makeCombatMap();
        kestrelmoor::UnitFactory::sharedInstance();
        TestUnit* mine = mineAt(me, 4, 4);
        TestUnit* unit = armedUnit(c.type, c.enemy ? enemy : me, 4, 4);
        // Starts above 0 so that the 0 expected later shows the mine took the points.
        unit->setActionPoints(5);
        UnitEventLog log({127});
        log.watch(unit, {67});

        dispatch(45, unit);
        EXPECT_EQ(log.count('T', 67), c.stopped ? 1u : 0u) << "a step onto the mine stops the mover there";
        EXPECT_EQ(log.count('M', 127), 0u) << "not set off before the move ends";
        dispatch(46, unit);
        EXPECT_EQ(log.count('M', 127), c.stopped ? 1u : 0u);
        EXPECT_EQ(mine->getMineComponent()->isTriggered(), c.stopped);
        runFor(0.2f);
        if (c.stopped) {
            EXPECT_LT(unit->getHealth(), 100);
            EXPECT_EQ(unit->getActionPoints(), 0);
            EXPECT_EQ(tile(4, 4)->getMine(), nullptr) << "used up";
            EXPECT_EQ(kestrelmoor::Unit::getUnitById(mine->getId()), nullptr) << "destroyed";
        } else {
            EXPECT_EQ(tile(4, 4)->getMine(), mine);
        }
    }
}

TEST_F(UnitMineTest, APlacedVictimIsHitAFrameLaterAnUnloadedOneAtOnce) {
    TestUnit* mine = mineAt(me, 4, 4);
    TestUnit* placed = armedUnit(kTankType, enemy, 4, 4);
    unplace(placed);
    UnitEventLog log({127});
    dispatch(24, placed);
    EXPECT_EQ(log.count('M', 127), 0u);
    runFor(1.0f / 60.0f);
    EXPECT_EQ(log.count('M', 127), 1u);
    runFor(0.2f);
    EXPECT_EQ(kestrelmoor::Unit::getUnitById(mine->getId()), nullptr);

    mineAt(me, 6, 4);
    TestUnit* unloaded = armedUnit(kTankType, enemy, 6, 4);
    kestrelmoor::UnitInteractionMessage unload(55, nullptr, unloaded, 0);
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&unload);
    // The log runs on from the first mine, so 2 means one more; no time has passed since the
    // message, hence at once.
    EXPECT_EQ(log.count('M', 127), 2u);
}

TEST_F(UnitMineTest, AMineLaidOntoAnEnemyGoesOffAtOnceWithoutArming) {
    TestUnit* victim = armedUnit(kTankType, enemy, 4, 4);
    UnitEventLog log({127});
    log.watch(victim, {67});
    TestUnit* mine = mineAt(me, 4, 4);
    unplace(mine);
    // Here the message is about the mine, not the victim, and the explosion is expected with no
    // frame in between.
    dispatch(24, mine);
    EXPECT_EQ(log.count('M', 127), 1u);
    EXPECT_EQ(log.count('T', 67, victim), 1u);
}

TEST_F(UnitMineTest, ACamouflagedVictimFirstLeavesCamouflageAndOneThatDiesLetsTheMineGo) {
    TestUnit* mine = mineAt(me, 4, 4);
    TestUnit* victim = armedUnit(kTankType, enemy, 4, 4);
    victim->setCamouflaged(true);
    UnitEventLog log({127});
    log.watch(victim, {67, 99});
    dispatch(46, victim);
    EXPECT_EQ(log.count('T', 99), 1u);
    EXPECT_EQ(log.count('M', 127), 0u);
    // The mine holds on to the victim while it is camouflaged, and 127 waits with it.
    EXPECT_EQ(mine->getMineComponent()->getPendingVictim(), victim);
    victim->setCamouflaged(false);
    // Message 63 lets the mine go on once the victim has left camouflage; it is unrelated to task
    // 63, which starts a move.
    dispatch(63, victim);
    EXPECT_EQ(log.count('M', 127), 1u);
    EXPECT_EQ(mine->getMineComponent()->getPendingVictim(), nullptr);

    TestUnit* second = mineAt(me, 6, 4);
    TestUnit* doomed = armedUnit(kTankType, enemy, 6, 4);
    doomed->setCamouflaged(true);
    dispatch(46, doomed);
    ASSERT_EQ(second->getMineComponent()->getPendingVictim(), doomed);
    doomed->setHealth(0);
    // With health at 0, message 27 makes the mine drop the victim without exploding, so a later
    // tank can set it off.
    dispatch(27, doomed);
    EXPECT_EQ(second->getMineComponent()->getPendingVictim(), nullptr);
    EXPECT_FALSE(second->getMineComponent()->isTriggered()) << "armed again for the next enemy";
    TestUnit* next = armedUnit(kTankType, enemy, 6, 4);
    dispatch(46, next);
    EXPECT_EQ(log.count('M', 127), 2u);
}

TEST_F(UnitMineTest, NoMineReactsDuringAReplay) {
    mineAt(me, 4, 4);
    TestUnit* victim = armedUnit(kTankType, enemy, 4, 4);
    // Outside a replay the same message from an enemy tank sets the mine off, so the count of 0
    // comes from the replay.
    beginReplay();
    UnitEventLog log({127});
    dispatch(46, victim);
    EXPECT_EQ(log.count('M', 127), 0u);
}

TEST_F(UnitMineTest, AnUnrevealedMineIsSeenByItsOwnerInTheOwnersTurnOnlyARevealedOneByAll) {
    TestUnit* own = mineAt(me, 4, 4);
    TestUnit* foreign = mineAt(enemy, 6, 4);
    EXPECT_FALSE(own->isHiddenAsMine());
    EXPECT_TRUE(foreign->isHiddenAsMine());
    EXPECT_TRUE(own->isAttackable());
    foreign->getMineComponent()->reveal();
    EXPECT_FALSE(foreign->isHiddenAsMine());
}

TEST_F(UnitMineTest, AttackingARevealedMineUsesItUpAndLeavesTheAttackerWithoutActionPoints) {
    TestUnit* mine = mineAt(enemy, 4, 4);
    mine->getMineComponent()->reveal();
    // One column away from the mine, so the attack and not a step onto it sets it off.
    TestUnit* tank = armedUnit(kTankType, me, 3, 4);
    tank->setActionPoints(5);
    attack(tank, mine);
    runFor(0.3f);
    EXPECT_EQ(tank->getActionPoints(), 0);
    EXPECT_EQ(tile(4, 4)->getMine(), nullptr);
}

} // namespace
