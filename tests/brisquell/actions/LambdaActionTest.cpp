/*
 * Runs function-calling actions and a value tween on a live node, and checks when their functions
 * are called and that finished actions are let go. The fixture gives each test one entered node. A
 * test starts an action with runAction, advances frames through the stepper, and then looks at
 * call counts, recorded values and reference counts.
 */
#include "brisquell/actions/LambdaAction.h"

#include "brisquell/actions/ChangeValueAction.h"
#include "brisquell/actions/LambdaDelayedAction.h"
#include "gannet/actions/GNActionManager.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNPtr.h"
#include "gannet/base_nodes/GNNode.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>
#include <vector>

using brisquell::LambdaAction;
using brisquell::LambdaDelayedAction;
using gannet::GNNode;

namespace {

class LambdaActionTest : public testing::Test {
protected:
    LambdaActionTest() {
        node = GNNode::create();
        // Held for the whole test; the destructor's release balances this retain.
        node->retain();
        node->onEnter();
    }
    ~LambdaActionTest() override {
        // Actions are stopped while the node is still entered and retained.
        node->stopAllActions();
        node->onExit();
        node->release();
    }

    kmtest::FrameStepper stepper;
    GNNode* node = nullptr;
};

} // namespace

TEST_F(LambdaActionTest, EachKindCallsItsFunctionOnceAloneOrInASequence) {
    const struct {
        const char* what;
        bool delayed;
        bool inSequence;
        // Calls counted before any frame has passed. It is 1 only for the plain lambda run alone,
        // which calls its function inside runAction; the delayed kind waits for a later frame.
        int callsAfterRunAction;
    } cases[] = {
        {"lambda alone", false, false, 1},
        {"delayed alone", true, false, 0},
        {"lambda in a sequence", false, true, 0},
        {"delayed in a sequence", true, true, 0},
    };
    for (const auto& entry : cases) {
        int calls = 0;
        const std::function<void()> count = [&calls] { ++calls; };
        gannet::GNFiniteTimeAction* action =
            entry.delayed ? static_cast<gannet::GNFiniteTimeAction*>(LambdaDelayedAction::create(count))
                          : LambdaAction::create(count);
        if (entry.inSequence) {
            // The leading delay keeps even the plain lambda from being called inside runAction,
            // and ten steps are enough to get past it.
            action = gannet::GNSequence::createWithTwoActions(gannet::GNDelayTime::create(0.05f), action);
        }
        node->runAction(action);
        EXPECT_EQ(calls, entry.callsAfterRunAction) << entry.what;
        stepper.step(10);
        EXPECT_EQ(calls, 1) << entry.what;
        EXPECT_EQ(node->numberOfRunningActions(), 0u) << entry.what;
    }
}

TEST_F(LambdaActionTest, EmptyFunctionsRunNothingAndCopiesCallNothing) {
    node->runAction(LambdaAction::create(nullptr));
    node->runAction(LambdaDelayedAction::create(nullptr));
    stepper.step(2);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);

    int calls = 0;
    LambdaAction* original = LambdaAction::create([&calls] { ++calls; });
    gannet::GNObject* copy = original->copy();
    // The copy is a plain GNActionInstant, so it carries no function and running it leaves calls
    // at 0.
    EXPECT_EQ(typeid(*copy), typeid(gannet::GNActionInstant));
    node->runAction(static_cast<gannet::GNAction*>(copy));
    // Gives up the caller's reference from copy() once the action has been handed to the node.
    copy->release();
    stepper.step(2);
    EXPECT_EQ(calls, 0);
}

TEST_F(LambdaActionTest, ChangeValueActionMovesLinearlyAndKeepsWhatItBinds) {
    std::vector<float> values;
    const gannet::GNRetained<GNNode> held(GNNode::create());
    // Baseline taken before the tween binds its own pointer. It still includes the reference that
    // create() left to the autorelease pool, which is why the last check expects one fewer and not
    // the same count.
    const uint32_t references = held->retainCount();
    auto* tween = brisquell::ChangeValueAction<float>::create(
        [&values, keep = gannet::GNPtr<GNNode>(held)](float value) { values.push_back(value); }, 2.0f, 4.0f,
        1.0f);
    ASSERT_NE(tween, nullptr);
    EXPECT_EQ(held->retainCount(), references + 1);
    node->runAction(tween);
    stepper.step(70);
    ASSERT_FALSE(values.empty());
    EXPECT_FLOAT_EQ(values.front(), 2.0f);
    // Halfway from 2 to 4 a linear run is at 3; the tolerance allows for a middle sample that does
    // not fall exactly on half the time.
    EXPECT_NEAR(values[values.size() / 2], 3.0f, 0.2f);
    EXPECT_FLOAT_EQ(values.back(), 4.0f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    stepper.step(1);
    EXPECT_EQ(held->retainCount(), references - 1);
}
