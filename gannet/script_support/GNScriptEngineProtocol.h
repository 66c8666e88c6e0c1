#pragma once

// The seam between the engine and a script engine. Nothing is installed by default.

#include "gannet/base/GNObject.h"
#include "gannet/input/GNKeypadDelegate.h"
#include "gannet/input/GNTouchDispatcher.h"

namespace gannet {

class GNArray;
class GNCallFunc;
class GNNode;
class GNLayer;
class GNMenuItem;
class GNTouch;
class GNSet;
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

// A script engine, reference counted like every engine object. A handler id is a positive number that
// names a script function the engine keeps; 0 means no handler. Unless a script engine overrides them the
// operations do nothing and report that nothing ran (0 or false; -1 and 1 where noted). Main thread only.
class GNScriptEngineProtocol : public GNObject {
public:
    virtual gnScriptType getScriptType() { return kGNScriptTypeNone; }
    virtual void removeScriptObjectByGNObject(GNObject* object) { (void)object; }
    virtual void removeScriptHandler(int handler) { (void)handler; }
    // A new handler id for the same script function, so that a call action and its copy each own one;
    // -1 when the id names no function.
    virtual int reallocateScriptHandler(int handler) {
        (void)handler;
        return -1;
    }
    virtual int executeString(const char* code) {
        (void)code;
        return 0;
    }
    // 0 when the file ran; without a script engine nothing runs, which is a failure.
    virtual int executeScriptFile(const char* filename) {
        (void)filename;
        return 1;
    }
    virtual int executeGlobalFunction(const char* functionName) {
        (void)functionName;
        return 0;
    }
    virtual int executeNodeEvent(GNNode* node, gnNodeScriptEvent event) {
        (void)node;
        (void)event;
        return 0;
    }
    // Calls the item's script tap handler, if it has one, with the item's tag and the item.
    virtual int executeMenuItemEvent(GNMenuItem* item) {
        (void)item;
        return 0;
    }
    virtual int executeNotificationEvent(GNNotificationCenter* center, const char* name) {
        (void)center;
        (void)name;
        return 0;
    }
    // Calls the call action's script function, with the target as its one argument when one is given.
    virtual int executeCallFuncActionEvent(GNCallFunc* action, GNObject* target) {
        (void)action;
        (void)target;
        return 0;
    }
    virtual int executeSchedule(int handler, float dt, GNNode* node = nullptr) {
        (void)handler;
        (void)dt;
        (void)node;
        return 0;
    }
    virtual int executeLayerTouchesEvent(GNLayer* layer, gnTouchScriptEvent event, GNSet* touches) {
        (void)layer;
        (void)event;
        (void)touches;
        return 0;
    }
    virtual int executeLayerTouchEvent(GNLayer* layer, gnTouchScriptEvent event, GNTouch* touch) {
        (void)layer;
        (void)event;
        (void)touch;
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
    // Calls the handler with the event name and, when there is one, the source as a script object of the
    // class named (or "GNObject").
    virtual int executeEvent(int handler, const char* eventName, GNObject* source = nullptr,
                             const char* sourceClassName = nullptr) {
        (void)handler;
        (void)eventName;
        (void)source;
        (void)sourceClassName;
        return 0;
    }
    virtual int executeEventWithArgs(int handler, GNArray* arguments) {
        (void)handler;
        (void)arguments;
        return 0;
    }
    // True when the script engine took the assertion.
    virtual bool handleAssert(const char* message) {
        (void)message;
        return false;
    }
    virtual bool parseConfig(int type, const char* text) {
        (void)type;
        (void)text;
        return false;
    }
};

} // namespace gannet
