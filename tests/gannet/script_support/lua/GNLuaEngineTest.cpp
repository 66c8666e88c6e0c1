/*
 * Drives the Lua engine from both sides: functions started as coroutines that may sleep or wait
 * for a task, and events from nodes, menus, touches, keys and notifications that reach Lua
 * handlers. Parameters are queued on the engine and used up by the next call, even a failing one.
 * A yielded number decides when a coroutine goes on, and a later update resumes it. Lua globals
 * carry the results back to the checks. Tests in which nodes, actions or the touch dispatcher
 * raise the events first make the fixture's engine the manager's current one.
 */
#include "gannet/script_support/lua/GNLuaEngine.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNCallFuncN.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNBool.h"
#include "gannet/base/GNDouble.h"
#include "gannet/base/GNFloat.h"
#include "gannet/base/GNInteger.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/base/GNSet.h"
#include "gannet/base/GNString.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/input/GNAccelerometerDelegate.h"
#include "gannet/input/GNTouch.h"
#include "gannet/layers_scenes/GNLayer.h"
#include "gannet/menu_nodes/GNMenuItem.h"
#include "gannet/script_support/GNScriptEngineManager.h"
#include "gannet/script_support/lua/GNLuaBinding.h"
#include "gannet/script_support/lua/ToluaFixups.h"
#include "gannet/support/GNNotificationCenter.h"
#include "support/FrameStepper.h"
#include "support/LogCapture.h"
#include "support/LuaScripts.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

using namespace gannet;

namespace {

class GNLuaEngineTest : public testing::Test {
protected:
    // The fixture takes a reference of its own, so the engine does not depend on the pool for its
    // life.
    GNLuaEngineTest() {
        GNPoolManager::sharedPoolManager()->push();
        engine = GNLuaEngine::defaultEngine();
        engine->retain();
        L = engine->getLuaStack()->getLuaState();
    }
    ~GNLuaEngineTest() override {
        getScriptEngineManager()->removeScriptEngine();
        engine->release();
        GNPoolManager::purgePoolManager();
    }

    std::string eval(const std::string& code) { return kmtest::evalLua(L, code); }
    void run(const std::string& code) { ASSERT_EQ(kmtest::runLua(L, code), "") << code; }
    // Keeps the function the code evaluates to under a handler id.
    int handlerFor(const std::string& code) {
        // The added return turns an expression, such as a function's name, into a chunk that
        // yields its value.
        luaL_loadstring(L, ("return " + code).c_str());
        lua_call(L, 0, 1);
        const int handler = toluafix_ref_function(L, -1, 0);
        // The reference keeps the function alive, so the stack can be put back as it was.
        lua_pop(L, 1);
        return handler;
    }
    void setGlobal(const char* name, GNObject* object, const char* type) {
        gnLuaPushObject(L, object, type);
        lua_setglobal(L, name);
    }

    GNLuaEngine* engine = nullptr;
    lua_State* L = nullptr;
};

// A number as Lua's tostring writes it.
std::string luaNumberText(double number) {
    char text[64];
    // Fourteen significant digits, as in Lua 5.1, so that expected and actual text round alike.
    std::snprintf(text, sizeof text, "%.14g", number);
    return text;
}

} // namespace

TEST_F(GNLuaEngineTest, ASleeperWakesOnTheFirstUpdateThatTakesItsTimeBelowZero) {
    run("woke = 0 function sleeper() coroutine.yield(wait) woke = woke + 1 end");
    // wakesAt is the index of the update that wakes the sleeper, or -1 for none. For 2 seconds the
    // updates leave 1, 0, 0 and then about -0.01: exactly 0 still sleeps, so index 3 wakes it. An
    // infinite wait stays infinite however much is taken off.
    const struct {
        const char* wait;
        std::vector<float> steps;
        int wakesAt;
    } cases[] = {
        {"2", {1.0f, 1.0f, 0.0f, 0.01f}, 3},
        {"0", {0.0f, 0.016f}, 1},
        // Not a number, or no number at all, sleeps as 0 seconds.
        {"0/0", {0.0f, 0.016f}, 1},
        {"'soon'", {0.0f, 0.016f}, 1},
        {"1/0", {1e30f, 1e30f}, -1},
    };
    for (const auto& c : cases) {
        run(std::string("woke = 0 wait = ") + c.wait);
        // A yield counts as success: the call returns true while the coroutine is still asleep.
        ASSERT_TRUE(engine->executeFunctionInThread("sleeper")) << c.wait;
        for (size_t step = 0; step < c.steps.size(); ++step) {
            engine->update(c.steps[step]);
            // From the waking step on the count has to stay at 1, so a sleeper resumed twice would
            // fail here too.
            const bool shouldHaveWoken = c.wakesAt >= 0 && static_cast<int>(step) >= c.wakesAt;
            EXPECT_EQ(eval("return woke"), shouldHaveWoken ? "1" : "0") << c.wait << " after step " << step;
        }
        // The infinite wait ends only here; for the sleepers that have already finished, the call
        // must change nothing.
        engine->resumeSleepingThreads();
        EXPECT_EQ(eval("return woke"), "1") << c.wait << ": resumeSleepingThreads wakes every sleeper";
    }
}

