/*
 * Covers the base layer's handling of touch, mouse, keypad, accelerometer and script callbacks.
 * Input kinds are registered with their dispatcher while the layer is both enabled and running, so
 * the tests vary the order of enabling, entering and exiting. Two helpers, a recording script
 * engine and a layer with overrides, write short strings into one shared log, and the tests
 * compare that log as a whole, which checks order as well as content. The fixture supplies the
 * director and undoes the global state afterwards.
 */
#include "gannet/layers_scenes/GNLayer.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNSet.h"
#include "gannet/input/GNKeypadDispatcher.h"
#include "gannet/input/GNMouseDispatcher.h"
#include "gannet/input/GNStandardTouchHandler.h"
#include "gannet/input/GNTargetedTouchHandler.h"
#include "gannet/input/GNTouch.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/platform/AccelerometerDispatcher.h"
#include "gannet/platform/AccelerometerSimulation.h"
#include "gannet/script_support/GNScriptEngineManager.h"
#include "gannet/script_support/GNTouchScriptHandlerEntry.h"
#include "support/FrameStepper.h"
#include "support/LogCapture.h"
#include "support/InstalledScriptEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gannet;

namespace {

using CallLog = std::vector<std::string>;

// Records what the layers hand to the script side.
class RecordingEngine : public GNScriptEngineProtocol {
public:
    // The log is borrowed, not owned, and must outlive the engine. The type is a plain int so that
    // a test can pass a number, which getScriptType casts.
    RecordingEngine(int type, CallLog* log) : mType(type), mLog(log) {}
    gnScriptType getScriptType() override { return static_cast<gnScriptType>(mType); }
    void removeScriptHandler(int handler) override { mLog->push_back("remove:" + std::to_string(handler)); }
    int executeLayerTouchEvent(GNLayer*, gnTouchScriptEvent event, GNTouch*) override {
        mLog->push_back("touch:" + std::to_string(event));
        return touchResult;
    }
    int executeLayerTouchesEvent(GNLayer*, gnTouchScriptEvent event, GNSet* touches) override {
        // Writes the event number and then the number of touches, so event 2 with one touch
        // becomes "touches:2:1".
        mLog->push_back("touches:" + std::to_string(event) + ":" + std::to_string(touches->count()));
        return 0;
    }
    int executeLayerKeypadEvent(GNLayer*, gnKeypadMessage event) override {
        mLog->push_back("keypad:" + std::to_string(event));
        return 0;
    }
    int executeAccelerometerEvent(GNLayer*, GNAcceleration* acceleration) override {
        // The cast cuts the timestamp to a whole number, so a reading at 4.0 is logged as
        // "accelerate:4".
        mLog->push_back("accelerate:" + std::to_string(static_cast<int>(acceleration->timestamp)));
        return 0;
    }

    // Answer given to single touch events. A test sets it to choose whether the layer claims the
    // touch: 0 leads to false and 1 to true.
    int touchResult = 0;

private:
    int mType;
    CallLog* mLog;
};

// A layer that logs the input its overrides receive.
class InputLayer : public GNLayer {
public:
    explicit InputLayer(CallLog* log) : mLog(log) {}
    // Follows the usual create pattern: the new object is initialised and then autoreleased, so
    // callers must not release it themselves.
    static InputLayer* create(CallLog* log) {
        auto* layer = new InputLayer(log);
        layer->init();
        layer->autorelease();
        return layer;
    }
    bool gnTouchBegan(GNTouch*, GNEvent*) override {
        mLog->push_back("began");
        // Claims the touch.
        return true;
    }
    void keyBackClicked() override { mLog->push_back("back"); }
    bool mouseDown(int, float, float) override {
        // Accepts the press, which in targeted mouse mode captures it and keeps it from the other
        // targeted layer.
        mLog->push_back("down");
        return true;
    }

private:
    CallLog* mLog;
};

class LayerTest : public testing::Test {
protected:
    // The script engine manager and the accelerometer dispatcher are shared across tests, so both
    // are reset here. This runs before the fixture's members are destroyed, while the log the
    // engine points to still exists.
    void TearDown() override {
        getScriptEngineManager()->removeScriptEngine();
        AccelerometerDispatcher::sharedAccelerometerDispather()->addDelegate(nullptr);
    }

