/*
 * Attaches components to nodes and follows them through adding, lookup, removal, updates and the
 * node's destruction. LoggingComponent appends its events to a list owned by the fixture, so a
 * test can check both what happened and in which order. A node finds its components by name,
 * becomes their owner when they are added, and gives up ownership and its reference when they are
 * removed. Updates travel from the shared director's scheduler through the owning node, and a
 * scheduled node is referenced by that scheduler until it is unscheduled.
 */
#include "gannet/base_nodes/GNComponent.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/base_nodes/GNComponentContainer.h"
#include "gannet/base_nodes/GNNode.h"
#include "support/FrameStepper.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gannet;

namespace {

// Writes "<name>:enter", "<name>:exit" and "<name>:update" into a shared log.
class LoggingComponent : public GNComponent {
public:
    // Returns an autoreleased component, so a test that needs it beyond the container's hold must
    // retain it. The log has to be set before the component is added, because adding calls
    // onEnter(), which writes through the pointer.
    static LoggingComponent* create(std::vector<std::string>* log, const char* name) {
        auto* component = new LoggingComponent();
        component->mLog = log;
        component->setName(name);
        component->autorelease();
        return component;
    }
    void onEnter() override { mLog->push_back(mName + ":enter"); }
    void onExit() override { mLog->push_back(mName + ":exit"); }
    void update(float /*dt*/) override { mLog->push_back(mName + ":update"); }

private:
    std::vector<std::string>* mLog = nullptr;
};

class GNComponentTest : public testing::Test {
protected:
    // Declared before the stepper and so destroyed after it, which leaves the list available while
    // the stepper is torn down.
    std::vector<std::string> log;
    kmtest::FrameStepper stepper;

    GNScheduler* scheduler() { return GNDirector::sharedDirector()->getScheduler(); }
};

} // namespace

TEST_F(GNComponentTest, ADuplicateNameIsRefusedAndTheSecondComponentStaysDetached) {
    GNNode* node = GNNode::create();
    LoggingComponent* first = LoggingComponent::create(&log, "a");
    LoggingComponent* second = LoggingComponent::create(&log, "a");
    EXPECT_TRUE(node->addComponent(first));
    kmtest::LogCapture capture;
    EXPECT_FALSE(node->addComponent(second));
    EXPECT_EQ(capture.take(),
              "Gannet: Error: Assert failed: Component already added. It can't be added again\n");
    EXPECT_EQ(second->getOwner(), nullptr);
    EXPECT_EQ(first->getOwner(), node);
    EXPECT_EQ(node->getComponent("a"), first);
    // A single entry: the refused component was never entered.
    EXPECT_EQ(log, std::vector<std::string>{"a:enter"});
}

TEST_F(GNComponentTest, RemovalByNameNeedsTheExactName) {
    GNNode* node = GNNode::create();
    LoggingComponent* component = LoggingComponent::create(&log, "ab");
    // Keeps the component readable after the container has let go of it.
    component->retain();
    node->addComponent(component);
    // "a" is a prefix of the stored name and "abc" extends it; neither may match.
    EXPECT_FALSE(node->removeComponent("a"));
    EXPECT_FALSE(node->removeComponent("abc"));
    EXPECT_EQ(node->getComponent("ab"), component);

    EXPECT_TRUE(node->removeComponent("ab"));
    EXPECT_EQ(node->getComponent("ab"), nullptr);
    EXPECT_EQ(component->getOwner(), nullptr);
    // The two left are the creation reference, still waiting in the pool, and the retain() above.
    EXPECT_EQ(component->retainCount(), 2u) << "the container let its reference go";
    EXPECT_EQ(log, (std::vector<std::string>{"ab:enter", "ab:exit"}));
    component->release();
}

TEST_F(GNComponentTest, RemovingAnotherNodesComponentReportsTrueAndChangesNothing) {
    GNNode* node = GNNode::create();
    GNNode* other = GNNode::create();
    LoggingComponent* mine = LoggingComponent::create(&log, "mine");
    LoggingComponent* theirs = LoggingComponent::create(&log, "theirs");
    EXPECT_FALSE(node->removeComponent(theirs)) << "no dictionary yet";
    node->addComponent(mine);
    other->addComponent(theirs);
    log.clear();
    // The same call returned false while the node had never held a component and returns true now,
    // so the result does not tell whether anything was removed. The owner and the empty log do.
    EXPECT_TRUE(node->removeComponent(theirs));
    EXPECT_EQ(theirs->getOwner(), other);
    EXPECT_EQ(node->getComponent("mine"), mine);
    EXPECT_TRUE(log.empty());

    EXPECT_TRUE(node->removeComponent(mine));
    EXPECT_EQ(log, std::vector<std::string>{"mine:exit"});
}