TEST_F(GNLuaEngineTest, AWaitForATaskHoldsUntilTheTaskEnds) {
    run("woke = {} function waiter(name) coroutine.yield(wait) woke[#woke + 1] = name end");
    // A negative number names a task instead of a time. The fraction is dropped, so -7.9 waits for
    // task 7 just as -7 does.
    const struct {
        const char* wait;
        int task;
    } cases[] = {
        {"-7", 7},
        {"-7.9", 7},
        // Beyond the int range the id saturates.
        {"-1e300", INT_MAX},
        {"-1/0", INT_MAX},
    };
    for (const auto& c : cases) {
        run(std::string("woke = {} wait = ") + c.wait);
        engine->addRunningTask(c.task, L);
        EXPECT_TRUE(engine->isTaskRunning(c.task));
        // The waiter's name is the text of its wait, which the final check compares with the name
        // it stored on waking.
        engine->pushStringParameter(c.wait);
        ASSERT_TRUE(engine->executeFunctionInThread("waiter"));
        // Neither a long update nor the call that wakes timed sleepers may end a wait for a task.
        engine->update(100.0f);
        engine->resumeSleepingThreads();
        EXPECT_EQ(eval("return #woke"), "0") << c.wait;
        // The second removal finds the task already gone and must do no harm.
        engine->removeRunningTask(c.task);
        engine->removeRunningTask(c.task);
        EXPECT_FALSE(engine->isTaskRunning(c.task));
        engine->update(0.0f);
        EXPECT_EQ(eval("return woke[1]"), c.wait);
    }
}

TEST_F(GNLuaEngineTest, SleepersWakeInTheOrderTheyStartedAndFailuresAreDropped) {
    run("order = '' function a() coroutine.yield(0) order = order .. 'a' coroutine.yield(0) error('a failed') end "
        "function b() coroutine.yield(0) order = order .. 'b' end");
    ASSERT_TRUE(engine->executeFunctionInThread("a"));
    ASSERT_TRUE(engine->executeFunctionInThread("b"));
    engine->update(0.1f);
    EXPECT_EQ(eval("return order"), "ab");
    // The capture starts after the first update, so the error must come from a later one: a
    // coroutine that sleeps again for 0 seconds is not resumed twice in the same update.
    kmtest::LogCapture log;
    engine->update(0.1f);
    // A failed coroutine that was kept for another try would show up here as a second line.
    engine->update(0.1f);
    EXPECT_EQ(log.take(), "Gannet: Error: Lua Error on resuming thread of function a: test:1: a failed\n");
}

TEST_F(GNLuaEngineTest, AFunctionThatIsNoScriptFunctionFailsAndTheQueueEmptiesAnyway) {
    // saved is print, a function written in C, and it is refused with the same message as a
    // missing name.
    run("function count(...) counted = select('#', ...) end saved = print");
    for (const char* name : {"nosuch", "saved"}) {
        kmtest::LogCapture log;
        engine->pushIntParameter(1);
        engine->pushStringParameter("x");
        EXPECT_FALSE(engine->executeFunctionInThread(name));
        EXPECT_EQ(log.take(),
                  std::string("Gannet: Error: Error executing function ") + name + ": attempt to call a nil value\n");
        EXPECT_TRUE(engine->executeFunctionInThread("count"));
        // A count of 0 shows that the 1 and "x" queued for the failed call were thrown away and
        // did not reach this one.
        EXPECT_EQ(eval("return counted"), "0") << name;
    }
}