    // Install the engine before creating a layer that should use it, because a layer made earlier
    // does not pass its events on, as the acceleration test shows.
    RecordingEngine* installEngine(int type) {
        auto* engine = kmtest::installScriptEngine<RecordingEngine>(type, &log);
        return engine;
    }

    GNTouchDispatcher* touchDispatcher() { return stepper.director()->getTouchDispatcher(); }
    GNAccelerometerDelegate* accelerometerReceiver() {
        return AccelerometerDispatcher::sharedAccelerometerDispather()->getDelegate();
    }

    kmtest::FrameStepper stepper;
    CallLog log;
};

} // namespace

TEST_F(LayerTest, NewLayerFillsTheWindowAroundItsCentre) {
    GNLayer* layer = GNLayer::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_TRUE(layer->getAnchorPoint().equals(GNPoint(0.5f, 0.5f)));
    EXPECT_TRUE(layer->getContentSize().equals(stepper.director()->getWinSize()));
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_EQ(layer->getTouchMode(), kGNTouchesAllAtOnce);
    EXPECT_EQ(layer->getTouchPriority(), 0);
    EXPECT_EQ(layer->getMouseMode(), 0);
}

TEST_F(LayerTest, InitClearsTouchAndAccelerometerButKeepsKeypadAndMouse) {
    // Made with new and not autoreleased, because the flags must be set before init runs. The test
    // therefore releases it at the end.
    auto* layer = new GNLayer();
    layer->setTouchEnabled(true);
    layer->setAccelerometerEnabled(true);
    layer->setKeypadEnabled(true);
    layer->setMouseEnabled(true);
    ASSERT_TRUE(layer->init());
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->isAccelerometerEnabled());
    EXPECT_TRUE(layer->isKeypadEnabled());
    EXPECT_TRUE(layer->isMouseEnabled());
    layer->release();
}

TEST_F(LayerTest, TouchRegistrationFollowsModePriorityAndScriptEntry) {
    struct Case {
        const char* name;
        int mode;
        int priority;
        // When set, the entry fields below are used to register a script touch handler, and these
        // decide the outcome in place of the layer's own mode and priority.
        bool scriptEntry;
        bool entryMultiTouch;
        int entryPriority;
        bool entrySwallows;
        bool targeted;
        // Priority the dispatcher should report. For all-at-once handling it is 0 even when the
        // layer or the script entry asks for another value, such as 5 or 9 in the rows below.
        int registeredPriority;
        bool swallows;
    };
    const Case cases[] = {
        {"one by one", kGNTouchesOneByOne, -10, false, false, 0, false, true, -10, true},
        {"all at once", kGNTouchesAllAtOnce, 5, false, false, 0, false, false, 0, false},
        {"any other mode", 7, 2, false, false, 0, false, true, 2, true},
        {"multi-touch entry", kGNTouchesOneByOne, -10, true, true, 9, true, false, 0, false},
        {"single-touch entry", kGNTouchesAllAtOnce, 3, true, false, 4, false, true, 4, false},
    };
    for (const Case& each : cases) {
        GNLayer* layer = GNLayer::create();
        layer->setTouchMode(each.mode);
        layer->setTouchPriority(each.priority);
        if (each.scriptEntry) {
            // Has to happen before the layer enters, since the entry is consulted when the handler
            // is registered.
            layer->registerScriptTouchHandler(1, each.entryMultiTouch, each.entryPriority,
                                              each.entrySwallows);
        }
        layer->setTouchEnabled(true);
        // Enabling touch on a layer that is not running must not register anything yet.
        EXPECT_EQ(touchDispatcher()->findHandler(layer), nullptr) << each.name;

        layer->onEnter();
        GNTouchHandler* handler = touchDispatcher()->findHandler(layer);
        ASSERT_NE(handler, nullptr) << each.name;
        // The cast tells the two handler kinds apart. A null result means the all-at-once kind,
        // which has no swallow setting to check.
        auto* targeted = dynamic_cast<GNTargetedTouchHandler*>(handler);
        EXPECT_EQ(targeted != nullptr, each.targeted) << each.name;
        EXPECT_EQ(handler->getPriority(), each.registeredPriority) << each.name;
        if (targeted) {
            EXPECT_EQ(targeted->isSwallowsTouches(), each.swallows) << each.name;
        }

        layer->onExit();
        EXPECT_EQ(touchDispatcher()->findHandler(layer), nullptr) << each.name;
    }
}

