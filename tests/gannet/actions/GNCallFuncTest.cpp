/*
 * Checks the actions that call back into game code, either through a member function of a target
 * object or through a script handler id. A receiver object and a recording script engine write
 * down what was called and with which arguments, and the fixture's run() starts an action on the
 * node and steps it once. Besides the calls themselves, the tests pin down who holds which
 * reference or handler id, and what happens when a callback stops the very sequence that is
 * running it. The engine must stay installed until the actions with handlers are destroyed,
 * because they hand their ids back to it.
 */
#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNActionManager.h"
#include "gannet/actions/GNCallFuncN.h"
#include "gannet/actions/GNCallFuncND.h"
#include "gannet/actions/GNCallFuncO.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base_nodes/GNNode.h"
#include "support/FrameStepper.h"
#include "support/ProbeNode.h"
#include "support/RecordingAction.h"
#include "support/InstalledScriptEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

using namespace gannet;

namespace {

// A game object whose member functions the call actions call.
class Receiver : public GNObject {
public:
    void plain() { calls.push_back("plain"); }
    void withNode(GNNode* node) {
        calls.push_back("node");
        nodes.push_back(node);
    }
    void withNodeAndData(GNNode* node, void* data) {
        calls.push_back("node+data");
        nodes.push_back(node);
        datas.push_back(data);
    }
    void withObject(GNObject* object) {
        calls.push_back("object");
        objects.push_back(object);
    }

    std::vector<std::string> calls;
    std::vector<GNNode*> nodes;
    std::vector<void*> datas;
    std::vector<GNObject*> objects;
};

// Records the call actions' use of the script engine; copied handler ids count up from 100.
class CallActionScriptEngine : public kmtest::RecordingScriptEngine {
public:
    struct Run {
        int handler;
        GNNode* node;
    };

    // Gives each copied handler a new id, so a test can tell the id of a copy from the id of its
    // original.
    int reallocateScriptHandler(int handler) override {
        copiedHandlers.push_back(handler);
        return nextHandler++;
    }
    int executeCallFuncActionEvent(GNCallFunc* action, GNObject* target) override {
        // The target may be null, as it is for the form without a node; the cast keeps it null.
        runs.push_back({action->getScriptHandler(), static_cast<GNNode*>(target)});
        // Writes into the same list as the member functions, so that the order of a member call
        // and a script call can be compared.
        if (receiver) {
            receiver->calls.push_back("script");
        }
        return 0;
    }

    std::vector<int> copiedHandlers;
    std::vector<Run> runs;
    // A borrowed pointer with no retain, set by the fixture, which owns the receiver.
    Receiver* receiver = nullptr;
    int nextHandler = 100;
};

class GNCallFuncTest : public testing::Test {
protected:
    ~GNCallFuncTest() override {
        receiver->release();
        node->release();
    }
    // The order matters: the manager lets go of its actions, the purge destroys the pooled ones,
    // and those give their handler ids back to the engine, which is therefore removed last.
    void TearDown() override {
        stepper.director()->getActionManager()->removeAllActionsFromTarget(node);
        GNPoolManager::purgePoolManager();
        getScriptEngineManager()->removeScriptEngine();
    }

    // The returned pointer is for use until removeScriptEngine is called, which TearDown does at
    // the latest.
    CallActionScriptEngine* installEngine() {
        auto* engine = kmtest::installScriptEngine<CallActionScriptEngine>();
        engine->receiver = receiver;
        return engine;
    }

    // One step is enough because a call action makes its call as soon as it is stepped; the length
    // of the frame plays no part.
    void run(GNFiniteTimeAction* action) {
        action->startWithTarget(node);
        action->step(0.016f);
    }

    kmtest::FrameStepper stepper;
    GNNode* node = new GNNode();
    Receiver* receiver = new Receiver();
};

} // namespace

TEST_F(GNCallFuncTest, EachFormCallsItsCallbackWithItsArguments) {
    // Only the address matters here: the callback gets the pointer passed through unchanged, and
    // the value is never read.
    int data = 0;
    GNObject* object = new GNObject();
    run(GNCallFunc::create(receiver, gnCallFuncSelector(&Receiver::plain)));
    run(GNCallFuncN::create(receiver, gnCallFuncNSelector(&Receiver::withNode)));
    run(GNCallFuncND::create(receiver, gnCallFuncNDSelector(&Receiver::withNodeAndData), &data));
    run(GNCallFuncO::create(receiver, gnCallFuncOSelector(&Receiver::withObject), object));
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"plain", "node", "node+data", "object"}));
    EXPECT_EQ(receiver->nodes, (std::vector<GNNode*>{node, node}));
    EXPECT_EQ(receiver->datas, std::vector<void*>{&data});
    EXPECT_EQ(receiver->objects, std::vector<GNObject*>{object});
    object->release();
}