TEST_F(GNLuaEngineTest, QueuedParametersArriveInOrderWithTheirTypes) {
    // Joins type and value: 1 gives "number1" and 2.5, which a float holds exactly, gives
    // "number2.5". The getTag call works only if the node arrives as an object with its methods.
    run("function take(a, b, c, d) taken = type(a) .. a .. type(b) .. b .. c .. d:getTag() end");
    GNNode* node = GNNode::create();
    node->setTag(3);
    engine->pushIntParameter(1);
    engine->pushFloatParameter(2.5f);
    engine->pushStringParameter("s");
    engine->pushObjectParameter(node, "GNNode");
    ASSERT_TRUE(engine->executeFunctionInThread("take"));
    EXPECT_EQ(eval("return taken"), "number1number2.5s3");
}


// Finished coroutines are reused: each call still starts clean, whatever the calls before it did.
TEST_F(GNLuaEngineTest, EachCallStartsCleanWhenItsCoroutineIsReused) {
    // note is the probe: it records how many arguments came and the global marker, so "2:m" means
    // two arguments. In ownGlobals, setfenv(0, {}) swaps the globals table of the running
    // coroutine, which must not carry over to the next call.
    run("seen = {} "
        "function note(...) seen[#seen + 1] = select('#', ...) .. ':' .. tostring(marker) end "
        "function many() return 1, 2, 3 end "
        "function ownGlobals() setfenv(0, {}) end "
        "function fails() error('no') end "
        "function nested(n) if n > 0 then nestedCalls = (nestedCalls or 0) + 1 callNested(n - 1) end end "
        "function sleeps() coroutine.yield(0) slept = true end "
        "marker = 'm'");
    kmtest::LogCapture log;
    // Each note follows a call that leaves something behind: results, a globals table, an error or
    // a coroutine still asleep. The number pushed for a note is the number it should report.
    const struct {
        const char* function;
        int parameters;
        bool succeeds;
    } calls[] = {{"many", 0, true},   {"note", 2, true},  {"ownGlobals", 0, true}, {"note", 0, true},
                 {"fails", 1, false}, {"note", 1, true},  {"sleeps", 0, true},     {"note", 3, true}};
    for (const auto& call : calls) {
        for (int i = 0; i < call.parameters; ++i) {
            engine->pushIntParameter(i);
        }
        EXPECT_EQ(engine->executeFunctionInThread(call.function), call.succeeds) << call.function;
    }
    // The results of a call, the globals a call gave its coroutine and a failed call's state stay behind.
    EXPECT_EQ(eval("return table.concat(seen, ' ')"), "2:m 0:m 1:m 3:m");
    // The sleeping coroutine was not taken for the last note, so it can still finish here.
    engine->update(0.1f);
    EXPECT_EQ(eval("return tostring(slept)"), "true");

    // A call made while another runs gets a coroutine of its own.
    lua_pushcfunction(L, [](lua_State* state) {
        // A C function pointer allows no captures, so the engine is found through the manager,
        // which is why it is made current before the first nested call.
        auto* self = static_cast<GNLuaEngine*>(getScriptEngineManager()->getScriptEngine());
        self->pushIntParameter(static_cast<int>(lua_tointeger(state, 1)));
        lua_pushboolean(state, self->executeFunctionInThread("nested"));
        return 1;
    });
    lua_setglobal(L, "callNested");
    getScriptEngineManager()->setScriptEngine(engine);
    // Each level queues a parameter of its own while the outer calls are still running. The levels
    // from 20 down to 1 add one each and n = 0 stops, hence 20.
    engine->pushIntParameter(20);
    EXPECT_TRUE(engine->executeFunctionInThread("nested"));
    EXPECT_EQ(eval("return nestedCalls"), "20");
    // The capture has been open since before the first call, so this also shows that no other call
    // logged anything.
    EXPECT_EQ(log.take(), "Gannet: Error: Error executing function fails: test:1: no\n");
}
TEST_F(GNLuaEngineTest, AnObjectAScriptKeepsIsNullOnceItEndsCurrentOrNot) {
    run("function keep(n) kept = n end");
    for (const bool current : {true, false}) {
        if (current) {
            getScriptEngineManager()->setScriptEngine(engine);
        } else {
            getScriptEngineManager()->removeScriptEngine();
        }
        auto* node = new GNNode();
        node->setTag(5);
        engine->pushObjectParameter(node, "GNNode");
        ASSERT_TRUE(engine->executeFunctionInThread("keep"));
        EXPECT_EQ(eval("return kept:getTag()"), "5");
        // Drops the only reference from new, so the node ends although the script still has it:
        // being kept by a script does not keep an object alive. The script then gets an error
        // instead of reaching a deleted node.
        node->release();
        EXPECT_EQ(eval("return kept:getTag()"), "error: test:1: invalid 'self' in function 'getTag'") << current;
    }
}

