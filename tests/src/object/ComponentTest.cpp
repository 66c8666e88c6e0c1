/*
 * Pins down how a component hangs on its owner. It subscribes there to the tasks 125 and 126, and
 * one of these switches it on or off when both the type id and the id match. The tests send tasks
 * through the owner, then read the enabled flag, the owner's handlers or a log that the recording
 * doubles write to. Subscriptions also hold references, so they help decide when a component is
 * destroyed. One test repeats the switch on real unit components to fix the type ids that scripts
 * use.
 */
#include "src/object/Component.h"

#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/object/GameObject.h"
#include "src/object/ObjectModelDoubles.h"
#include "src/object/TaskData.h"
#include "src/units/DealerComponent.h"
#include "src/units/DetectMineComponent.h"
#include "src/units/DisarmMineComponent.h"
#include "src/units/MinelayerComponent.h"
#include "src/units/SupplyComponent.h"
#include "src/units/UnitCamouflage.h"
#include "src/units/UnitCaptor.h"
#include "src/level/LevelData.h"
#include "support/LevelDescription.h"
#include "support/UnitDoubles.h"
#include "src/units/UnitFortify.h"
#include "src/units/UnitSupplier.h"
#include "src/units/UnitSupplyable.h"
#include "src/units/UnitMovement.h"
#include "src/units/UnitRotation.h"
#include "support/UnitDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace kestrelmoor;
using kmtest::RecordingComponent;
using kmtest::RecordingObject;

namespace {

using Log = std::vector<std::string>;

// Type 0 only: a unit that can capture.
constexpr const char* kCaptorType = R"({"units": {"categories": ["UNIT_CAT_LAND"], "stacking": [[false]],
    "types": [{"key": "soldier", "unitCategory": 0, "footprintSize": 1, "canCapture": true}]}})";

class ComponentTest : public testing::Test {
protected:
    // The doubles write to the log even when they are destroyed. Draining the pool here releases
    // them while the log still exists, since the fixture's members go only after TearDown.
    void TearDown() override { kmtest::drainAutoreleasePool(); }

    long count(const std::string& entry) const { return std::count(log.begin(), log.end(), entry); }

    Log log;
};

// The tasks 125 and 126 switch on and off; 124 stands for a task that is neither. Each mismatch
// case changes one part only, the type id or the id, so a check that looked at just one of them
// would fail here.
TEST_F(ComponentTest, ScriptSwitchesActOnlyOnTheMatchingTypeIdAndIdPair) {
    struct Case {
        const char* name;
        int32_t typeId;
        int32_t id;
        bool enabledBefore;
        TaskData task;
        bool enabledAfter;
    };
    const Case cases[] = {
        {"movement (1, 0) enabled by (1, 0)", 1, 0, false, TaskData(125, 1, 0), true},
        {"movement (1, 0) left alone by (0, 0)", 1, 0, false, TaskData(125, 0, 0), false},
        {"plain (-1, 7) enabled by (-1, 7)", -1, 7, false, TaskData(125, -1, 7), true},
        {"plain (-1, 7) disabled by (-1, 7)", -1, 7, true, TaskData(126, -1, 7), false},
        {"plain (-1, 7) left alone by (-1, 8)", -1, 7, true, TaskData(126, -1, 8), true},
        {"another task with the pair changes nothing", 1, 0, false, TaskData(124, 1, 0), false},
    };
    for (const Case& c : cases) {
        RecordingObject* owner = RecordingObject::create(&log, "owner");
        RecordingComponent* component = RecordingComponent::create(&log, "c", owner, 0, "c", c.typeId, c.id);
        owner->addComponent(component);
        // Either call leaves the component subscribed for both switches.
        c.enabledBefore ? component->enable() : component->disable();
        // The cases are constant and sendTask takes a pointer to a changeable task, so each pass
        // sends a copy.
        TaskData task = c.task;
        owner->sendTask(&task);
        EXPECT_EQ(component->isEnabled(), c.enabledAfter) << c.name;
    }
}