TEST_F(GNCallFuncTest, SelectorTargetAndObjectStayRetainedUntilTheActionIsDestroyed) {
    GNObject* object = new GNObject();
    // Made with new rather than create(), so no pool holds it and the release below destroys it at
    // once. Each count is then one for the test side and one for the action.
    auto* action = new GNCallFuncO();
    action->initWithTarget(receiver, gnCallFuncOSelector(&Receiver::withObject), object);
    EXPECT_EQ(receiver->retainCount(), 2u);
    EXPECT_EQ(object->retainCount(), 2u);
    run(action);
    action->stop();
    EXPECT_EQ(object->retainCount(), 2u) << "still held after it ran";
    action->release();
    EXPECT_EQ(receiver->retainCount(), 1u);
    EXPECT_EQ(object->retainCount(), 1u);
    object->release();
}

// The engine is installed so that a handler run by mistake would be recorded. An id of 0 means
// that the action has no handler.
TEST_F(GNCallFuncTest, WithoutCallbackOrHandlerItDoesNothing) {
    CallActionScriptEngine* engine = installEngine();
    run(GNCallFunc::create(nullptr, nullptr));
    run(GNCallFuncN::create(0));
    EXPECT_TRUE(engine->runs.empty());
}

// The null ends the argument list. The two further steps go past the end of the sequence and must
// not repeat the call.
TEST_F(GNCallFuncTest, InAOneActionSequenceTheCallRunsOnceOnTheFirstStep) {
    GNSequence* sequence =
        GNSequence::create(GNCallFunc::create(receiver, gnCallFuncSelector(&Receiver::plain)), nullptr);
    sequence->startWithTarget(node);
    sequence->step(0.016f);
    EXPECT_EQ(receiver->calls.size(), 1u);
    sequence->step(0.016f);
    sequence->step(0.016f);
    EXPECT_EQ(receiver->calls.size(), 1u);
}

TEST_F(GNCallFuncTest, ScriptFormsRunTheirHandlerWithTheNodeWhereTheFormTakesOne) {
    CallActionScriptEngine* engine = installEngine();
    run(GNCallFunc::create(7));
    run(GNCallFuncN::create(8));
    ASSERT_EQ(engine->runs.size(), 2u);
    EXPECT_EQ(engine->runs[0].handler, 7);
    EXPECT_EQ(engine->runs[0].node, nullptr);
    EXPECT_EQ(engine->runs[1].handler, 8);
    EXPECT_EQ(engine->runs[1].node, node);
}

TEST_F(GNCallFuncTest, NodeFormCallsTheMemberFunctionFirstThenTheScript) {
    CallActionScriptEngine* engine = installEngine();
    GNCallFuncN* action = GNCallFuncN::create(9);
    // Adds a member function to an action that already has handler 9, so both kinds of callback
    // are set and one step runs both.
    action->initWithTarget(receiver, gnCallFuncNSelector(&Receiver::withNode));
    run(action);
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"node", "script"}));
    ASSERT_EQ(engine->runs.size(), 1u);
    EXPECT_EQ(engine->runs[0].node, node);
    EXPECT_EQ(receiver->nodes, std::vector<GNNode*>{node});
}

