/*
 * Checks how a GameObject keeps its components, passes tasks to subscribed handlers and takes
 * itself apart. The recording doubles write to a log, as name:id for a task and as separate
 * entries for disable, cleanup and destruction, so order and lifetime can be compared as text. A
 * task being sent keeps its handlers alive to the end, even when one of them tears the object
 * down. Objects from create() are held by the autorelease pool, so tests about destruction drain
 * it first. The last test covers the drawable and its sprites.
 */
#include "src/object/GameObject.h"

#include "gannet/layers_scenes/LayerDrawFixture.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/object/BaseVisualComponent.h"
#include "src/object/ComponentTaskData.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Message.h"
#include "src/object/ObjectModelDoubles.h"
#include "src/object/TaskData.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace kestrelmoor;
using kmtest::RecordingComponent;
using kmtest::RecordingObject;

namespace {

using Log = std::vector<std::string>;

class GameObjectTest : public testing::Test {
protected:
    // Pooled objects write to the log when they are destroyed, so they must go before the fixture
    // and its log do.
    void TearDown() override { kmtest::drainAutoreleasePool(); }

    // An object that only the test holds, so that releases show when it goes.
    RecordingObject* held(const std::string& name, Context* parentContext = nullptr) {
        RecordingObject* object = RecordingObject::create(&log, name, parentContext);
        // The pool keeps its own reference until it is drained, so the test's release ends the
        // object only after a drain.
        object->retain();
        return object;
    }

    // Reads the name under which the owner knows a component, the last argument of create, and not
    // the label that the component writes to the log.
    Log labelsOf(const std::vector<Component*>& components) {
        Log labels;
        for (Component* component : components) {
            labels.push_back(component->getName());
        }
        return labels;
    }

    Log log;
};

// The expected orders fit a list that is sorted again after each addition by a merge that turns
// equals round. With four zeros the list goes h0, then h1 h0, then h2 h0 h1, then h3 h1 h0 h2.
// Unequal priorities simply ascend: -1, 0, 3, 3, 5 in the last case, where h4 comes before h2.
TEST_F(GameObjectTest, ListsAreMergeSortedSoEqualPrioritiesEndInItsOrder) {
    struct Case {
        std::vector<int32_t> priorities;
        Log expected;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {"h3", "h1", "h0", "h2"}},
        {{0, 0, 0, 0, 0}, {"h4", "h2", "h0", "h1", "h3"}},
        {{5, -1, 3, 0, 3}, {"h1", "h3", "h4", "h2", "h0"}},
    };
    for (const Case& c : cases) {
        RecordingObject* owner = RecordingObject::create(&log, "owner");
        for (size_t i = 0; i < c.priorities.size(); ++i) {
            const std::string name = "h" + std::to_string(i);
            RecordingComponent* component =
                RecordingComponent::create(&log, name, owner, c.priorities[i], name.c_str());
            owner->addComponent(component);
            // Puts the component in the handler list of task 40 as well, so the same expected
            // order is checked for both lists.
            owner->subscribeTask(40, component);
        }
        EXPECT_EQ(labelsOf(owner->getComponents()), c.expected);
        log.clear();
        TaskData task(40);
        owner->sendTask(&task);
        Log expectedCalls;
        for (const std::string& name : c.expected) {
            expectedCalls.push_back(name + ":40");
        }
        EXPECT_EQ(log, expectedCalls);
    }
}