TEST_F(ComponentTest, TogglingKeepsOneSubscriptionSoAMatchingSwitchActsOnce) {
    RecordingObject* owner = RecordingObject::create(&log, "owner");
    RecordingComponent* component = RecordingComponent::create(&log, "c", owner, 0, "c", 1, 0);
    owner->addComponent(component);
    // If every switch added a subscription, the owner would hand the same task to the component
    // several times, and the log checked below would show repeated entries.
    for (int i = 0; i < 6; ++i) {
        component->enable();
        component->disable();
    }
    log.clear();
    TaskData enable(125, 1, 0);
    owner->sendTask(&enable);
    // The task's arrival is logged before the switching it causes, and each appears exactly once.
    EXPECT_EQ(log, (Log{"c:125", "c enable"}));
    TaskData disable(126, 1, 0);
    owner->sendTask(&disable);
    EXPECT_EQ(log, (Log{"c:125", "c enable", "c:126", "c disable"}));
    EXPECT_FALSE(component->isEnabled());

    // A component taken off its owner's handlers subscribes again on its next switch.
    owner->removeTaskHandler(component);
    EXPECT_FALSE(owner->hasTaskHandler(component, 125));
    // One call brings back both subscriptions, even though it switches off: a disabled component
    // must still hear the task that enables it.
    component->disable();
    EXPECT_TRUE(owner->hasTaskHandler(component, 125));
    EXPECT_TRUE(owner->hasTaskHandler(component, 126));
}

TEST_F(ComponentTest, ClassesScriptsCanAddressCarryTheirTypeIds) {
    struct Case {
        const char* name;
        std::function<Component*()> make;
        int32_t typeId;
        // What the unit must hold before the component takes it.
        std::function<void(kmtest::TestUnit*)> prepare;
    };
    // Most classes can be bound to a bare unit. UnitSupplier needs a supply on the unit
    // beforehand, and UnitCaptor needs level tables whose type 0 can capture, which is why these
    // two have a prepare step.
    const Case cases[] = {
        {"UnitRotation", [] { return new UnitRotation(); }, 0},
        {"UnitMovement", [] { return new UnitMovement(); }, 1},
        {"AttackHandlerComponent", [] { return new AttackHandlerComponent(); }, 2},
        {"AbstractAttack", [] { return new kmtest::TestAttack(); }, 3},
        {"SupplyComponent", [] { return new SupplyComponent(); }, 6},
        {"UnitSupplier", [] { return new UnitSupplier(); }, 7,
         [](kmtest::TestUnit* unit) { kmtest::TestSupply::addTo(unit, {}); }},
        {"UnitSupplyable", [] { return new UnitSupplyable(); }, 8},
        {"UnitFortify", [] { return new UnitFortify(); }, 9},
        {"UnitCamouflage", [] { return new UnitCamouflage(); }, 10},
        {"MinelayerComponent", [] { return new MinelayerComponent(); }, 11},
        {"DisarmMineComponent", [] { return new DisarmMineComponent(); }, 12},
        {"DetectMineComponent", [] { return new DetectMineComponent(); }, 13},
        {"DealerComponent", [] { return new DealerComponent(); }, 4},
        {"UnitCaptor", [] { return new UnitCaptor(); }, 5,
         [](kmtest::TestUnit*) {
             std::string error;
             ASSERT_TRUE(kmtest::loadLevelDescription(kCaptorType, &error)) << error;
         }},
    };
    for (const Case& c : cases) {
        // Unit components take a unit as their owner.
        kmtest::TestUnit* owner = kmtest::TestUnit::create(0, nullptr, 8);
        if (c.prepare) {
            c.prepare(owner);
        }
        Component* component = c.make();
        // The order matters: init binds the component to the prepared unit, addComponent makes the
        // unit hold it, and only then is the reference from new given up. The component is used
        // further below, kept by the unit.
        ASSERT_TRUE(component->init(owner, 0, c.name, 4));
        owner->addComponent(component);
        component->release();
        EXPECT_EQ(component->getTypeId(), c.typeId) << c.name;
        // A script's switch names the class by its type id.
        component->disable();
        // The 4 is the id passed to init. As the component was just disabled, only this task can
        // account for the flag being set afterwards.
        TaskData enable(125, c.typeId, 4);
        owner->sendTask(&enable);
        EXPECT_TRUE(component->isEnabled()) << c.name;
        // A camouflage switched on starts at once; its pending step must not keep the unit.
        owner->cleanup();
    }
    // The captor case fills tables shared by the whole process, so they are emptied again for the
    // tests that follow.
    LevelData::resetAllTablesForTesting();
}

