/*
 * Pins down the action manager's contract: the order in which it steps targets and actions, the
 * references it holds, and what happens when actions are added or removed while it is stepping.
 * Most of the risk lies in that last part, so many tests hook a counting action's onStep, stop or
 * destructor to call back into the manager in the middle of an update. The results are read from a
 * log of step names, from step and stop counters and from retain counts. A target has one entry in
 * the manager, which retains the target while it has actions, and each action in it is retained as
 * well.
 */
#include "gannet/actions/GNActionManager.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/base/GNSet.h"
#include "gannet/base_nodes/GNNode.h"
#include "support/CountingAction.h"
#include "support/FrameStepper.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gannet;
using kmtest::CountingAction;

namespace {

// Uses a manager of its own, updated by hand, so that a test decides exactly when a frame happens.
// TearDown runs before the destructor releases that manager.
class GNActionManagerTest : public testing::Test {
protected:
    kmtest::FrameStepper stepper;
    GNActionManager* manager = new GNActionManager();

    ~GNActionManagerTest() override { manager->release(); }

    // A node that no one but the test and the manager holds.
    GNNode* makeNode() {
        // The list owns the reference from new, so a node without actions has a retain count of 1
        // until TearDown.
        nodes.push_back(new GNNode());
        return nodes.back();
    }
    void TearDown() override {
        for (GNNode* node : nodes) {
            // Takes the actions off first, so that the manager gives up its reference to the node
            // before the test drops the last one.
            manager->removeAllActionsFromTarget(node);
            node->release();
        }
    }
    std::vector<GNNode*> nodes;
};

// Writes "<name>" on every step.
CountingAction* namedAction(std::vector<std::string>* log, const std::string& name, int stepsUntilDone = 0) {
    // With the default of 0 the action does not finish by itself and keeps stepping until it is
    // removed.
    CountingAction* action = CountingAction::create(stepsUntilDone);
    // The name is copied because the parameter may refer to a temporary, but the log is held by
    // pointer and must outlive every step.
    action->onStep = [log, name] { log->push_back(name); };
    return action;
}

} // namespace

TEST_F(GNActionManagerTest, StepsTargetsInFirstUseOrderAndActionsInAddOrder) {
    std::vector<std::string> log;
    GNNode* first = makeNode();
    GNNode* second = makeNode();
    manager->addAction(namedAction(&log, "first.a"), first, false);
    manager->addAction(namedAction(&log, "second.a"), second, false);
    manager->addAction(namedAction(&log, "first.b"), first, false);
    manager->update(0.5f);
    // The second action for the first node joins that node's existing entry, so it runs before the
    // other target although it was added last.
    EXPECT_EQ(log, (std::vector<std::string>{"first.a", "first.b", "second.a"}));
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(first), 2u);
}

TEST_F(GNActionManagerTest, AddingStartsTheActionOnTheTargetAndRetainsBoth) {
    GNNode* node = makeNode();
    CountingAction* action = CountingAction::create();
    manager->addAction(action, node, false);
    EXPECT_EQ(action->getTarget(), node);
    EXPECT_EQ(action->getOriginalTarget(), node);
    EXPECT_EQ(node->retainCount(), 2u);
    // One reference belongs to the pool and one to the manager; the node's two belong to the test
    // and the manager.
    EXPECT_EQ(action->retainCount(), 2u);
    manager->removeAllActionsFromTarget(node);
    EXPECT_EQ(node->retainCount(), 1u);
    EXPECT_EQ(action->retainCount(), 1u);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
}

TEST_F(GNActionManagerTest, FinishedActionIsStoppedAndRemovedAndTheNextStillRuns) {
    std::vector<std::string> log;
    GNNode* node = makeNode();
    CountingAction* quick = namedAction(&log, "quick", 1);
    manager->addAction(quick, node, false);
    manager->addAction(namedAction(&log, "slow"), node, false);
    manager->update(0.1f);
    manager->update(0.1f);
    // In the first update the quick action finishes and is removed, yet the slow one behind it is
    // still stepped in that same frame. The second update steps only the slow one.
    EXPECT_EQ(log, (std::vector<std::string>{"quick", "slow", "slow"}));
    EXPECT_EQ(quick->stops, 1);
    EXPECT_EQ(quick->getTarget(), nullptr);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 1u);
}