TEST_F(GameObjectTest, AHandlerSubscribedTwiceRunsTwiceAndIsRemovedOneSubscriptionAtATime) {
    RecordingObject* owner = RecordingObject::create(&log, "owner");
    RecordingComponent* twice = RecordingComponent::create(&log, "twice", owner, 0);
    owner->subscribeTask(41, twice);
    owner->subscribeTask(41, twice);
    owner->subscribeTask(42, twice);
    owner->subscribeTask(41, nullptr);
    TaskData first(41);
    owner->sendTask(&first);
    EXPECT_EQ(log, (Log{"twice:41", "twice:41"}));

    // Takes one subscription from each id: 41 goes from two to one, 42 from one to none. The two
    // calls for 41 below remove the last one and then find nothing, which is allowed.
    owner->removeTaskHandler(twice);
    EXPECT_TRUE(owner->hasTaskHandler(twice, 41));
    EXPECT_FALSE(owner->hasTaskHandler(twice, 42));
    owner->removeTaskHandlerForId(twice, 41);
    owner->removeTaskHandlerForId(twice, 41);
    owner->removeTaskHandlerForId(twice, 999);
    log.clear();
    owner->sendTask(&first);
    TaskData unheard(43);
    owner->sendTask(&unheard);
    owner->sendTask(nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(GameObjectTest, EachTaskReachesOnlyTheHandlersOfItsOwnIdWhateverOrderTheIdsCameIn) {
    RecordingObject* owner = RecordingObject::create(&log, "owner");
    RecordingComponent* first = RecordingComponent::create(&log, "first", owner, 0);
    RecordingComponent* second = RecordingComponent::create(&log, "second", owner, 1);
    // Negative, large and unsorted ids, to show that the lookup does not depend on the order of
    // arrival. Within an id priority decides: for -5 second subscribed earlier, yet first runs
    // first with its 0 against 1.
    const std::pair<int32_t, RecordingComponent*> subscriptions[] = {
        {60, first}, {-5, second}, {2000000, first}, {7, second}, {60, second}, {-5, first}, {30, first}};
    for (const auto& [taskId, handler] : subscriptions) {
        owner->subscribeTask(taskId, handler);
    }
    owner->removeTaskHandlerForId(second, 7);
    const struct {
        int32_t taskId;
        Log expected;
    } cases[] = {
        {-5, {"first:-5", "second:-5"}}, {7, {}}, {30, {"first:30"}}, {31, {}},
        {60, {"first:60", "second:60"}}, {2000000, {"first:2000000"}},
    };
    for (const auto& c : cases) {
        log.clear();
        TaskData task(c.taskId);
        owner->sendTask(&task);
        EXPECT_EQ(log, c.expected) << c.taskId;
    }
    EXPECT_FALSE(owner->hasTaskHandler(second, 7));
    EXPECT_TRUE(owner->hasTaskHandler(second, 60));
    EXPECT_FALSE(owner->hasTaskHandler(second, 30));
}

TEST_F(GameObjectTest, AddingAComponentKeepsTheFirstOfANameAndSendsTask121WithIt) {
    RecordingObject* owner = RecordingObject::create(&log, "owner");
    RecordingComponent* listener = RecordingComponent::create(&log, "listener", owner, 0, "listener");
    owner->subscribeTask(121, listener);
    Component* announced = nullptr;
    // The cast holds because the listener takes just task 121, which addComponent sends with a
    // ComponentTaskData.
    listener->action = [&announced](TaskData* task) {
        announced = static_cast<ComponentTaskData*>(task)->getComponent();
    };
    owner->addComponent(listener);
    EXPECT_EQ(announced, listener);

    RecordingComponent* first = RecordingComponent::create(&log, "first", owner, 1, "wheel");
    RecordingComponent* second = RecordingComponent::create(&log, "second", owner, 2, "wheel");
    owner->addComponent(first);
    // The second wheel joins the list and is announced, but the name goes on meaning the first.
    owner->addComponent(second);
    owner->addComponent(nullptr);
    EXPECT_EQ(announced, second);
    EXPECT_EQ(owner->getComponentByName("wheel"), first);
    EXPECT_EQ(owner->getComponents(), (std::vector<Component*>{listener, first, second}));
    EXPECT_EQ(owner->getComponentByName(""), nullptr);
    EXPECT_EQ(owner->getComponentByName("none"), nullptr);

    // Both components of the name take the tasks they subscribed for.
    owner->subscribeTask(44, first);
    owner->subscribeTask(44, second);
    log.clear();
    TaskData task(44);
    owner->sendTask(&task);
    EXPECT_EQ(log, (Log{"first:44", "second:44"}));
}

TEST_F(GameObjectTest, RemovingAComponentLeavesItsNameAndSubscriptionsButByNameTakesBoth) {
    RecordingObject* owner = RecordingObject::create(&log, "owner");
    RecordingComponent* kept = RecordingComponent::create(&log, "kept", owner, 0, "kept");
    RecordingComponent* named = RecordingComponent::create(&log, "named", owner, 0, "named");
    owner->addComponent(kept);
    owner->addComponent(named);
    owner->subscribeTask(45, kept);

    // This takes the component off the list alone. The name still finds it and its subscription
    // still brings it task 45, so a caller who wants it silent has to remove the handler too.
    owner->removeComponent(kept);
    EXPECT_EQ(owner->getComponents(), std::vector<Component*>{named});
    EXPECT_EQ(owner->getComponentByName("kept"), kept);
    TaskData task(45);
    owner->sendTask(&task);
    EXPECT_EQ(log.back(), "kept:45");

    owner->removeComponentByName("");
    owner->removeComponentByName("unknown");
    owner->removeComponentByName("named");
    EXPECT_TRUE(owner->getComponents().empty());
    EXPECT_EQ(owner->getComponentByName("named"), nullptr);
}

TEST_F(GameObjectTest, AHandlerTearingTheObjectDownDoesNotCutTheWalkShort) {
    RecordingObject* owner = held("owner");
    for (int i = 0; i < 3; ++i) {
        const std::string name = "h" + std::to_string(i);
        RecordingComponent* component = RecordingComponent::create(&log, name, owner, i, name.c_str());
        owner->addComponent(component);
        owner->subscribeTask(46, component);
        if (i == 0) {
            // Removed from the battle: torn down, and the last outside reference goes.
            component->action = [owner](TaskData*) {
                // The walk has to hold the object and its handlers itself: after these two calls
                // no one else does, yet h1 and h2 still get the task, and the destruction entries
                // come after the walk.
                owner->cleanup();
                owner->release();
            };
        }
    }
    // Leaves the test's reference as the last from outside, so the release in the handler really
    // ends the object. The test must not release it again.
    kmtest::drainAutoreleasePool();
    TaskData task(46);
    owner->sendTask(&task);
    EXPECT_EQ(log, (Log{"h0:46", "h0 disable", "h0 cleanup", "h1 disable", "h1 cleanup", "h2 disable",
                        "h2 cleanup", "h1:46", "h2:46", "~h0", "~h1", "~h2", "~owner"}));
}

TEST_F(GameObjectTest, ChangesToTheHandlersDuringAWalkWaitForTheNextTask) {
    RecordingObject* owner = held("owner");
    std::vector<RecordingComponent*> parts;
    for (int i = 0; i < 3; ++i) {
        const std::string name = "p" + std::to_string(i);
        parts.push_back(RecordingComponent::create(&log, name, owner, i, name.c_str()));
        owner->addComponent(parts.back());
        owner->subscribeTask(47, parts.back());
    }
    // Has to come before the newcomer is created, which would otherwise lose the pool's reference
    // before it is subscribed. It also leaves the owner as the holder of the parts.
    kmtest::drainAutoreleasePool();
    RecordingComponent* newcomer = RecordingComponent::create(&log, "newcomer", owner, -1);
    // p0 drops p2 altogether (its last references go) and subscribes a newcomer; a nested task to the
    // same object runs in full first.
    parts[0]->action = [&](TaskData* task) {
        if (task->getId() != 47) {
            return;
        }
        // The walk still holds p2, so p2:47 is logged and ~p2 follows at its end.
        owner->removeTaskHandler(parts[2]);
        owner->removeComponent(parts[2]);
        owner->subscribeTask(47, newcomer);
        owner->subscribeTask(48, parts[1]);
        TaskData nested(48);
        owner->sendTask(&nested);
    };
    TaskData task(47);
    owner->sendTask(&task);
    EXPECT_EQ(log, (Log{"p0:47", "p1:48", "p1:47", "p2:47", "~p2"}));
    log.clear();
    // The action uses parts[2], which is destroyed by now, so it must not run again.
    parts[0]->action = nullptr;
    owner->sendTask(&task);
    EXPECT_EQ(log, (Log{"newcomer:47", "p0:47", "p1:47"}));
    owner->release();
}

TEST_F(GameObjectTest, CleanupTearsComponentsDownInOrderThenUnregistersAndLetsTheContextGo) {
    Context* parent = Context::create(nullptr);
    parent->retain();
    RecordingObject* owner = held("owner", parent);
    EXPECT_EQ(owner->getContext()->getParent(), parent);
    EXPECT_EQ(owner->getAnchorPoint().x, 0.5f);
    EXPECT_EQ(owner->getAnchorPoint().y, 0.5f);
    GameEventDispatcher::sharedInstance()->addReceiver(owner, 47, 0);
    GameEventDispatcher::sharedInstance()->addReceiver(owner, 48, 0);
    // late is added first but has the higher priority 9, so early with -9 is torn down first.
    for (const auto& [name, priority] : {std::pair<const char*, int32_t>{"late", 9}, {"early", -9}}) {
        RecordingComponent* component = RecordingComponent::create(&log, name, owner, priority, name);
        owner->addComponent(component);
        component->enable();
    }
    kmtest::drainAutoreleasePool();
    EXPECT_EQ(parent->getChildren().size(), 1u);
    log.clear();

    // One component is disabled and cleaned up before the next one's turn, and both are destroyed
    // after that. The object itself stays alive through the test's reference.
    owner->cleanup();
    // Disable keeps the subscriptions, which hold the components until the handler lists go.
    EXPECT_EQ(log,
              (Log{"early disable", "early cleanup", "late disable", "late cleanup", "~early", "~late"}));
    EXPECT_TRUE(owner->getComponents().empty());
    EXPECT_EQ(owner->getComponentByName("early"), nullptr);
    EXPECT_EQ(owner->getContext(), nullptr);
    EXPECT_TRUE(parent->getChildren().empty());
    log.clear();
    for (const int32_t id : {47, 48}) {
        Message message(id, 0, 0);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
    }
    EXPECT_TRUE(log.empty());

    // Destruction after a cleanup does not tear anything down a second time: ~owner is the one
    // entry.
    owner->release();
    EXPECT_EQ(log, Log{"~owner"});
    parent->release();
}

TEST_F(GameObjectTest, DestroyingAnObjectTearsItDownAndUnregistersIt) {
    RecordingObject* owner = held("owner");
    GameEventDispatcher::sharedInstance()->addReceiver(owner, 49, 0);
    owner->addComponent(RecordingComponent::create(&log, "part", owner, 0, "part"));
    kmtest::drainAutoreleasePool();
    // Without a cleanup beforehand the destruction does the teardown itself; the derived part
    // writes ~owner before the component is disabled.
    owner->release();
    EXPECT_EQ(log, (Log{"~owner", "part disable", "part cleanup", "~part"}));
    Message message(49, 0, 0);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(GameObjectTest, MapPositionAndLayerAreStoredAsGiven) {
    RecordingObject* object = RecordingObject::create(&log, "unit");
    EXPECT_EQ(object->getLayer(), 0);
    object->setLayer(8);
    object->setMapPosition(3, 4);
    EXPECT_EQ(object->getLayer(), 8);
    EXPECT_EQ(object->getColumn(), 3);
    EXPECT_EQ(object->getRow(), 4);
    object->setColumn(5);
    object->setRow(6);
    EXPECT_EQ(object->getColumn(), 5);
    EXPECT_EQ(object->getRow(), 6);
}

// A visual component with sprites of known sizes.
class TestVisual : public BaseVisualComponent {
public:
    gannet::GNSprite* getSprite() override { return mainSprite; }
    gannet::GNSprite* getHighlightSprite() override { return secondSprite; }
    float getRotation() const override { return angle; }

    // Plain pointers that hold no reference, so the visual must not use them once the sprites have
    // been destroyed.
    gannet::GNSprite* mainSprite = nullptr;
    gannet::GNSprite* secondSprite = nullptr;
    float angle = 0.0f;
};

class GameObjectDrawableTest : public kmtest::LayerDrawFixture {
protected:
    static gannet::GNSprite* sprite(float width, float height) {
        gannet::GNSprite* made = gannet::GNSprite::create();
        // The rectangle alone gives the sprite its size, so no image is needed.
        made->setTextureRect(gannet::GNRect(0, 0, width, height));
        return made;
    }
};

TEST_F(GameObjectDrawableTest, SettingTheDrawableTurnsAndCentresItsSpritesAndSizesTheObject) {
    for (const bool withSecond : {true, false}) {
        Log log;
        RecordingObject* object = RecordingObject::create(&log, "unit");
        // new brings one reference; after addComponent the object holds the visual, so the test
        // gives its own back with release().
        auto* visual = new TestVisual();
        visual->init(object, -1, "drawable", 0);
        visual->mainSprite = sprite(40, 20);
        visual->secondSprite = withSecond ? sprite(30, 10) : nullptr;
        visual->angle = 60.0f;
        object->addComponent(visual);
        visual->release();

        // Each sprite is placed at half its own size: 40 by 20 gives (20, 10), and 30 by 10 gives
        // (15, 5). The object takes its size from the main sprite alone.
        object->setDrawable(visual);
        EXPECT_EQ(object->getDrawable(), visual);
        EXPECT_FLOAT_EQ(visual->mainSprite->getRotation(), 60.0f);
        EXPECT_FLOAT_EQ(visual->mainSprite->getPosition().x, 20.0f);
        EXPECT_FLOAT_EQ(visual->mainSprite->getPosition().y, 10.0f);
        EXPECT_FLOAT_EQ(object->getContentSize().width, 40.0f);
        EXPECT_FLOAT_EQ(object->getContentSize().height, 20.0f);
        if (withSecond) {
            // The highlight sprite is turned 10 degrees less than the main one, 60 - 10 = 50, and
            // coloured red.
            EXPECT_FLOAT_EQ(visual->secondSprite->getRotation(), 50.0f);
            EXPECT_FLOAT_EQ(visual->secondSprite->getPosition().x, 15.0f);
            EXPECT_FLOAT_EQ(visual->secondSprite->getPosition().y, 5.0f);
            const gannet::gnColor3B& colour = visual->secondSprite->getColor();
            EXPECT_EQ(colour.r, 255);
            EXPECT_EQ(colour.g, 0);
            EXPECT_EQ(colour.b, 0);
        }
        object->setDrawable(nullptr);
        EXPECT_EQ(object->getDrawable(), nullptr);
        // The object writes to this round's log when it dies, so the pool must be drained before
        // that log goes out of scope.
        kmtest::drainAutoreleasePool();
    }
}

} // namespace