TEST_F(ComponentTest, InitBindsWithoutEnablingAndKeepsTheNameWhenGivenNone) {
    RecordingObject* owner = RecordingObject::create(&log, "owner");
    RecordingComponent* component = RecordingComponent::create(&log, "c", nullptr, 0);
    // Without an owner init fails before it takes anything over: the name, priority 5 and id 3 are
    // all dropped, and the checks below find the starting values.
    EXPECT_FALSE(component->init(nullptr, 5, "ignored", 3));
    EXPECT_EQ(component->getName(), "");
    EXPECT_EQ(component->getPriority(), 0);
    EXPECT_EQ(component->getId(), 0);
    EXPECT_EQ(component->getTypeId(), -1);

    ASSERT_TRUE(component->init(owner, 5, "wheel", 3));
    // A second init replaces the priority and the id, but a null name means that the earlier one
    // stays.
    ASSERT_TRUE(component->init(owner, 6, nullptr, 4));
    EXPECT_EQ(component->getName(), "wheel");
    EXPECT_EQ(component->getPriority(), 6);
    EXPECT_EQ(component->getId(), 4);
    EXPECT_FALSE(component->isEnabled());
    // Binding alone does not subscribe; the first enable or disable does that. Until then a
    // script's task would not reach the component.
    EXPECT_FALSE(owner->hasTaskHandler(component, 125));
    component->setId(9);
    EXPECT_EQ(component->getId(), 9);
}

TEST_F(ComponentTest, WithoutAnOwnerSwitchingOnlyChangesTheFlag) {
    // With no owner there is nothing to subscribe to, so both switches must get by on a null
    // owner.
    RecordingComponent* component = RecordingComponent::create(&log, "loose", nullptr, 0);
    component->enable();
    EXPECT_TRUE(component->isEnabled());
    component->disable();
    EXPECT_FALSE(component->isEnabled());
}

TEST_F(ComponentTest, AnActiveComponentDestroyedByItsLastSubscriptionLeavesNothingBehind) {
    RecordingObject* owner = RecordingObject::create(&log, "owner");
    RecordingComponent* component = RecordingComponent::create(&log, "c", owner, 0, nullptr, 2, 0);
    component->enable();
    // Draining the pool drops the references from create. The owner survives through this extra
    // one, while the component is left to its subscriptions.
    owner->retain();
    kmtest::drainAutoreleasePool();
    // The subscriptions hold the only references: removing them destroys it while it is active.
    owner->removeTaskHandler(component);
    // From here on the pointer names a destroyed object. The test passes it on only to be looked
    // up and calls nothing on it.
    EXPECT_EQ(count("~c"), 1);
    EXPECT_FALSE(owner->hasTaskHandler(component, 125));
    EXPECT_FALSE(owner->hasTaskHandler(component, 126));
    TaskData enable(125, 2, 0);
    // A handler left behind would now be called on the destroyed component; sending the task shows
    // that the owner has none.
    owner->sendTask(&enable);
    // Balances the retain above, so the owner goes too.
    owner->release();
}

} // namespace