TEST_F(GNActionManagerTest, LastFinishedActionReleasesTheTarget) {
    GNNode* node = makeNode();
    manager->addAction(CountingAction::create(1), node, false);
    manager->update(0.1f);
    // Nothing was removed by hand: the entry goes with its last action, and the manager's
    // reference to the node goes with it.
    EXPECT_EQ(node->retainCount(), 1u);
}

TEST_F(GNActionManagerTest, RemovalsDuringAStepTakeEffectSafely) {
    struct Case {
        const char* name;
        bool removeAll;
    };
    const Case cases[] = {{"action removes itself", false},
                          {"action removes every action of its target", true}};
    for (const Case& c : cases) {
        std::vector<std::string> log;
        GNNode* node = makeNode();
        CountingAction* self = namedAction(&log, "self");
        CountingAction* next = namedAction(&log, "next");
        manager->addAction(self, node, false);
        manager->addAction(next, node, false);
        // Keeps the action alive for the checks after the update. Before the step it has three
        // references: pool, manager and test.
        self->retain();
        self->onStep = [&, node] {
            log.push_back("self");
            if (c.removeAll) {
                manager->removeAllActionsFromTarget(node);
            } else {
                manager->removeAction(self);
            }
            // The pool, the test and the manager's salvage reference keep it alive inside its own step.
            EXPECT_EQ(self->retainCount(), 3u) << c.name;
        };
        manager->update(0.1f);
        // The salvage reference is dropped once the step is over, leaving the pool and the test.
        EXPECT_EQ(self->retainCount(), 2u) << c.name;
        // Removal does not call stop; the manager stops only actions that finish.
        EXPECT_EQ(self->stops, 0) << c.name;
        if (c.removeAll) {
            EXPECT_EQ(log, std::vector<std::string>{"self"}) << c.name;
            EXPECT_EQ(node->retainCount(), 1u) << c.name << ": the emptied target is let go after its step";
        } else {
            EXPECT_EQ(log, (std::vector<std::string>{"self", "next"})) << c.name;
            EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 1u) << c.name;
        }
        manager->removeAllActionsFromTarget(node);
        self->release();
    }
}

TEST_F(GNActionManagerTest, ActionAddedToItsEmptiedTargetDuringTheStepSurvives) {
    GNNode* node = makeNode();
    CountingAction* replacement = CountingAction::create();
    CountingAction* first = CountingAction::create();
    // Empties the entry that is being stepped and fills it again at once. The manager must decide
    // whether to drop the entry after the step, from its contents at that time, or the replacement
    // would be lost.
    first->onStep = [&] {
        manager->removeAllActionsFromTarget(node);
        manager->addAction(replacement, node, false);
    };
    manager->addAction(first, node, false);
    manager->update(0.1f);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 1u);
    manager->update(0.1f);
    // One step after two updates: the replacement joined during the first frame and was first
    // stepped in the second.
    EXPECT_EQ(replacement->steps, 1);
}

TEST_F(GNActionManagerTest, OtherTargetsRemovedDuringAStepAreSkipped) {
    std::vector<std::string> log;
    GNNode* first = makeNode();
    GNNode* second = makeNode();
    CountingAction* remover = namedAction(&log, "first");
    manager->addAction(remover, first, false);
    manager->addAction(namedAction(&log, "second"), second, false);
    remover->onStep = [&] {
        log.push_back("first");
        // The second target comes later in the same frame, so its entry has to be skipped and its
        // node let go by the end of the update.
        manager->removeAllActionsFromTarget(second);
    };
    manager->update(0.1f);
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    EXPECT_EQ(second->retainCount(), 1u);
    // The target can get actions again, in a new entry at the end of the order.
    manager->addAction(namedAction(&log, "second.again"), second, false);
    log.clear();
    // Swaps the hook so that the next frame no longer removes the second target's actions.
    remover->onStep = [&] { log.push_back("first"); };
    manager->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second.again"}));
}

