/*
 * Keeps a node's on/off flags for touch, mouse, accelerometer and keypad in step with the
 * director's dispatchers, and passes incoming events to the script engine. A setter stores its
 * flag at once but goes to a dispatcher only while mRunning is true; otherwise onEnter reads the
 * flags and registers. onExit removes the layer yet leaves the flags set, so the next entry
 * registers it again. Events come back through the delegate callbacks, which forward them
 * according to mScriptType and, for keys, the stored keypad entry.
 */
#include "gannet/layers_scenes/GNLayer.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/input/GNAccelerometer.h"
#include "gannet/input/GNKeypadDispatcher.h"
#include "gannet/input/GNMouseDispatcher.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/script_support/GNScriptEngineManager.h"
#include "gannet/script_support/GNScriptHandlerEntry.h"
#include "gannet/script_support/GNTouchScriptHandlerEntry.h"

namespace gannet {

namespace {

// Looked up afresh on each call, as are the director's objects below. Callers test the result for
// null and then do nothing or return 0.
GNScriptEngineProtocol* scriptEngine() {
    return getScriptEngineManager()->getScriptEngine();
}

GNTouchDispatcher* touchDispatcher() {
    return GNDirector::sharedDirector()->getTouchDispatcher();
}

GNKeypadDispatcher* keypadDispatcher() {
    return GNDirector::sharedDirector()->getKeypadDispatcher();
}

GNMouseDispatcher* mouseDispatcher() {
    return GNDirector::sharedDirector()->getMouseDispatcher();
}

GNAccelerometer* accelerometer() {
    return GNDirector::sharedDirector()->getAccelerometer();
}

} // namespace

GNLayer::GNLayer() {
    mIgnoreAnchorPointForPosition = true;
    setAnchorPoint(GNPoint(0.5f, 0.5f));
}

GNLayer::~GNLayer() {
    gnAssignRetained(mScriptTouchHandlerEntry, static_cast<GNTouchScriptHandlerEntry*>(nullptr));
    gnAssignRetained(mScriptKeypadHandlerEntry, static_cast<GNScriptHandlerEntry*>(nullptr));
    gnAssignRetained(mScriptAccelerateHandlerEntry, static_cast<GNScriptHandlerEntry*>(nullptr));
}

GNLayer* GNLayer::create() {
    return gnCreateAutoreleased<GNLayer>([&](GNLayer* layer) { return layer->init(); });
}

// Writes the flags directly, not through the setters, so no dispatcher is told. Run it before
// onEnter, and let a subclass switch on touch or the accelerometer after this call, since an
// earlier true is overwritten.
bool GNLayer::init() {
    setContentSize(GNDirector::sharedDirector()->getWinSize());
    mTouchEnabled = false;
    mAccelerometerEnabled = false;
    return true;
}

// Touches

void GNLayer::registerWithTouchDispatcher() {
    GNTouchDispatcher* dispatcher = touchDispatcher();
    if (!dispatcher) {
        return;
    }
    // A script entry wins over the layer's own mode and priority. With isMultiTouches false,
    // priority -5 and swallowsTouches false, the layer is added as targeted at -5 without
    // swallowing, even if mTouchMode is kGNTouchesAllAtOnce and mTouchPriority is 3.
    if (mScriptTouchHandlerEntry) {
        if (mScriptTouchHandlerEntry->isMultiTouches()) {
            dispatcher->addStandardDelegate(this, 0);
        } else {
            dispatcher->addTargetedDelegate(this, mScriptTouchHandlerEntry->getPriority(),
                                            mScriptTouchHandlerEntry->getSwallowsTouches());
        }
        return;
    }
    if (mTouchMode != kGNTouchesAllAtOnce) {
        dispatcher->addTargetedDelegate(this, mTouchPriority, true);
    } else {
        // Standard registrations always take priority 0.
        dispatcher->addStandardDelegate(this, 0);
    }
}

// Holds at most one touch entry: the old one is dropped before the new one is stored. To apply a
// new entry to a running layer with touch enabled, turn touch off and on again, so that
// registerWithTouchDispatcher reads it.
void GNLayer::registerScriptTouchHandler(int handler, bool isMultiTouches, int priority,
                                         bool swallowsTouches) {
    unregisterScriptTouchHandler();
    gnAssignRetained(mScriptTouchHandlerEntry,
                     GNTouchScriptHandlerEntry::create(handler, isMultiTouches, priority, swallowsTouches));
}

void GNLayer::unregisterScriptTouchHandler() {
    gnAssignRetained(mScriptTouchHandlerEntry, static_cast<GNTouchScriptHandlerEntry*>(nullptr));
}

bool GNLayer::isTouchEnabled() const {
    return mTouchEnabled;
}

void GNLayer::setTouchEnabled(bool enabled) {
    // Keeps a repeated true from adding the layer to the dispatcher twice. It also means that
    // registering anew takes a false followed by a true.
    if (mTouchEnabled == enabled) {
        return;
    }
    mTouchEnabled = enabled;
    if (!mRunning) {
        return;
    }
    if (enabled) {
        registerWithTouchDispatcher();
    } else if (GNTouchDispatcher* dispatcher = touchDispatcher()) {
        dispatcher->removeDelegate(this);
    }
}

void GNLayer::setTouchMode(int mode) {
    if (mTouchMode == mode) {
        return;
    }
    mTouchMode = mode;
    if (mTouchEnabled) {
        // Removes the registration made under the old mode and adds one under the new. mTouchMode
        // has to be stored first, because registerWithTouchDispatcher reads it during the second
        // call. In a layer that is not running, the pair just flips the flag and back.
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

int GNLayer::getTouchMode() const {
    return mTouchMode;
}

void GNLayer::setTouchPriority(int priority) {
    if (mTouchPriority == priority) {
        return;
    }
    mTouchPriority = priority;
    if (mTouchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

int GNLayer::getTouchPriority() const {
    return mTouchPriority;
}

int GNLayer::executeScriptTouchHandler(gnTouchScriptEvent eventType, GNTouch* touch) {
    GNScriptEngineProtocol* engine = scriptEngine();
    return engine ? engine->executeLayerTouchEvent(this, eventType, touch) : 0;
}

int GNLayer::executeScriptTouchesHandler(gnTouchScriptEvent eventType, GNSet* touches) {
    GNScriptEngineProtocol* engine = scriptEngine();
    return engine ? engine->executeLayerTouchesEvent(this, eventType, touches) : 0;
}

bool GNLayer::gnTouchBegan(GNTouch* touch, GNEvent* event) {
    (void)event;
    if (mScriptType != kGNScriptTypeNone) {
        // A nonzero script result claims the touch. With a script type set but no engine present
        // the result is 0, so the touch is not claimed.
        return executeScriptTouchHandler(GNTouchDispatcher::kGNTouchBegan, touch) != 0;
    }
    GNAssert(false, "Layer#gnTouchBegan override me");
    return true;
}

void GNLayer::gnTouchMoved(GNTouch* touch, GNEvent* event) {
    (void)event;
    if (mScriptType != kGNScriptTypeNone) {
        executeScriptTouchHandler(GNTouchDispatcher::kGNTouchMoved, touch);
    }
}

void GNLayer::gnTouchEnded(GNTouch* touch, GNEvent* event) {
    (void)event;
    if (mScriptType != kGNScriptTypeNone) {
        executeScriptTouchHandler(GNTouchDispatcher::kGNTouchEnded, touch);
    }
}

void GNLayer::gnTouchCancelled(GNTouch* touch, GNEvent* event) {
    (void)event;
    if (mScriptType != kGNScriptTypeNone) {
        executeScriptTouchHandler(GNTouchDispatcher::kGNTouchCancelled, touch);
    }
}

// The four set callbacks send the same event codes as the single-touch ones but reach a different
// engine method, and they drop its result, having no claim to report.
void GNLayer::gnTouchesBegan(GNSet* touches, GNEvent* event) {
    (void)event;
    if (mScriptType != kGNScriptTypeNone) {
        executeScriptTouchesHandler(GNTouchDispatcher::kGNTouchBegan, touches);
    }
}

void GNLayer::gnTouchesMoved(GNSet* touches, GNEvent* event) {
    (void)event;
    if (mScriptType != kGNScriptTypeNone) {
        executeScriptTouchesHandler(GNTouchDispatcher::kGNTouchMoved, touches);
    }
}

void GNLayer::gnTouchesEnded(GNSet* touches, GNEvent* event) {
    (void)event;
    if (mScriptType != kGNScriptTypeNone) {
        executeScriptTouchesHandler(GNTouchDispatcher::kGNTouchEnded, touches);
    }
}

void GNLayer::gnTouchesCancelled(GNSet* touches, GNEvent* event) {
    (void)event;
    if (mScriptType != kGNScriptTypeNone) {
        executeScriptTouchesHandler(GNTouchDispatcher::kGNTouchCancelled, touches);
    }
}

// Accelerometer

bool GNLayer::isAccelerometerEnabled() const {
    return mAccelerometerEnabled;
}

void GNLayer::setAccelerometerEnabled(bool enabled) {
    if (mAccelerometerEnabled == enabled) {
        return;
    }
    mAccelerometerEnabled = enabled;
    if (!mRunning) {
        return;
    }
    if (GNAccelerometer* source = accelerometer()) {
        source->setDelegate(enabled ? this : nullptr);
    }
}

// The interval is not stored: a value passed too early is dropped, so pass it again once the layer
// has entered with the accelerometer enabled.
void GNLayer::setAccelerometerInterval(double interval) {
    if (!mAccelerometerEnabled || !mRunning) {
        return;
    }
    if (GNAccelerometer* source = accelerometer()) {
        source->setAccelerometerInterval(static_cast<float>(interval));
    }
}

// Does not look at mScriptAccelerateHandlerEntry: with a script type other than kGNScriptTypeNone,
// the reading goes to the engine whether or not a handler is registered.
void GNLayer::didAccelerate(GNAcceleration* acceleration) {
    if (mScriptType == kGNScriptTypeNone) {
        return;
    }
    if (GNScriptEngineProtocol* engine = scriptEngine()) {
        engine->executeAccelerometerEvent(this, acceleration);
    }
}

void GNLayer::registerScriptAccelerateHandler(int handler) {
    gnAssignRetained(mScriptAccelerateHandlerEntry, GNScriptHandlerEntry::create(handler));
}

void GNLayer::unregisterScriptAccelerateHandler() {
    gnAssignRetained(mScriptAccelerateHandlerEntry, static_cast<GNScriptHandlerEntry*>(nullptr));
}

// Keypad

bool GNLayer::isKeypadEnabled() const {
    return mKeypadEnabled;
}

void GNLayer::setKeypadEnabled(bool enabled) {
    if (mKeypadEnabled == enabled) {
        return;
    }
    mKeypadEnabled = enabled;
    if (!mRunning) {
        return;
    }
    if (GNKeypadDispatcher* dispatcher = keypadDispatcher()) {
        if (enabled) {
            dispatcher->addDelegate(this);
        } else {
            dispatcher->removeDelegate(this);
        }
    }
}

// Either a keypad entry or script type kGNScriptTypeOther is enough here, while keyMenuClicked
// accepts only the entry. With that type and no entry, the back key reaches the engine and the
// menu key does not.
void GNLayer::keyBackClicked() {
    if (!mScriptKeypadHandlerEntry && mScriptType != kGNScriptTypeOther) {
        return;
    }
    if (GNScriptEngineProtocol* engine = scriptEngine()) {
        engine->executeLayerKeypadEvent(this, kTypeBackClicked);
    }
}

void GNLayer::keyMenuClicked() {
    if (!mScriptKeypadHandlerEntry) {
        return;
    }
    if (GNScriptEngineProtocol* engine = scriptEngine()) {
        engine->executeLayerKeypadEvent(this, kTypeMenuClicked);
    }
}

// The entry is checked at each key press, so unlike a touch handler it takes effect without
// registering the layer again. Keypad input itself still has to be switched on with
// setKeypadEnabled.
void GNLayer::registerScriptKeypadHandler(int handler) {
    gnAssignRetained(mScriptKeypadHandlerEntry, GNScriptHandlerEntry::create(handler));
}

void GNLayer::unregisterScriptKeypadHandler() {
    gnAssignRetained(mScriptKeypadHandlerEntry, static_cast<GNScriptHandlerEntry*>(nullptr));
}

// Mouse

bool GNLayer::isMouseEnabled() const {
    return mMouseEnabled;
}

void GNLayer::setMouseEnabled(bool enabled) {
    if (mMouseEnabled == enabled) {
        return;
    }
    mMouseEnabled = enabled;
    if (!mRunning) {
        return;
    }
    if (enabled) {
        registerWithMouseDispatcher();
    } else if (GNMouseDispatcher* dispatcher = mouseDispatcher()) {
        dispatcher->removeDelegate(this);
    }
}

void GNLayer::registerWithMouseDispatcher() {
    GNMouseDispatcher* dispatcher = mouseDispatcher();
    if (!dispatcher) {
        return;
    }
    if (mMouseMode != 0) {
        dispatcher->addTargetedDelegate(this, 0, true);
    } else {
        dispatcher->addStandardDelegate(this, 0);
    }
}

void GNLayer::setMouseMode(int mode) {
    if (mMouseMode == mode) {
        return;
    }
    mMouseMode = mode;
    if (mMouseEnabled) {
        // Any change registers anew, even one from 1 to 2, though both values lead to the same
        // targeted registration.
        setMouseEnabled(false);
        setMouseEnabled(true);
    }
}

int GNLayer::getMouseMode() const {
    return mMouseMode;
}

// Life cycle

void GNLayer::onEnter() {
    // Touch and mouse first, so the layer is served before its children.
    if (mTouchEnabled) {
        registerWithTouchDispatcher();
    }
    if (mMouseEnabled) {
        registerWithMouseDispatcher();
    }
    // Children enter during this call, so the accelerometer and keypad steps below come after
    // theirs. The accelerometer is handed a single delegate, so this layer takes over from a child
    // that set itself here.
    GNNode::onEnter();
    if (mAccelerometerEnabled) {
        if (GNAccelerometer* source = accelerometer()) {
            source->setDelegate(this);
        }
    }
    if (mKeypadEnabled) {
        if (GNKeypadDispatcher* dispatcher = keypadDispatcher()) {
            dispatcher->addDelegate(this);
        }
    }
}

// Decides what to remove by the same flags that onEnter used. While the layer runs, change them
// only through the setters: a flag cleared directly would skip the removal and leave the layer
// registered.
void GNLayer::onExit() {
    if (mTouchEnabled) {
        if (GNTouchDispatcher* dispatcher = touchDispatcher()) {
            dispatcher->removeDelegate(this);
        }
    }
    if (mMouseEnabled) {
        if (GNMouseDispatcher* dispatcher = mouseDispatcher()) {
            dispatcher->removeDelegate(this);
        }
    }
    if (mAccelerometerEnabled) {
        if (GNAccelerometer* source = accelerometer()) {
            source->setDelegate(nullptr);
        }
    }
    if (mKeypadEnabled) {
        if (GNKeypadDispatcher* dispatcher = keypadDispatcher()) {
            dispatcher->removeDelegate(this);
        }
    }
    GNNode::onExit();
}

void GNLayer::onEnterTransitionDidFinish() {
    // onExit sets the accelerometer's delegate to null whoever holds it, so a layer that leaves
    // after this one's onEnter cuts this one off. Setting the delegate again when the transition
    // ends restores it.
    if (mAccelerometerEnabled) {
        if (GNAccelerometer* source = accelerometer()) {
            source->setDelegate(this);
        }
    }
    GNNode::onEnterTransitionDidFinish();
}

} // namespace gannet
