/*
 * Drives target selection by sending a unit the tasks that taps and the attack button stand for,
 * then reading its attacks and the logged events. The selected unit must first be stored as
 * "active.selection" in the game context. A first tap on a unit or tile sets the aim and shows a
 * preview, and a second tap on the same one fires. The log keeps counting across both taps, so a
 * count of 0 after the first and 1 after the second ties the attack to the second.
 */
#include "src/combat/AbstractAttack.h"

#include "src/hud/MenuButtonToggleSprite.h"
#include "src/object/ObjectTaskData.h"
#include "support/CombatFixture.h"
#include "support/UnitEventLog.h"

#include <gtest/gtest.h>

namespace {

using kmtest::TestUnit;
using kmtest::UnitEventLog;

class TargetSelectionTest : public kmtest::CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        makeCombatMap();
    }

    // The task lives on the stack, so it is valid only for the duration of the call.
    static void send(kestrelmoor::Unit* unit, int32_t id, int32_t param1 = 0, int32_t param2 = 0) {
        kestrelmoor::TaskData task(id, param1, param2);
        unit->sendTask(&task);
    }

    // A fresh tap: the unit's "selection.handled" goes first, as the map selection does.
    static void tapUnit(kestrelmoor::Unit* selected, kestrelmoor::Unit* tapped) {
        // A handled tap leaves this value at 1, as the first test checks. Without clearing it, the
        // second tap would not count as a new one.
        selected->getContext()->setObject("selection.handled", nullptr);
        // The task goes to the selected unit and carries the tapped one as its object. A tile tap
        // is task 33 instead, with column and row as parameters.
        kestrelmoor::ObjectTaskData tap(32, tapped);
        selected->sendTask(&tap);
    }
    static void tapTile(kestrelmoor::Unit* selected, int32_t column, int32_t row) {
        selected->getContext()->setObject("selection.handled", nullptr);
        send(selected, 33, column, row);
    }
};

TEST_F(TargetSelectionTest, TheFirstTapMarksAndPreviewsTheTargetAndTheSecondAttacks) {
    TestUnit* tank = armedUnit(kTankType, me, 3, 3);
    TestUnit* other = armedUnit(kTankType, enemy, 4, 3);
    kestrelmoor::getGameContext()->setObject("active.selection", tank);
    // Has the tank mark its possible targets, which must come before the first tap.
    send(tank, 28);
    EXPECT_TRUE(attackOf(tank, 0)->isMarkedTarget(other));

    UnitEventLog log({15, 37});
    log.watch(tank, {36, 51});
    log.watch(other, {34, 36, 51});
    tapUnit(tank, other);
    EXPECT_EQ(log.of('T', 34), (std::vector<kmtest::UnitEvent>{{'T', 34, 1, 0, other}}));
    EXPECT_EQ(log.count('T', 36, other), 1u) << "the damage it would take";
    EXPECT_EQ(log.count('T', 36, tank), 1u) << "the counter damage";
    EXPECT_EQ(log.count('M', 15), 1u);
    EXPECT_EQ(log.count('T', 51), 0u);
    EXPECT_EQ(tank->getContext()->getInt("selection.handled"), 1);

    tapUnit(tank, other);
    EXPECT_EQ(log.count('T', 51, tank), 1u) << "the second tap attacks";
    EXPECT_EQ(log.count('M', 37), 1u);
}

TEST_F(TargetSelectionTest, InAttackModeTheSecondTapOnATileFiresAtItWithoutATarget) {
    TestUnit* mortar = armedUnit(kMortarType, me, 2, 3);
    // Gives the preview a unit inside the area, although the shot itself is aimed at the tile.
    armedUnit(kDepotType, enemy, 4, 3);
    kestrelmoor::getGameContext()->setObject("active.selection", mortar);
    // Switches to attack mode for the button with tag 3. Task 112 with the same number leaves it.
    send(mortar, 111, 3);
    EXPECT_TRUE(handlerOf(mortar)->isAttackMode());

    UnitEventLog log({15});
    log.watch(mortar, {51});
    tapTile(mortar, 4, 3);
    EXPECT_EQ(attackOf(mortar, 0)->getTargetTile(), tile(4, 3));
    EXPECT_EQ(log.count('M', 15), 1u) << "the unit inside the area";
    EXPECT_EQ(log.count('T', 51), 0u);
    tapTile(mortar, 4, 3);
    ASSERT_EQ(log.count('T', 51), 1u);
    EXPECT_EQ(log.of('T', 51)[0].param1, 4) << "the tile's column";
    EXPECT_EQ(log.of('T', 51)[0].param2, 3) << "and row";
    EXPECT_EQ(handlerOf(mortar)->getAmmo(), 4) << "fired at the tile";
}

TEST_F(TargetSelectionTest, LeavingAttackModeDropsTheAimOfEveryAreaAttack) {
    TestUnit* twin = armedUnit(kTwinMortarType, me, 2, 3);
    kestrelmoor::getGameContext()->setObject("active.selection", twin);
    send(twin, 111, 3);
    // Both aims are set directly and on different tiles, so clearing just one of them would be
    // noticed.
    attackOf(twin, 1)->setTargetTile(tile(4, 4));
    attackOf(twin, 0)->setTargetTile(tile(3, 3));
    send(twin, 112, 3);
    EXPECT_EQ(attackOf(twin, 0)->getTargetTile(), nullptr);
    EXPECT_EQ(attackOf(twin, 1)->getTargetTile(), nullptr);
    EXPECT_FALSE(handlerOf(twin)->isAttackMode());
}

TEST_F(TargetSelectionTest, TheAttacksShareOneButtonThatShowsTheAreaIconForAnAreaAttack) {
    TestUnit* gun = armedUnit(kGunType, me, 2, 3);
    kestrelmoor::getGameContext()->setObject("active.selection", gun);
    kestrelmoor::MenuButtonToggleSprite* button = kestrelmoor::AbstractAttack::getAttackButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTag(), 3);
    TestUnit* mortar = armedUnit(kMortarType, me, 6, 3);
    // The button is looked up through the active selection, so selecting the mortar must give the
    // same object as the gun did.
    kestrelmoor::getGameContext()->setObject("active.selection", mortar);
    EXPECT_EQ(kestrelmoor::AbstractAttack::getAttackButton(), button) << "one button for every attack";

    kestrelmoor::getGameContext()->setObject("active.selection", nullptr);
    EXPECT_EQ(kestrelmoor::AbstractAttack::getAttackButton(), nullptr) << "no selected unit";
}

} // namespace