TEST_F(GNActionManagerTest, PausedTargetsAreNotStepped) {
    GNNode* node = makeNode();
    CountingAction* action = CountingAction::create();
    manager->addAction(action, node, true);
    manager->update(0.1f);
    EXPECT_EQ(action->steps, 0);
    manager->resumeTarget(node);
    manager->update(0.1f);
    manager->pauseTarget(node);
    manager->update(0.1f);
    // Of the three updates only the middle one falls between resume and pause.
    EXPECT_EQ(action->steps, 1);
    // Pausing a node that has no actions must be accepted quietly.
    manager->pauseTarget(makeNode());
}

TEST_F(GNActionManagerTest, TagsFindAndRemoveTheFirstMatch) {
    GNNode* node = makeNode();
    CountingAction* a = CountingAction::create();
    CountingAction* b = CountingAction::create();
    a->setTag(3);
    b->setTag(3);
    manager->addAction(a, node, false);
    manager->addAction(b, node, false);
    EXPECT_EQ(manager->getActionByTag(3, node), a);
    EXPECT_EQ(manager->getActionByTag(4, node), nullptr);
    EXPECT_EQ(manager->getActionByTag(3, makeNode()), nullptr);
    manager->removeActionByTag(3, node);
    // Only the first match was removed, so the second action with the same tag is now the one
    // found.
    EXPECT_EQ(manager->getActionByTag(3, node), b);
    manager->removeActionByTag(9, node);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 1u);
}

TEST_F(GNActionManagerTest, BadArgumentsRaiseSilentAssertionsAndChangeNothing) {
    GNNode* node = makeNode();
    kmtest::LogCapture capture;
    manager->addAction(nullptr, node, false);
    manager->addAction(CountingAction::create(), nullptr, false);
    manager->getActionByTag(-1, node);
    manager->removeAllActionsFromTarget(nullptr);
    manager->removeAction(nullptr);
    // This action was never added, so there is nothing to remove.
    manager->removeAction(CountingAction::create());
    EXPECT_EQ(capture.take(), "") << "assertions with an empty message log nothing";
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
    EXPECT_EQ(node->retainCount(), 1u);
}

TEST_F(GNActionManagerTest, DirectorsManagerRunsBeforeEveryOtherUpdate) {
    // A node that records whether the action manager stepped before its own update.
    class Observer : public GNNode {
    public:
        void update(float) override { actionStepsSeen = action ? action->steps : -1; }
        CountingAction* action = nullptr;
        // The start value -2 means update never ran, -1 that it ran without an action; otherwise
        // it is the number of steps the action had taken by then.
        int actionStepsSeen = -2;
    };
    auto* observer = new Observer();
    nodes.push_back(observer);
    observer->onEnter();
    // A very early priority: seeing one step even here shows that the manager's own update comes
    // first.
    observer->scheduleUpdateWithPriority(-1000);
    observer->action = CountingAction::create();
    observer->runAction(observer->action);
    GNDirector::sharedDirector()->getScheduler()->update(0.1f);
    EXPECT_EQ(observer->actionStepsSeen, 1);
    // The action was run through the node and so sits in the director's manager, which TearDown
    // does not touch; cleanup takes it off there.
    observer->cleanup();
}

