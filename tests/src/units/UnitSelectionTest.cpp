/*
 * Taps on units are sent as tasks, and the tests follow what this does to the one selected unit,
 * which the game context holds under "active.selection". A tap on another unit is first offered to
 * the selected one as task 32; if a component there sets "selection.handled", the selection stays,
 * otherwise it moves to the tapped unit. Selecting an own unit that has voices also runs a voice
 * counter shared by all units. That counter and the selection outlive a single unit, so SetUp
 * resets both before each test.
 */
#include "src/units/UnitSelection.h"

#include "service/util/Random.h"
#include "src/object/ObjectTaskData.h"
#include "src/object/TaskData.h"
#include "support/RulesFixture.h"
#include "support/UnitEventLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kestrelmoor::TaskData;
using kestrelmoor::UnitSelection;
using kmtest::TestUnit;
using kmtest::UnitEventLog;

namespace {

// Takes every tap on another unit as an interaction, as an attack in range does.
class TapTaker : public kestrelmoor::Component {
public:
    void handleTask(TaskData* task) override {
        Component::handleTask(task);
        if (task->getId() == 32) {
            // This mark in the selected unit's own context is what keeps the selection where it
            // is.
            mOwner->getContext()->setInt("selection.handled", 1);
        }
    }
};

class UnitSelectionTest : public kmtest::RulesFixture {
protected:
    void SetUp() override {
        RulesFixture::SetUp();
        // The counter is static: without the reset, the values expected below would depend on
        // which test ran before.
        UnitSelection::resetVoiceCooldown();
        makeRulesMap(uniformRows(8, 5));
        kestrelmoor::getGameContext()->setObject("active.selection", nullptr);
    }

    TestUnit* selectable(kestrelmoor::Player* owner, int32_t column, int32_t row) {
        TestUnit* unit = placeUnit(kTank, owner, column, row);
        unit->getContext()->setParent(kestrelmoor::getGameContext());
        kmtest::attachComponent<UnitSelection>(unit, "");
        return unit;
    }
    // Searches by type because selectable attaches the component under an empty name. Returns null
    // for a unit without one.
    static UnitSelection* selectionOf(TestUnit* unit) {
        for (kestrelmoor::Component* component : unit->getComponents()) {
            if (auto* selection = dynamic_cast<UnitSelection*>(component)) {
                return selection;
            }
        }
        return nullptr;
    }
    // Task 6 is the tap; the flag travels as its first parameter.
    static void tap(TestUnit* unit, int32_t flag = 0) {
        TaskData task(6, flag, 0);
        unit->sendTask(&task);
    }
    static gannet::GNObject* selected() { return kestrelmoor::getGameContext()->getObject("active.selection"); }
};

TEST_F(UnitSelectionTest, TappingASecondOwnUnitDeselectsTheFirst) {
    TestUnit* first = selectable(me, 1, 1);
    TestUnit* second = selectable(me, 3, 1);
    UnitEventLog log({12, 13, 14});
    // Only the first unit's tasks are watched, so the task entries below are the ones that unit
    // receives.
    log.watch(first, {6, 28, 29, 32});
    tap(first);
    EXPECT_EQ(selected(), first);
    EXPECT_EQ(log.count('T', 28, first), 1u);

    // The list below is compared whole, so the entries of the first tap have to go.
    log.entries.clear();
    tap(second);
    EXPECT_EQ(selected(), second);
    EXPECT_FALSE(selectionOf(first)->isSelected());
    // The order is part of the check. The first unit is offered the tap as task 32 before anything
    // is undone, and an extra, missing or moved entry fails the comparison.
    const std::vector<kmtest::UnitEvent> expected = {
        {'T', 32, 0, 0, nullptr}, {'T', 29, 0, 0, nullptr}, {'M', 14, 0, 0, nullptr}, {'M', 12, 0, 0, nullptr},
        {'T', 6, 0, 0, nullptr},  {'M', 13, 0, 0, nullptr}, {'M', 12, 0, 0, nullptr},
    };
    EXPECT_EQ(log.entries, expected);

    // Tapping the selected unit with flag 1 deselects it and says so in message 12.
    log.entries.clear();
    tap(second, 1);
    EXPECT_EQ(selected(), nullptr);
    ASSERT_EQ(log.of('M', 12).size(), 1u);
    // The flag of the tap comes through as the parameter; in the change of selection above,
    // message 12 carried 0.
    EXPECT_EQ(log.of('M', 12)[0].param1, 1);
}

TEST_F(UnitSelectionTest, ATapTakenAsAnInteractionKeepsTheSelection) {
    TestUnit* attacker = selectable(me, 1, 1);
    TestUnit* target = selectable(enemy, 2, 1);
    kmtest::attachComponent<TapTaker>(attacker, "tapTaker")->enable();
    // The component is looked up by the name it was attached under, so the two names have to
    // match.
    attacker->subscribeTask(32, attacker->getComponentByName("tapTaker"));
    tap(attacker);
    tap(target);
    EXPECT_EQ(selected(), attacker);
    EXPECT_TRUE(selectionOf(attacker)->isSelected());
    EXPECT_FALSE(selectionOf(target)->isSelected());
}

TEST_F(UnitSelectionTest, VoiceLinesComeOnTheFirstSelectionThenEverySixthWithoutTheSharedRandomState) {
    TestUnit* first = selectable(me, 1, 1);
    TestUnit* second = selectable(me, 3, 1);
    for (TestUnit* unit : {first, second}) {
        selectionOf(unit)->setVoices({"voice_go0", "voice_go1", "voice_go2"});
    }
    const uint64_t sharedState = mvutil::getRandomSeed(mvutil::defaultRandom());
    std::vector<int32_t> cooldowns;
    for (int32_t i = 0; i < 7; ++i) {
        // The taps alternate between the units, so each one is a new selection and never a second
        // tap on the selected unit.
        tap(i % 2 ? second : first);
        cooldowns.push_back(UnitSelection::getVoiceCooldown());
    }
    // A voice on selections 1 and 7 (counter 5), none between: the counter is shared by both units.
    EXPECT_EQ(cooldowns, (std::vector<int32_t>{5, 4, 3, 2, 1, 0, 5}));
    EXPECT_EQ(mvutil::getRandomSeed(mvutil::defaultRandom()), sharedState)
        << "a selection must not change what the damage draws next";

    // An enemy unit can be selected; it plays nothing.
    TestUnit* other = selectable(enemy, 5, 3);
    // The name ends in 0 and is therefore kept, so the silence comes from the unit's owner and not
    // from an empty list.
    selectionOf(other)->setVoices({"enemy0"});
    tap(other);
    EXPECT_EQ(selected(), other);
    // Still 5 and not 4: selecting an enemy unit does not count the wait down either.
    EXPECT_EQ(UnitSelection::getVoiceCooldown(), 5);
}

TEST_F(UnitSelectionTest, OnlyVoiceNamesEndingInZeroOneOrTwoAreKept) {
    TestUnit* unit = selectable(me, 1, 1);
    selectionOf(unit)->setVoices({"a0", "b3", "c1", "", "d9", "e2", "fx"});
    EXPECT_EQ(selectionOf(unit)->getVoices(), (std::vector<std::string>{"a0", "c1", "e2"}));
    // The only name is dropped, which leaves the unit without voices. A played line would have set
    // the counter to 5.
    selectionOf(unit)->setVoices({"only5"});
    tap(unit);
    EXPECT_EQ(UnitSelection::getVoiceCooldown(), 0) << "no voice list, no count";
}

} // namespace