TEST_F(GNLuaEngineTest, AnObjectThatOutlivesItsStateIsRecordedAgainInTheNext) {
    auto* node = new GNNode();
    setGlobal("node", node, "GNNode");
    // With this release and the pop below, the engine and its state end while the node lives on.
    // The push puts a pool back for the rest of the test.
    engine->release();
    GNPoolManager::sharedPoolManager()->pop();
    GNPoolManager::sharedPoolManager()->push();
    // The node still carries the id it got in the state that has ended.
    ASSERT_NE(node->mLuaID, 0);

    engine = GNLuaEngine::defaultEngine();
    engine->retain();
    // The old pointer belonged to the closed state, and eval uses this member.
    L = engine->getLuaStack()->getLuaState();
    // The push must record the node in the new state in spite of its old id. Otherwise the release
    // below would not clear the script's copy, and getTag would run on a deleted node.
    setGlobal("node", node, "GNNode");
    node->release();
    EXPECT_EQ(eval("return node:getTag()"), "error: test:1: invalid 'self' in function 'getTag'");
}

TEST_F(GNLuaEngineTest, EngineEventsReachTheirHandlersWithTheirArguments) {
    kmtest::FrameStepper stepper;
    getScriptEngineManager()->setScriptEngine(engine);
    // record writes each call as one line: a userdata appears as "tag" and its tag, other values
    // go through tostring, with spaces between. It returns true, which the engine hands back as 1.
    run("got = {} function record(...) local parts = {} for i = 1, select('#', ...) do "
        "local v = select(i, ...) parts[#parts + 1] = type(v) == 'userdata' and 'tag' .. v:getTag() or tostring(v) end "
        "got[#got + 1] = table.concat(parts, ' ') return true end");
    const int record = handlerFor("record");
    auto lastCall = [this] { return eval("return got[#got]"); };

    GNNode* node = GNNode::create();
    node->setTag(2);
    setGlobal("node", node, "GNNode");
    run("node:registerScriptHandler(record)");
    node->onEnter();
    node->onEnterTransitionDidFinish();
    node->onExitTransitionDidStart();
    node->onExit();
    node->cleanup();
    EXPECT_EQ(eval("return table.concat(got, ',')"), "enter,enterTransitionFinish,exitTransitionStart,exit,cleanup");
    // The result is 0 where record would give 1, so this event value reaches no handler.
    EXPECT_EQ(engine->executeNodeEvent(node, static_cast<gnNodeScriptEvent>(5)), 0);

    GNMenuItem* item = GNMenuItem::create();
    item->setTag(7);
    setGlobal("item", item, "GNMenuItem");
    run("item:registerScriptTapHandler(record)");
    item->activate();
    // The handler gets the item's tag as a number and then the item itself.
    EXPECT_EQ(lastCall(), "7 tag7");

    // The action gets an id of its own for the same function, because record is still needed
    // further down.
    GNCallFuncN* withNode = GNCallFuncN::create(engine->reallocateScriptHandler(record));
    // The node given to the handler is the action's target, so the action has to be started on it
    // before the update.
    withNode->startWithTarget(node);
    withNode->update(1.0f);
    EXPECT_EQ(lastCall(), "tag2");
    GNCallFunc* plain = GNCallFunc::create(engine->reallocateScriptHandler(record));
    plain->update(1.0f);
    // No arguments make an empty line, which differs from the "tag2" before it and so shows that
    // the call took place.
    EXPECT_EQ(lastCall(), "");

    EXPECT_EQ(engine->executeSchedule(record, 0.5f), 1);
    EXPECT_EQ(lastCall(), "0.5");
    // A script timer of the scheduler: the frame's dt.
    node->retain();
    stepper.director()->getScheduler()->scheduleScriptFunc(engine->reallocateScriptHandler(record), 0.0f, false);
    stepper.step(2);
    EXPECT_EQ(lastCall(), luaNumberText(stepper.director()->getDeltaTime()));

    GNNotificationCenter::sharedNotificationCenter()->registerScriptObserver(node, engine->reallocateScriptHandler(record),
                                                                             "noted");
    GNNotificationCenter::sharedNotificationCenter()->postNotification("noted");
    EXPECT_EQ(lastCall(), "noted");
    GNNotificationCenter::sharedNotificationCenter()->unregisterScriptObserver(node, "noted");

    EXPECT_EQ(engine->executeEvent(record, "happened", node, "GNNode"), 1);
    EXPECT_EQ(lastCall(), "happened tag2");
    // Without an object the handler gets the name alone; an added nil would show as "alone nil".
    engine->executeEvent(record, "alone");
    EXPECT_EQ(lastCall(), "alone");

    GNArray* arguments = GNArray::create();
    arguments->addObject(GNInteger::create(3));
    arguments->addObject(GNString::create("s"));
    auto* number = new GNDouble(1.5);
    auto* single = new GNFloat(2.5f);
    auto* boolean = new GNBool(true);
    for (GNObject* argument : {static_cast<GNObject*>(number), static_cast<GNObject*>(single),
                               static_cast<GNObject*>(boolean)}) {
        arguments->addObject(argument);
        // The array has taken its own reference, so the one from new can be dropped.
        argument->release();
    }
    arguments->addObject(node);
    EXPECT_EQ(engine->executeEventWithArgs(record, arguments), 1);
    // The wrappers arrive as the plain values they hold; only the node is passed as an object.
    EXPECT_EQ(lastCall(), "3 s 1.5 2.5 true tag2");
    EXPECT_EQ(engine->executeEventWithArgs(record, nullptr), 0);
    // Gives back the reference taken before the frames were stepped, which kept the node alive
    // whatever the pool let go in between.
    node->release();
}

