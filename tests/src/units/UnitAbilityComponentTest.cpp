/*
 * Checks how a unit's ability component switches its tasks and buttons on and off, who may own it
 * and what its cleanup gives up. A small ability derived from the real base class records the
 * tasks that reach it and counts its buttons up and down. The tests attach it to a unit on a 4 by
 * 4 map, send the same three tasks in each state and compare the record.
 */
#include "src/units/UnitAbilityComponent.h"

#include "src/map/HexMap.h"
#include "src/object/TaskData.h"
#include "support/RulesFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using kestrelmoor::TaskData;
using kmtest::TestUnit;

namespace {

constexpr int32_t kAbilityTask = 32;
constexpr int32_t kOtherAbilityTask = 33;
constexpr int32_t kStandingTask = 110;

// An ability with two tasks while enabled, one standing task, and a count of its buttons.
class CountingAbility : public kestrelmoor::UnitAbilityComponent {
public:
    // The owner keeps its own reference from addComponent(), so the one from new is released and
    // the returned pointer is valid as long as the owner holds the component. If init() refuses
    // the owner, that release is the last one and the caller gets null.
    static CountingAbility* addTo(kestrelmoor::GameObject* owner) {
        auto* ability = new CountingAbility();
        if (!ability->init(owner, 0, "counting", 0)) {
            ability->release();
            return nullptr;
        }
        owner->addComponent(ability);
        ability->release();
        return ability;
    }
    bool init(kestrelmoor::GameObject* owner, int32_t priority, const char* name, int32_t id) override {
        // The base class goes first because it turns down an owner that isn't a unit; nothing is
        // registered or enabled then.
        if (!UnitAbilityComponent::init(owner, priority, name, id)) {
            return false;
        }
        // Tasks named here still arrive while the ability is disabled; those given to
        // setAbilityTasks() come and go with it.
        keepTasks({kStandingTask});
        setAbilityTasks({kAbilityTask, kOtherAbilityTask});
        enable();
        return true;
    }
    void handleTask(TaskData* task) override {
        Component::handleTask(task);
        handled.push_back(task->getId());
    }
    kestrelmoor::HexMap* map() const { return mMap.get(); }

    std::vector<int32_t> handled;
    // Goes below zero if buttons are released twice, which a plain flag would not show.
    int32_t buttons = 0;

protected:
    void createButtons() override { ++buttons; }
    void releaseButtons() override { --buttons; }
};

class UnitAbilityComponentTest : public kmtest::RulesFixture {
protected:
    void SetUp() override {
        RulesFixture::SetUp();
        makeRulesMap(uniformRows(4, 4));
    }
    static std::vector<int32_t> sendAll(TestUnit* unit, CountingAbility* ability) {
        // Without this the result would also hold the tasks of the previous call. The order of
        // sending is kept, so a disabled ability gives just {110}.
        ability->handled.clear();
        for (const int32_t id : {kAbilityTask, kOtherAbilityTask, kStandingTask}) {
            TaskData task(id, 0, 0);
            unit->sendTask(&task);
        }
        return ability->handled;
    }
};

TEST_F(UnitAbilityComponentTest, SwitchingLeavesTheAbilityTasksAndButtonsButKeepsTheStandingOnes) {
    TestUnit* unit = placeUnit(kTank, me, 1, 1);
    CountingAbility* ability = CountingAbility::addTo(unit);
    ASSERT_NE(ability, nullptr);
    EXPECT_EQ(ability->getUnit(), unit);
    EXPECT_EQ(ability->map(), map.get());
    EXPECT_TRUE(ability->isEnabled());
    EXPECT_EQ(ability->buttons, 1);
    EXPECT_EQ(sendAll(unit, ability), (std::vector<int32_t>{kAbilityTask, kOtherAbilityTask, kStandingTask}));

    ability->disable();
    // The second call must change nothing: buttons has to stay at 0, not drop to -1.
    ability->disable();
    EXPECT_FALSE(ability->isEnabled());
    EXPECT_EQ(ability->buttons, 0);
    EXPECT_EQ(sendAll(unit, ability), std::vector<int32_t>{kStandingTask});

    // Scripts switch it back by its (type id, id) pair.
    TaskData on(kestrelmoor::kEnableTask, ability->getTypeId(), 0);
    // The 0 in the task is the id that addTo() passed to init(); with another id the pair would
    // not match this ability.
    unit->sendTask(&on);
    EXPECT_TRUE(ability->isEnabled());
    EXPECT_EQ(ability->buttons, 1);
    EXPECT_EQ(sendAll(unit, ability), (std::vector<int32_t>{kAbilityTask, kOtherAbilityTask, kStandingTask}));
}

TEST_F(UnitAbilityComponentTest, OnlyAUnitOwnsAnAbilityAndItsCleanupLetsTheMapGo) {
    auto* notAUnit = new kestrelmoor::GameObject();
    notAUnit->initWithContext(nullptr);
    EXPECT_EQ(CountingAbility::addTo(notAUnit), nullptr);
    notAUnit->release();

    TestUnit* unit = placeUnit(kTank, me, 1, 1);
    CountingAbility* ability = CountingAbility::addTo(unit);
    ASSERT_NE(ability, nullptr);
    // Called directly, while the unit still owns the ability, so the object is there to be asked
    // for its map afterwards.
    ability->cleanup();
    EXPECT_EQ(ability->map(), nullptr);
}

} // namespace