TEST_F(GNActionManagerTest, AddingAnActionTheTargetHoldsIsRefused) {
    GNNode* node = makeNode();
    std::vector<std::string> log;
    CountingAction* action = namedAction(&log, "a");
    manager->addAction(action, node, false);
    manager->addAction(action, node, false);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 1u);
    // A second add that was accepted would raise this count to 3 and step the action twice a
    // frame.
    EXPECT_EQ(action->retainCount(), 2u) << "the pool and one reference of the manager";
    manager->update(0.1f);
    EXPECT_EQ(log, std::vector<std::string>{"a"}) << "stepped once per frame";
    manager->removeAction(action);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
}

TEST_F(GNActionManagerTest, RemovingNeighboursDuringAStepKeepsTheLoopOnTheRightAction) {
    struct Case {
        const char* name;
        int removedIndex; // of the actions a, b, c, d; b removes it during its step
        std::vector<std::string> firstFrame;
    };
    // While b runs at index 1, removing c moves d to index 2, where the loop goes next. Removing a
    // moves b to 0 and c to 1, so the loop position has to move back by one or c would be skipped.
    const Case cases[] = {
        {"the action after it is not stepped, the one after that is", 2, {"a", "b", "d"}},
        {"removing an earlier action still steps the following one once", 0, {"a", "b", "c", "d"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        GNNode* node = makeNode();
        std::vector<CountingAction*> actions;
        for (const char* name : {"a", "b", "c", "d"}) {
            actions.push_back(namedAction(&log, name));
            manager->addAction(actions.back(), node, false);
        }
        actions[1]->onStep = [&, c] {
            log.push_back("b");
            manager->removeAction(actions[static_cast<size_t>(c.removedIndex)]);
        };
        manager->update(0.1f);
        // In the second row a still appears because it was stepped before b removed it.
        EXPECT_EQ(log, c.firstFrame) << c.name;
        EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 3u) << c.name;
        manager->removeAllActionsFromTarget(node);
    }
}

TEST_F(GNActionManagerTest, ActionsAddedDuringAFrameStepWhenTheirTargetsTurnComes) {
    std::vector<std::string> log;
    GNNode* first = makeNode();
    GNNode* second = makeNode();
    GNNode* third = makeNode();
    CountingAction* adder = namedAction(&log, "first");
    CountingAction* lateAdder = namedAction(&log, "second");
    manager->addAction(adder, first, false);
    manager->addAction(lateAdder, second, false);
    // Set by the second target's action, which runs after the first one's, so both hooks add their
    // actions in the first frame and not again.
    bool added = false;
    adder->onStep = [&] {
        log.push_back("first");
        if (!added) {
            manager->addAction(namedAction(&log, "new target"), third, false);
            manager->addAction(namedAction(&log, "same target"), first, false);
        }
    };
    lateAdder->onStep = [&] {
        log.push_back("second");
        if (!added) {
            manager->addAction(namedAction(&log, "visited target"), first, false);
        }
        added = true;
    };
    manager->update(0.1f);
    // The new target's entry goes to the end and is reached this frame, and the action added to
    // the target being stepped runs within its turn. The first target's turn is over when "visited
    // target" is added, so that one waits for the next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "same target", "second", "new target"}));
    log.clear();
    manager->update(0.1f);
    EXPECT_EQ(log,
              (std::vector<std::string>{"first", "same target", "visited target", "second", "new target"}));
}

TEST_F(GNActionManagerTest, PausingAllAndResumingRestoresExactlyTheRunningTargets) {
    GNNode* running = makeNode();
    GNNode* pausedBefore = makeNode();
    CountingAction* runningAction = CountingAction::create();
    CountingAction* pausedAction = CountingAction::create();
    manager->addAction(runningAction, running, false);
    manager->addAction(pausedAction, pausedBefore, true);

    GNSet* paused = manager->pauseAllRunningActions();
    // The set holds just the targets this call paused. The one paused earlier is left out, which
    // is why resuming the set does not wake it.
    EXPECT_EQ(paused->count(), 1u);
    EXPECT_TRUE(paused->containsObject(running));
    manager->update(0.1f);
    EXPECT_EQ(runningAction->steps, 0);

    manager->resumeTargets(paused);
    manager->update(0.1f);
    EXPECT_EQ(runningAction->steps, 1);
    EXPECT_EQ(pausedAction->steps, 0) << "a target paused before stays paused";
}

TEST_F(GNActionManagerTest, RemoveAllActionsEmptiesEveryTarget) {
    GNNode* first = makeNode();
    GNNode* second = makeNode();
    manager->addAction(CountingAction::create(), first, false);
    // Added paused, to show that removal does not depend on a target running.
    manager->addAction(CountingAction::create(), second, true);
    manager->removeAllActions();
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(first), 0u);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(second), 0u);
    EXPECT_EQ(first->retainCount(), 1u);
    EXPECT_EQ(second->retainCount(), 1u);
}