TEST_F(GNLuaEngineTest, LayerInputReachesItsScriptHandlers) {
    kmtest::FrameStepper stepper;
    getScriptEngineManager()->setScriptEngine(engine);
    // table.concat accepts only strings and numbers, so these handlers also check that coordinates
    // and ids do not arrive as objects.
    run("got = {} function record(...) got[#got + 1] = table.concat({...}, ' ') return true end "
        "function recordTable(name, t) got[#got + 1] = name .. ' ' .. table.concat(t, ' ') return true end");
    GNLayer* layer = GNLayer::create();
    setGlobal("layer", layer, "GNLayer");
    GNDirector* director = stepper.director();

    GNTouch first;
    first.setTouchInfo(4, 10.0f, 20.0f);
    GNTouch second;
    second.setTouchInfo(5, 30.0f, 40.0f);
    // Handlers get points in GL coordinates, so the expected text converts the touch's view
    // location in the same way.
    auto expectedPoint = [director](const GNTouch& touch) {
        const GNPoint point = director->convertToGL(touch.getLocationInView());
        return luaNumberText(point.x) + " " + luaNumberText(point.y);
    };

    run("layer:registerScriptTouchHandler(record)");
    EXPECT_EQ(engine->executeLayerTouchEvent(layer, GNTouchDispatcher::kGNTouchBegan, &first), 1);
    EXPECT_EQ(eval("return got[#got]"), "began " + expectedPoint(first));
    EXPECT_EQ(engine->executeLayerTouchEvent(layer, static_cast<gnTouchScriptEvent>(4), &first), 0);

    // Registered with true, the handler gets all touches in one table after the event name: x, y
    // and id of each in turn.
    run("layer:registerScriptTouchHandler(recordTable, true)");
    GNSet* touches = GNSet::create();
    touches->addObject(&first);
    touches->addObject(&second);
    std::string expected = "ended";
    // The expected text follows the set's own order, which need not be the order in which the
    // touches were added.
    for (GNObject* object : *touches) {
        auto* touch = static_cast<GNTouch*>(object);
        expected += " " + expectedPoint(*touch) + " " + std::to_string(touch->getID());
    }
    EXPECT_EQ(engine->executeLayerTouchesEvent(layer, GNTouchDispatcher::kGNTouchEnded, touches), 1);
    EXPECT_EQ(eval("return got[#got]"), expected);
    // The touches are locals while the set belongs to the pool, so it is emptied before they go
    // out of scope.
    touches->removeAllObjects();

    run("got = {} layer:registerScriptKeypadHandler(record)");
    engine->executeLayerKeypadEvent(layer, kTypeBackClicked);
    engine->executeLayerKeypadEvent(layer, kTypeMenuClicked);
    // This value calls no handler, so the list below holds two names.
    EXPECT_EQ(engine->executeLayerKeypadEvent(layer, static_cast<gnKeypadMessage>(9)), 0);
    EXPECT_EQ(eval("return table.concat(got, ',')"), "backClicked,menuClicked");

    layer->registerScriptAccelerateHandler(handlerFor("record"));
    GNAcceleration acceleration;
    acceleration.x = 1.0;
    acceleration.y = 2.0;
    acceleration.z = 3.0;
    acceleration.timestamp = 4.0;
    engine->executeAccelerometerEvent(layer, &acceleration);
    EXPECT_EQ(eval("return got[#got]"), "1 2 3 4");
}