TEST_F(GNComponentTest, RemoveAllUnschedulesTheOwnerOnlyOnceTheContainerWasUsed) {
    GNNode* untouched = GNNode::create();
    // The node has not entered, so its registration starts paused. That makes isTargetPaused() a
    // way to see that the registration still exists.
    untouched->scheduleUpdate();
    untouched->removeAllComponents();
    EXPECT_TRUE(scheduler()->isTargetPaused(untouched)) << "the update registration is still there";

    GNNode* used = GNNode::create();
    used->addComponent(LoggingComponent::create(&log, "x"));
    used->addComponent(LoggingComponent::create(&log, "y"));
    used->removeComponent("x");
    // The container is empty again but has been used, and that is what makes removeAllComponents()
    // unschedule the node below.
    used->removeComponent("y");
    used->onEnter();
    used->scheduleUpdate();
    log.clear();
    used->removeAllComponents();
    scheduler()->update(0.1f);
    EXPECT_FALSE(scheduler()->isTargetPaused(used));
    // Only the creation reference is left; a node that was still registered would show the
    // scheduler's as well.
    EXPECT_EQ(used->retainCount(), 1u) << "the scheduler let the node go";
    // This node is still registered, so it has to be unscheduled before the test ends.
    untouched->cleanup();
}

TEST_F(GNComponentTest, ComponentsUpdateInAddOrderOnlyWhileTheOwnerUpdates) {
    GNNode* node = GNNode::create();
    node->onEnter();
    // Created before the other component but added after it, so the expected order can only come
    // from adding.
    LoggingComponent* later = LoggingComponent::create(&log, "second");
    node->addComponent(LoggingComponent::create(&log, "first"));
    node->addComponent(later);
    later->setEnabled(false);
    log.clear();

    scheduler()->update(0.1f);
    EXPECT_TRUE(log.empty()) << "the owner's update is not scheduled";

    node->scheduleUpdate();
    scheduler()->update(0.1f);
    // The disabled component is updated too: the enabled flag does not filter these calls.
    EXPECT_EQ(log, (std::vector<std::string>{"first:update", "second:update"}));
    node->cleanup();
}

TEST_F(GNComponentTest, DestroyingTheNodeDetachesEveryComponent) {
    // Made with new and not put in a pool, so release() destroys it at once and the exit is logged
    // before the next check.
    auto* node = new GNNode();
    LoggingComponent* component = LoggingComponent::create(&log, "c");
    node->addComponent(component);
    component->retain();
    node->release();
    EXPECT_EQ(log, (std::vector<std::string>{"c:enter", "c:exit"}));
    EXPECT_EQ(component->getOwner(), nullptr);
    component->release();
}

TEST_F(GNComponentTest, NullArgumentsAreReportedAndRefused) {
    GNNode* node = GNNode::create();
    kmtest::LogCapture capture;
    EXPECT_FALSE(node->addComponent(nullptr));
    EXPECT_EQ(node->getComponent(nullptr), nullptr);
    // removeComponent() also accepts a component pointer, so a bare nullptr would be ambiguous;
    // the cast selects removal by name.
    EXPECT_FALSE(node->removeComponent(static_cast<const char*>(nullptr)));
    const std::string line = "Gannet: Error: Assert failed: Argument must be non-nil\n";
    EXPECT_EQ(capture.take(), line + line + line);
}

TEST_F(GNComponentTest, NewComponentIsEnabledUnnamedAndUnowned) {
    GNComponent* component = GNComponent::create();
    EXPECT_TRUE(component->isEnabled());
    EXPECT_STREQ(component->getName(), "");
    EXPECT_EQ(component->getOwner(), nullptr);
    EXPECT_TRUE(component->init());
    EXPECT_TRUE(component->serialize(nullptr));
    // A null name is stored as empty text, so getName() still returns a readable string.
    component->setName(nullptr);
    EXPECT_STREQ(component->getName(), "");
}