TEST_F(LayerTest, TouchPriorityChangeReRegistersOnlyAnEnabledRunningLayer) {
    GNLayer* layer = GNLayer::create();
    layer->setTouchMode(kGNTouchesOneByOne);
    layer->onEnter();
    // The layer is running but touch is off, so the new priority is stored without registering a
    // handler.
    layer->setTouchPriority(8);
    EXPECT_EQ(layer->getTouchPriority(), 8);
    EXPECT_EQ(touchDispatcher()->findHandler(layer), nullptr);

    // On a running layer, enabling touch registers at once, without another onEnter.
    layer->setTouchEnabled(true);
    ASSERT_NE(touchDispatcher()->findHandler(layer), nullptr);
    layer->setTouchPriority(3);
    // The handler is looked up again after the change, because re-registering may have replaced
    // the earlier one.
    EXPECT_EQ(touchDispatcher()->findHandler(layer)->getPriority(), 3);

    // Changing the mode also re-registers, this time as the other handler kind.
    layer->setTouchMode(kGNTouchesAllAtOnce);
    EXPECT_NE(dynamic_cast<GNStandardTouchHandler*>(touchDispatcher()->findHandler(layer)), nullptr);

    layer->setTouchEnabled(false);
    EXPECT_EQ(touchDispatcher()->findHandler(layer), nullptr);
    layer->onExit();
}

TEST_F(LayerTest, TouchesReachAnEnteredLayer) {
    InputLayer* layer = InputLayer::create(&log);
    layer->setTouchMode(kGNTouchesOneByOne);
    layer->setTouchEnabled(true);
    layer->onEnter();
    auto* touch = new GNTouch();
    touch->setTouchInfo(0, 1.0f, 1.0f);
    GNSet* set = new GNSet();
    set->addObject(touch);
    touchDispatcher()->touchesBegan(set, nullptr);
    layer->onExit();
    // Sent after the layer has left, so it must add nothing: the log holds one "began" for two
    // dispatches.
    touchDispatcher()->touchesBegan(set, nullptr);
    EXPECT_EQ(log, (CallLog{"began"}));
    // The test still owns both objects created with new, so it releases them here.
    set->release();
    touch->release();
}

TEST_F(LayerTest, DefaultTouchCallbacksWithoutScriptReportAndClaim) {
    GNLayer* layer = GNLayer::create();
    GNTouch touch;
    kmtest::LogCapture capture;
    EXPECT_TRUE(layer->gnTouchBegan(&touch, nullptr));
    layer->gnTouchMoved(&touch, nullptr);
    // Comparing the whole text shows that gnTouchBegan reports once and gnTouchMoved stays silent.
    EXPECT_EQ(capture.take(), "Gannet: Error: Assert failed: Layer#gnTouchBegan override me\n");
}

TEST_F(LayerTest, DefaultTouchCallbacksForwardToTheScriptEngine) {
    RecordingEngine* engine = installEngine(1);
    GNLayer* layer = GNLayer::create();
    GNTouch touch;
    GNSet* set = new GNSet();
    set->addObject(&touch);

    // touchResult is still 0, so the layer declines the touch; after it is set to 1 the same call
    // claims it.
    EXPECT_FALSE(layer->gnTouchBegan(&touch, nullptr));
    engine->touchResult = 1;
    EXPECT_TRUE(layer->gnTouchBegan(&touch, nullptr));
    layer->gnTouchMoved(&touch, nullptr);
    layer->gnTouchEnded(&touch, nullptr);
    layer->gnTouchCancelled(&touch, nullptr);
    layer->gnTouchesBegan(set, nullptr);
    layer->gnTouchesMoved(set, nullptr);
    layer->gnTouchesEnded(set, nullptr);
    layer->gnTouchesCancelled(set, nullptr);
    // Began is called twice, which gives two "touch:0" entries. Moved, ended and cancelled follow
    // as 1, 2 and 3, and the set versions use the same numbers with a count of 1.
    EXPECT_EQ(log, (CallLog{"touch:0", "touch:0", "touch:1", "touch:2", "touch:3", "touches:0:1",
                            "touches:1:1", "touches:2:1", "touches:3:1"}));
    // The touch lives on the stack: let go of it before the set goes.
    set->removeAllObjects();
    set->release();
}