TEST_F(GNActionManagerTest, RemoveByTagOnlyRemovesActionsStartedOnThatTarget) {
    GNNode* node = makeNode();
    GNNode* other = makeNode();
    CountingAction* startedElsewhere = CountingAction::create();
    startedElsewhere->setTag(5);
    manager->addAction(startedElsewhere, node, false);
    // Restarted on another node, it no longer counts as the node's own.
    startedElsewhere->startWithTarget(other);
    manager->removeActionByTag(5, node);
    // The tag matches but the original target does not, so the action stays. Starting it on its
    // own node again makes the same call succeed.
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 1u);
    startedElsewhere->startWithTarget(node);
    manager->removeActionByTag(5, node);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
}

TEST_F(GNActionManagerTest, FinishedActionWhoseStopRemovesItIsReleasedOnce) {
    // Stops by removing itself from the manager, as a call action that stops its node's actions would.
    class SelfRemovingOnStop : public CountingAction {
    public:
        SelfRemovingOnStop(GNActionManager* manager) : CountingAction(1), mManager(manager) {}
        void stop() override {
            // Runs while the manager is already finishing this action, so the manager must not
            // remove and release it a second time afterwards.
            mManager->removeAction(this);
            CountingAction::stop();
        }

    private:
        GNActionManager* mManager;
    };
    GNNode* node = makeNode();
    // Made with new and so not in the pool: the count goes from 1 to 2 when added and must come
    // back to 1. A second release would free it under the test.
    auto* action = new SelfRemovingOnStop(manager);
    manager->addAction(action, node, false);
    manager->update(0.1f);
    EXPECT_EQ(action->stops, 1);
    EXPECT_EQ(action->retainCount(), 1u) << "only the test's reference is left";
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
    action->release();
}

TEST_F(GNActionManagerTest, AnActionWhoseReleaseStopsItsTargetAgainEndsTheTargetOnce) {
    // Going with its last reference, the action stops its target's actions once more, as a node freed by
    // a call action's release may do in its clean-up.
    class StopsTargetWhenFreed : public CountingAction {
    public:
        StopsTargetWhenFreed(GNActionManager* manager, GNNode* node) : mManager(manager), mNode(node) {}
        // Calls back into the manager while the outer removal of the same target's actions is
        // still in progress.
        ~StopsTargetWhenFreed() override { mManager->removeAllActionsFromTarget(mNode); }

    private:
        GNActionManager* mManager;
        GNNode* mNode;
    };
    GNNode* node = makeNode();
    // A spare reference, so that one release too many would show up as a wrong count instead of
    // freeing the node.
    node->retain();
    auto* action = new StopsTargetWhenFreed(manager, node);
    manager->addAction(action, node, false);
    // Leaves the manager with the last reference, so the removal below is what destroys the
    // action.
    action->release();
    const unsigned held = node->retainCount();
    manager->removeAllActionsFromTarget(node);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
    // The test, the spare and the manager make 3 before the removal, and 2 must remain after it.
    EXPECT_EQ(node->retainCount(), held - 1) << "the manager's one reference went, once";
    // Another frame checks that the manager can still walk its targets after the nested removal.
    manager->update(0.1f);
    node->release();
}
