#pragma once

// The seam between the engine and an installed script engine. Nothing is installed by default.

#include "gannet/base/GNObject.h"
#include "gannet/input/GNKeypadDelegate.h"
#include "gannet/input/GNTouchDispatcher.h"

#include <cstdint>

namespace gannet {

class GNCallFunc;
class GNNode;
class GNLayer;
class GNMenuItem;
class GNTouch;
class GNSet;
class GNTimer;
class GNNotificationCenter;
struct GNAcceleration;

// The kind of a script engine; a node keeps the kind that was installed when it was made.
enum gnScriptType : int {
    kGNScriptTypeNone = 0,
    kGNScriptTypeLua = 1,
    // A kind this program does not have; an engine of it hears of every object destroyed.
    kGNScriptTypeOther = 2,
};

// The node life-cycle events handed to the script engine: "enter", "exit", "enterTransitionFinish",
// "exitTransitionStart" and "cleanup".
enum gnNodeScriptEvent : int {
    kGNNodeOnEnter = 0,
    kGNNodeOnExit = 1,
    kGNNodeOnEnterTransitionDidFinish = 2,
    kGNNodeOnExitTransitionDidStart = 3,
    kGNNodeOnCleanup = 4,
};

// Layer touches reach the script as the touch dispatcher's events (began, moved, ended, cancelled) and
// keys as the keypad's messages (back, menu).
using gnTouchScriptEvent = GNTouchDispatcher::gnTouchEvent;

// Every operation does nothing (or returns 0) unless a script engine overrides it.
class GNScriptEngineProtocol {
public:
    virtual ~GNScriptEngineProtocol() = default;
    virtual gnScriptType getScriptType() { return kGNScriptTypeNone; }
    virtual void removeScriptObjectByGNObject(GNObject* object) { (void)object; }
    virtual void removeScriptHandler(int handler) { (void)handler; }
    virtual int executeNodeEvent(GNNode* node, gnNodeScriptEvent event) {
        (void)node;
        (void)event;
        return 0;
    }
    virtual int executeSchedule(int handler, float dt, GNNode* node = nullptr) {
        (void)handler;
        (void)dt;
        (void)node;
        return 0;
    }
    virtual int executeLayerTouchEvent(GNLayer* layer, gnTouchScriptEvent event, GNTouch* touch) {
        (void)layer;
        (void)event;
        (void)touch;
        return 0;
    }
    virtual int executeLayerTouchesEvent(GNLayer* layer, gnTouchScriptEvent event, GNSet* touches) {
        (void)layer;
        (void)event;
        (void)touches;
        return 0;
    }
    virtual int executeLayerKeypadEvent(GNLayer* layer, gnKeypadMessage event) {
        (void)layer;
        (void)event;
        return 0;
    }
    virtual int executeAccelerometerEvent(GNLayer* layer, GNAcceleration* acceleration) {
        (void)layer;
        (void)acceleration;
        return 0;
    }
    virtual int executeNotificationEvent(GNNotificationCenter* center, const char* name) {
        (void)center;
        (void)name;
        return 0;
    }
    // True when the script engine took the assertion.
    virtual bool handleAssert(const char* message) {
        (void)message;
        return false;
    }
    // A new handler id for the same script function, so that a call action and its copy each own one;
    // 0 when there is nothing to copy.
    virtual int copyScriptHandler(int handler) {
        (void)handler;
        return 0;
    }
    // Calls the call action's script function, with the node as its one argument when one is given.
    virtual int runCallActionHandler(GNCallFunc* action, GNNode* node) {
        (void)action;
        (void)node;
        return 0;
    }
    // Calls the item's script tap handler, if it has one, with the item's tag and the item.
    virtual int executeMenuItemEvent(GNMenuItem* item) {
        (void)item;
        return 0;
    }
};

// Holds the current script engine; never fails.
class GNScriptEngineManager {
public:
    GNScriptEngineProtocol* getScriptEngine() const { return mScriptEngine; }
    // Takes ownership; a previously installed engine is deleted.
    void setScriptEngine(GNScriptEngineProtocol* engine);
    void removeScriptEngine();
    ~GNScriptEngineManager();

private:
    GNScriptEngineProtocol* mScriptEngine = nullptr;
};

GNScriptEngineManager* getScriptEngineManager();
// True when an installed script engine took the assertion message.
bool assertScriptCompatible(const char* message);

// A script function registered under a handler id. Entry ids come from one process-wide counter shared by
// every kind of entry; the first is 1. Destroying the entry releases the handler in the script engine.
class GNScriptHandlerEntry : public GNObject {
public:
    // Autoreleased.
    static GNScriptHandlerEntry* create(int handler);
    ~GNScriptHandlerEntry() override;

    int getHandler() const { return mHandler; }
    int getEntryId() const { return mEntryId; }

protected:
    explicit GNScriptHandlerEntry(int handler);

    int mHandler;
    int mEntryId;
};

// A script touch handler with the settings it registers with.
class GNTouchScriptHandlerEntry : public GNScriptHandlerEntry {
public:
    // Autoreleased.
    static GNTouchScriptHandlerEntry* create(int handler, bool isMultiTouches, int32_t priority,
                                             bool swallowsTouches);

    bool isMultiTouches() const { return mIsMultiTouches; }
    int32_t getPriority() const { return mPriority; }
    bool getSwallowsTouches() const { return mSwallowsTouches; }

private:
    GNTouchScriptHandlerEntry(int handler, bool isMultiTouches, int32_t priority, bool swallowsTouches);

    bool mIsMultiTouches;
    int32_t mPriority;
    bool mSwallowsTouches;
};

// A script timer: the scheduler runs the entry's timer until the entry is marked for deletion.
class GNSchedulerScriptHandlerEntry : public GNScriptHandlerEntry {
public:
    // Autoreleased.
    static GNSchedulerScriptHandlerEntry* create(int handler, float interval, bool paused);
    ~GNSchedulerScriptHandlerEntry() override;

    GNTimer* getTimer() const { return mTimer; }
    bool isPaused() const { return mPaused; }
    bool isMarkedForDeletion() const { return mMarkedForDeletion; }
    void markedForDeletion() { mMarkedForDeletion = true; }

private:
    GNSchedulerScriptHandlerEntry(int handler, float interval, bool paused);

    GNTimer* mTimer;
    bool mPaused;
    bool mMarkedForDeletion;
};

} // namespace gannet