TEST_F(LayerTest, AccelerometerReceiverFollowsTheRunningEnabledLayer) {
    GNLayer* first = GNLayer::create();
    first->setAccelerometerEnabled(true);
    // Enabled but not yet running, so no receiver is set until onEnter.
    EXPECT_EQ(accelerometerReceiver(), nullptr);
    first->onEnter();
    EXPECT_EQ(accelerometerReceiver(), first);

    GNLayer* second = GNLayer::create();
    // Here the order is the reverse: the layer runs first and is enabled later. It takes the
    // receiver's place from the first layer, which is still running.
    second->onEnter();
    second->setAccelerometerEnabled(true);
    EXPECT_EQ(accelerometerReceiver(), second);

    // Any enabled layer's exit clears the single receiver; a finished transition sets it again.
    second->onExit();
    EXPECT_EQ(accelerometerReceiver(), nullptr);
    first->onEnterTransitionDidFinish();
    EXPECT_EQ(accelerometerReceiver(), first);
    first->setAccelerometerEnabled(false);
    EXPECT_EQ(accelerometerReceiver(), nullptr);
    first->onExit();
}

TEST_F(LayerTest, AccelerometerIntervalNeedsAnEnabledRunningLayer) {
    AccelerometerSimulation* source = AccelerometerSimulation::getAccelerometer();
    // Sets a known starting interval on the shared source, so that an ignored request can be told
    // from an applied one.
    source->setUpdateInterval(1.0);
    GNLayer* layer = GNLayer::create();
    layer->setAccelerometerEnabled(true);
    // The layer is enabled but not running, so the request is dropped.
    layer->setAccelerometerInterval(0.5);
    EXPECT_DOUBLE_EQ(source->getUpdateInterval(), 1.0);

    GNLayer* running = GNLayer::create();
    running->onEnter();
    // Running but not enabled, so this is dropped as well.
    running->setAccelerometerInterval(0.5);
    EXPECT_DOUBLE_EQ(source->getUpdateInterval(), 1.0);

    running->setAccelerometerEnabled(true);
    running->setAccelerometerInterval(0.5);
    EXPECT_DOUBLE_EQ(source->getUpdateInterval(), 0.5);
    running->onExit();
}

TEST_F(LayerTest, AccelerationReachesTheScriptOnlyWithAScriptType) {
    // Created before the engine is installed, so it has no script type. Installing one later does
    // not change that, and its reading is not forwarded.
    GNLayer* plain = GNLayer::create();
    installEngine(1);
    GNLayer* scripted = GNLayer::create();
    GNAcceleration reading;
    reading.timestamp = 4.0;
    plain->didAccelerate(&reading);
    scripted->didAccelerate(&reading);
    EXPECT_EQ(log, (CallLog{"accelerate:4"}));
}

TEST_F(LayerTest, KeypadRegistrationFollowsTheRunningEnabledLayer) {
    InputLayer* layer = InputLayer::create(&log);
    layer->setKeypadEnabled(true);
    GNKeypadDispatcher* keypad = stepper.director()->getKeypadDispatcher();
    // The first of five dispatches, sent around enabling, entering, disabling, enabling again and
    // exiting. The second and fourth find the layer both enabled and running, hence two "back"
    // entries.
    keypad->dispatchKeypadMSG(kTypeBackClicked);
    layer->onEnter();
    keypad->dispatchKeypadMSG(kTypeBackClicked);
    layer->setKeypadEnabled(false);
    keypad->dispatchKeypadMSG(kTypeBackClicked);
    layer->setKeypadEnabled(true);
    keypad->dispatchKeypadMSG(kTypeBackClicked);
    layer->onExit();
    keypad->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(log, (CallLog{"back", "back"}));
}

