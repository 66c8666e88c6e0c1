/*
 * Exercises actions that do their whole work in one step: changing visibility, placing a node and
 * taking it from its parent. Some cases drive an action by hand through startWithTarget, step and
 * stop; others give it to the director's action manager and call update, which also shows when the
 * manager drops it. The fixture's node serves the visibility and placing cases, while the removal
 * cases build their own parent and child. Ownership matters throughout: objects from create() are
 * held by the pool, and those from new or copy() must be released by the test.
 */
#include "gannet/actions/GNActionManager.h"
#include "gannet/actions/GNHide.h"
#include "gannet/actions/GNPlace.h"
#include "gannet/actions/GNRemoveSelf.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNShow.h"
#include "gannet/actions/GNToggleVisibility.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base_nodes/GNNode.h"
#include "support/CountingAction.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

using namespace gannet;

namespace {

class GNActionInstantTest : public testing::Test {
protected:
    ~GNActionInstantTest() override { node->release(); }
    // Runs before the destructor, so the node is still alive while its actions are taken off and
    // the pool is emptied.
    void TearDown() override {
        stepper.director()->getActionManager()->removeAllActionsFromTarget(node);
        GNPoolManager::purgePoolManager();
    }

    // Runs the action on the node as the manager would run an action on its own.
    void runOnce(GNFiniteTimeAction* action) {
        action->startWithTarget(node);
        action->step(0.016f);
        EXPECT_TRUE(action->isDone());
        action->stop();
    }

    kmtest::FrameStepper stepper;
    GNNode* node = new GNNode();
};

} // namespace

TEST_F(GNActionInstantTest, VisibilityActionsAndTheirReverses) {
    struct Case {
        const char* name;
        // A lambda without captures converts to this plain function pointer only if its return
        // type is the same, hence the casts to the base type in the table.
        GNFiniteTimeAction* (*make)();
        bool visibleBefore;
        bool visibleAfter;
        bool visibleAfterReverse;
    };
    const Case cases[] = {
        {"show", [] { return static_cast<GNFiniteTimeAction*>(GNShow::create()); }, false, true, false},
        {"hide", [] { return static_cast<GNFiniteTimeAction*>(GNHide::create()); }, true, false, true},
        {"toggle from visible", [] { return static_cast<GNFiniteTimeAction*>(GNToggleVisibility::create()); },
         true, false, true},
        {"toggle from hidden", [] { return static_cast<GNFiniteTimeAction*>(GNToggleVisibility::create()); },
         false, true, false},
    };
    for (const Case& c : cases) {
        node->setVisible(c.visibleBefore);
        GNFiniteTimeAction* action = c.make();
        runOnce(action);
        EXPECT_EQ(node->isVisible(), c.visibleAfter) << c.name;
        // The reverse starts from the state the forward action left, so toggling from visible goes
        // true, false, true.
        runOnce(action->reverse());
        EXPECT_EQ(node->isVisible(), c.visibleAfterReverse) << c.name;
    }
}

TEST_F(GNActionInstantTest, ToggleTwiceInASequenceRestoresTheVisibility) {
    node->setVisible(false);
    GNSequence* sequence =
        GNSequence::create(GNToggleVisibility::create(), GNToggleVisibility::create(), nullptr);
    sequence->startWithTarget(node);
    // One step must run both toggles: hidden turns visible, then hidden again.
    sequence->step(0.016f);
    EXPECT_FALSE(node->isVisible());
}

TEST_F(GNActionInstantTest, RunAloneItActsOnTheFirstFrameAndIsRemovedInIt) {
    GNActionManager* manager = stepper.director()->getActionManager();
    manager->addAction(GNPlace::create(GNPoint(3.0f, 4.0f)), node, false);
    EXPECT_FLOAT_EQ(node->getPosition().x, 0.0f) << "an instant action works in update, not at start";
    manager->update(0.016f);
    // A single update both places the node and drops the finished action, so no second frame is
    // needed.
    EXPECT_TRUE(node->getPosition().equals(GNPoint(3.0f, 4.0f)));
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
}

TEST_F(GNActionInstantTest, PlaceReversePlacesAtTheSamePositionAndCopiesCarryIt) {
    GNPlace* place = GNPlace::create(GNPoint(7.0f, 8.0f));
    place->setTag(4);
    runOnce(place->reverse());
    EXPECT_TRUE(node->getPosition().equals(GNPoint(7.0f, 8.0f)));
    // Moves the node away again, or the copy's check would pass on the position left by the
    // reverse.
    node->setPosition(GNPoint(0.0f, 0.0f));
    auto* copy = static_cast<GNPlace*>(place->copy());
    EXPECT_EQ(copy->getTag(), 4);
    EXPECT_EQ(copy->getDuration(), 0.0f);
    runOnce(copy);
    EXPECT_TRUE(node->getPosition().equals(GNPoint(7.0f, 8.0f)));
    copy->release();
}

TEST_F(GNActionInstantTest, RemoveSelfTakesTheNodeFromItsParentWithOrWithoutCleanup) {
    struct Case {
        bool cleanup;
        unsigned int actionsLeft;
    };
    const Case cases[] = {{true, 0u}, {false, 1u}};
    GNActionManager* manager = stepper.director()->getActionManager();
    for (const Case& c : cases) {
        auto* parent = new GNNode();
        // The test keeps its own reference to the child, so the child outlives its removal and can
        // be inspected and added again.
        auto* child = new GNNode();
        parent->addChild(child);
        // The manager is not updated in this test, so this action can disappear only through the
        // clean-up done by the removal.
        manager->addAction(kmtest::CountingAction::create(), child, false);
        GNRemoveSelf* removeSelf = GNRemoveSelf::create(c.cleanup);
        removeSelf->startWithTarget(child);
        removeSelf->step(0.016f);
        EXPECT_EQ(child->getParent(), nullptr) << c.cleanup;
        EXPECT_EQ(parent->getChildrenCount(), 0u) << c.cleanup;
        EXPECT_EQ(manager->numberOfRunningActionsInTarget(child), c.actionsLeft) << "cleanup " << c.cleanup;

        // Its reverse removes the same way: it is a copy.
        parent->addChild(child);
        auto* reversed = static_cast<GNFiniteTimeAction*>(removeSelf->reverse());
        reversed->startWithTarget(child);
        reversed->step(0.016f);
        EXPECT_EQ(parent->getChildrenCount(), 0u);
        // Without cleanup the counting action is still registered and the manager still retains
        // the child, so it has to go before the releases.
        manager->removeAllActionsFromTarget(child);
        child->release();
        parent->release();
    }
}

TEST_F(GNActionInstantTest, RemoveSelfRunByTheManagerSurvivesItsOwnCleanup) {
    GNActionManager* manager = stepper.director()->getActionManager();
    auto* parent = new GNNode();
    auto* child = new GNNode();
    parent->addChild(child);
    child->release(); // the parent holds it
    GNRemoveSelf* removeSelf = GNRemoveSelf::create(true);
    // Keeps the action readable after the manager drops it. A count of 2 at the end means the
    // manager kept no reference and released none twice, although the action was removed within
    // its own step.
    removeSelf->retain();
    manager->addAction(removeSelf, child, false);
    manager->update(0.016f); // cleans the child up (stopping this very action) and lets the child go
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(removeSelf->retainCount(), 2u) << "the pool and the test";
    removeSelf->release();
    parent->release();
}