// The engine is fresh for each case, so the first id it hands out is 100 every time. A copy of id
// 7 gets 100 and gives 100 back when destroyed, while copies of 0 and -3 end up with 0 and have
// nothing to give back.
TEST_F(GNCallFuncTest, CopiesOwnTheirHandlerIds) {
    struct Case {
        const char* name;
        int handler;
        int copiedHandler;
        std::vector<int> removedWhenTheCopyGoes;
    };
    const Case cases[] = {
        {"a positive id is duplicated", 7, 100, {100}},
        {"0 keeps no handler", 0, 0, {}},
        {"a negative id is not duplicated", -3, 0, {}},
    };
    for (const Case& c : cases) {
        CallActionScriptEngine* engine = installEngine();
        GNCallFunc* original = GNCallFunc::create(c.handler);
        auto* copy = static_cast<GNCallFunc*>(original->copy());
        EXPECT_EQ(copy->getScriptHandler(), c.copiedHandler) << c.name;
        copy->release();
        EXPECT_EQ(engine->removedHandlers, c.removedWhenTheCopyGoes) << c.name;
        // Destroys the pooled original while the engine is still there to record the id it
        // returns.
        GNPoolManager::purgePoolManager();
        // With id 0 nothing was ever returned, so the list is empty and back() must not be called.
        // The negative id was not duplicated but is still given back by the original.
        if (c.handler != 0) {
            EXPECT_EQ(engine->removedHandlers.back(), c.handler)
                << c.name << ": the original gives its own back";
        }
        getScriptEngineManager()->removeScriptEngine();
    }
}

TEST_F(GNCallFuncTest, CopiesCallTheSameCallbacks) {
    int data = 0;
    GNObject* object = new GNObject();
    GNFiniteTimeAction* originals[] = {
        GNCallFunc::create(receiver, gnCallFuncSelector(&Receiver::plain)),
        GNCallFuncN::create(receiver, gnCallFuncNSelector(&Receiver::withNode)),
        GNCallFuncND::create(receiver, gnCallFuncNDSelector(&Receiver::withNodeAndData), &data),
        GNCallFuncO::create(receiver, gnCallFuncOSelector(&Receiver::withObject), object),
    };
    for (GNFiniteTimeAction* original : originals) {
        auto* copy = static_cast<GNFiniteTimeAction*>(original->copy());
        // Compares the types of the objects themselves, not of the pointers, so a copy made as a
        // plain base class would be noticed.
        EXPECT_EQ(typeid(*copy), typeid(*original));
        run(copy);
        copy->release();
    }
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"plain", "node", "node+data", "object"}));
    EXPECT_EQ(receiver->datas, std::vector<void*>{&data});
    // One count is the test's and one the pooled original's; the copy gave up its reference when
    // it was released.
    EXPECT_EQ(object->retainCount(), 2u) << "the original still holds it";
    object->release();
}

// The class id comes from the name of the base call action in all three forms, so it cannot tell
// them apart; code that needs the exact class has to use typeid or a cast.
TEST_F(GNCallFuncTest, ArgumentFormsShareTheClassIdOfTheCallAction) {
    const uint32_t expected = gnHashCodeByString(typeid(GNCallFunc).name());
    auto* withNode = new GNCallFuncN();
    auto* withData = new GNCallFuncND();
    auto* withObject = new GNCallFuncO();
    EXPECT_EQ(withNode->getClassTypeInfo(), expected);
    EXPECT_EQ(withData->getClassTypeInfo(), expected);
    EXPECT_EQ(withObject->getClassTypeInfo(), expected);
    withNode->release();
    withData->release();
    withObject->release();
}

namespace {

// Stops every action of the node it is given, from inside an action step.
class ActionStopper : public GNObject {
public:
    void stopAll(GNNode* node) { node->stopAllActions(); }
};

} // namespace

// The callback removes the sequence from the manager while the manager is still stepping it, so
// the sequence has to outlive that step. The node has no running actions afterwards, yet the
// second part is still started and updated once.
TEST_F(GNCallFuncTest, CallbackThatStopsItsNodesActionsEndsTheSequenceSafely) {
    kmtest::ActionLog log;
    auto* stopper = new ActionStopper();
    GNSequence* sequence =
        GNSequence::create(GNCallFuncN::create(stopper, gnCallFuncNSelector(&ActionStopper::stopAll)),
                           kmtest::RecordingInterval::create(&log, "after", 1.0f), nullptr);
    GNActionManager* manager = stepper.director()->getActionManager();
    manager->addAction(sequence, node, false);
    manager->update(0.016f);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
    // The sequence finishes the step it is in (its second part starts at time 0), then it is gone.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"after.start", "after.update(0.000)"}));
    // A second frame must add nothing to the two logged calls, which shows that the manager no
    // longer steps the sequence.
    manager->update(0.016f);
    EXPECT_EQ(log.calls.size(), 2u);
    // Gives back the test's own reference from new; a call action holds another one on its target
    // until it is destroyed.
    stopper->release();
}