TEST_F(LayerTest, KeypadKeysReachTheScriptAsTheirRulesSay) {
    installEngine(2);
    GNLayer* javaScriptLayer = GNLayer::create();
    javaScriptLayer->keyBackClicked();
    javaScriptLayer->keyMenuClicked();
    // With engine type 2 and no handler registered, the back key is passed on but the menu key is
    // not.
    EXPECT_EQ(log, (CallLog{"keypad:1"}));

    log.clear();
    // The first engine has to go before one of the other type is installed for the second half.
    getScriptEngineManager()->removeScriptEngine();
    installEngine(1);
    GNLayer* luaLayer = GNLayer::create();
    luaLayer->keyBackClicked();
    luaLayer->keyMenuClicked();
    // With engine type 1 both keys stay silent until a keypad handler is registered, and the menu
    // key is silent again after unregistering.
    EXPECT_TRUE(log.empty());
    luaLayer->registerScriptKeypadHandler(12);
    luaLayer->keyBackClicked();
    luaLayer->keyMenuClicked();
    luaLayer->unregisterScriptKeypadHandler();
    luaLayer->keyMenuClicked();
    EXPECT_EQ(log, (CallLog{"keypad:1", "keypad:2"}));
}

TEST_F(LayerTest, MouseRegistrationFollowsModeAndRunningState) {
    InputLayer* layer = InputLayer::create(&log);
    InputLayer* behind = InputLayer::create(&log);
    GNMouseDispatcher* mouse = stepper.director()->getMouseDispatcher();
    layer->setMouseEnabled(true);
    // Enabled but not entered, so neither the press nor the release arrives.
    mouse->mouseDown(0, 0.0f, 0.0f);
    mouse->mouseUp(0, 0.0f, 0.0f);
    EXPECT_TRUE(log.empty());

    layer->onEnter();
    mouse->mouseDown(0, 0.0f, 0.0f);
    mouse->mouseUp(0, 0.0f, 0.0f);
    // InputLayer logs presses but not releases, so a press and release pair leaves one entry.
    EXPECT_EQ(log, (CallLog{"down"}));

    // Targeted: the accepting layer captures, so the other targeted layer gets nothing.
    log.clear();
    layer->setMouseMode(1);
    behind->setMouseMode(1);
    behind->setMouseEnabled(true);
    behind->onEnter();
    mouse->mouseDown(0, 0.0f, 0.0f);
    mouse->mouseDown(0, 0.0f, 0.0f);
    // Two releases match the two presses above.
    mouse->mouseUp(0, 0.0f, 0.0f);
    mouse->mouseUp(0, 0.0f, 0.0f);
    // Both layers write the same word into the same log, so the count is the proof: two presses
    // reaching both layers would leave four entries.
    EXPECT_EQ(log, (CallLog{"down", "down"}));

    log.clear();
    layer->onExit();
    behind->onExit();
    mouse->mouseDown(0, 0.0f, 0.0f);
    mouse->mouseUp(0, 0.0f, 0.0f);
    EXPECT_TRUE(log.empty());
}

TEST_F(LayerTest, DestroyingALayerReleasesItsScriptHandlers) {
    installEngine(1);
    auto* layer = new GNLayer();
    layer->init();
    layer->registerScriptTouchHandler(5, false, 0, true);
    // Registering again replaces the first entry, so handler 6 is now the layer's touch handler.
    layer->registerScriptTouchHandler(6, false, 0, true);
    layer->registerScriptKeypadHandler(7);
    layer->registerScriptAccelerateHandler(8);
    EXPECT_EQ(layer->getScriptTouchHandlerEntry()->getHandler(), 6);
    stepper.step();
    // After one step the replaced handler 5 has been removed, while those still in use have not.
    EXPECT_EQ(log, (CallLog{"remove:5"}));
    // The layer was not autoreleased, so this drops the last reference and destroys it at once.
    // The remaining handlers go in the order touch, keypad, accelerometer.
    layer->release();
    EXPECT_EQ(log, (CallLog{"remove:5", "remove:6", "remove:7", "remove:8"}));
}