TEST_F(GNLuaEngineTest, AGlobalsMetatableRaisesNothingWhenAFunctionIsLookedUp) {
    // An ordinary lookup of a missing global would run __index, and an error raised outside a
    // protected call ends in Lua's panic function. The lookup has to pass the metatable by and
    // find nil.
    run("setmetatable(_G, {__index = function() error('no such global') end})");
    kmtest::LogCapture log;
    EXPECT_FALSE(engine->executeFunctionInThread("missing"));
    // A missing parser is no error, so the log below holds nothing from this call.
    EXPECT_FALSE(engine->parseConfig(1, "x"));
    EXPECT_EQ(log.take(), "Gannet: Error: Error executing function missing: attempt to call a nil value\n");
}

TEST_F(GNLuaEngineTest, ConfigurationGoesToTheScriptsParserWhenThereIsOne) {
    EXPECT_FALSE(engine->parseConfig(2, "abc"));
    // The parser's answer becomes the result, so kind 3 gives false even though a parser exists.
    run("function __onParseConfig(kind, text) return kind == 2 and text == 'abc' end");
    EXPECT_TRUE(engine->parseConfig(2, "abc"));
    EXPECT_FALSE(engine->parseConfig(3, "abc"));
    // The calls leave nothing on the Lua stack, with a parser or without one.
    EXPECT_EQ(lua_gettop(L), 0);
}

namespace {

// Engine code that asserts, reached from a script.
const GNLuaFunctionRow kAssertingRow = {"asserting", [](lua_State*) -> int {
                                            GNAssert(false, "inside the engine");
                                            // Reached only where the assertion is logged and goes
                                            // on; in a protected call it becomes a Lua error
                                            // before this line.
                                            return 0;
                                        }};

} // namespace

TEST_F(GNLuaEngineTest, AnAssertionDuringAProtectedCallFailsTheCallAndTheDispatcherGoesOn) {
    kmtest::FrameStepper stepper;
    getScriptEngineManager()->setScriptEngine(engine);
    gnLuaPushFunction(L, &kAssertingRow);
    lua_setglobal(L, "asserting");
    run("calls = 0 events = {} function onTouch(event) calls = calls + 1 events[#events + 1] = event .. calls "
        "if calls == 1 then asserting() end return true end");
    GNLayer* layer = GNLayer::create();
    setGlobal("layer", layer, "GNLayer");
    run("layer:registerScriptTouchHandler(onTouch)");
    layer->setTouchEnabled(true);
    // The layer is entered by hand, as it is in no running scene; the onExit below is its
    // counterpart.
    layer->onEnter();

    kmtest::LogCapture log;
    GNTouchDispatcher* dispatcher = stepper.director()->getTouchDispatcher();
    for (int id : {1, 2}) {
        GNTouch touch;
        touch.setTouchInfo(id, 5.0f, 5.0f);
        GNSet* touches = GNSet::create();
        touches->addObject(&touch);
        dispatcher->touchesBegan(touches, nullptr);
        // A touch not claimed when it began is not reported when it ends, so touch 1 leaves only
        // "began1", while touch 2 gives "began2" and "ended3".
        dispatcher->touchesEnded(touches, nullptr);
        // As the set outlives this turn of the loop in the pool, it must not keep the local touch.
        touches->removeAllObjects();
    }
    // The first call failed, so its touch was not claimed; the second went through whole.
    EXPECT_EQ(eval("return table.concat(events, ',')"), "began1,began2,ended3");
    // The assertion became the error of the failed call, so its own log line is absent.
    EXPECT_EQ(log.take().find("Assert failed"), std::string::npos);
    layer->onExit();

    // Outside a protected call (a coroutine, or no script at all) the assertion is logged and code goes on.
    run("function inCoroutine() asserting() after = true end");
    kmtest::LogCapture coroutineLog;
    // The script runs on past the assertion, so the call succeeds and after is set.
    EXPECT_TRUE(engine->executeFunctionInThread("inCoroutine"));
    GNAssert(false, "no script running");
    EXPECT_EQ(eval("return after"), "true");
    EXPECT_EQ(coroutineLog.take(),
              "Gannet: Error: Assert failed: inside the engine\nGannet: Error: Assert failed: no script running\n");
}
