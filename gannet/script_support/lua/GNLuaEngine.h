#pragma once

// The Lua implementation of the script engine, over one GNLuaStack: it turns engine events into calls of
// script handlers, and runs the functions the game starts (a level's start function, trigger callbacks)
// each in a coroutine of its own. A coroutine that yields a number sleeps: for that many seconds, or for a
// negative number until the script task with that id has ended; update wakes the sleepers. Main thread
// only.

#include "gannet/base/GNRetained.h"
#include "gannet/script_support/GNScriptEngineProtocol.h"
#include "gannet/script_support/lua/GNLuaStack.h"
#include "gannet/script_support/lua/LuaParameter.h"
#include "gannet/script_support/lua/TypedParameter.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gannet {

class GNLuaEngine : public GNScriptEngineProtocol {
public:
    // Made on first use (autoreleased: whoever needs it beyond the frame retains it); a new one, with a new
    // Lua state, once the last has gone.
    static GNLuaEngine* defaultEngine();

    ~GNLuaEngine() override;

    GNLuaStack* getLuaStack() const { return mStack; }

    gnScriptType getScriptType() override { return kGNScriptTypeLua; }
    void removeScriptObjectByGNObject(GNObject* object) override;
    void removeScriptHandler(int handler) override;
    int reallocateScriptHandler(int handler) override;
    int executeString(const char* code) override;
    int executeScriptFile(const char* filename) override;
    int executeGlobalFunction(const char* functionName) override;
    int executeNodeEvent(GNNode* node, gnNodeScriptEvent event) override;
    int executeMenuItemEvent(GNMenuItem* item) override;
    int executeNotificationEvent(GNNotificationCenter* center, const char* name) override;
    int executeCallFuncActionEvent(GNCallFunc* action, GNObject* target) override;
    int executeSchedule(int handler, float dt, GNNode* node = nullptr) override;
    int executeLayerTouchesEvent(GNLayer* layer, gnTouchScriptEvent event, GNSet* touches) override;
    int executeLayerTouchEvent(GNLayer* layer, gnTouchScriptEvent event, GNTouch* touch) override;
    int executeLayerKeypadEvent(GNLayer* layer, gnKeypadMessage event) override;
    int executeAccelerometerEvent(GNLayer* layer, GNAcceleration* acceleration) override;
    int executeEvent(int handler, const char* eventName, GNObject* source = nullptr,
                     const char* sourceClassName = nullptr) override;
    int executeEventWithArgs(int handler, GNArray* arguments) override;
    bool handleAssert(const char* message) override;
    bool parseConfig(int type, const char* text) override;
    // Wakes the sleeping coroutines whose time has run out or whose task has ended.
    void update(float dt) override;

    virtual void addSearchPath(const char* path);
    virtual void addLuaLoader(lua_CFunction func);

    // Queue the parameters of the next executeFunctionInThread, in order.
    void pushIntParameter(int value);
    void pushFloatParameter(float value);
    void pushStringParameter(const std::string& value);
    // The object must live until the queue is used; it reaches the script recorded, so a script that
    // keeps it finds null once it ends.
    void pushObjectParameter(GNObject* object, const std::string& typeName);
    // Runs the global Lua function of the name in a coroutine of its own with the queued parameters (the
    // queue is emptied either way); a coroutine whose call has finished is reused for a later call. False, logged, when it fails; a name that is not a Lua function fails as a
    // missing one.
    bool executeFunctionInThread(const char* functionName);

    // Wait ids of script tasks that coroutines may wait for.
    bool isTaskRunning(int waitId) const;
    // An id already present keeps its state.
    void addRunningTask(int waitId, lua_State* L);
    void removeRunningTask(int waitId);
    // One update without time in which every coroutine sleeping for time wakes; those waiting for a
    // task wake only when it has ended.
    void resumeSleepingThreads();

private:
    GNLuaEngine();

    // A suspended coroutine, kept alive by its registry reference. wait: seconds still to sleep when 0 or
    // more, else minus the id of the task it waits for.
    struct SleepingThread {
        double wait;
        int reference;
        // Being resumed right now: an update nested in that resume leaves it alone.
        bool resuming;
        // The function the coroutine was started with, for its errors.
        std::string function;
    };

    // The handler of a node, menu item, layer entry...: pushes nothing when it is 0.
    int callHandler(int handler, int numArgs);
    // Resumes the coroutine of the entry with the key; the entry is updated or erased after.
    void wake(int reference);
    std::vector<SleepingThread>::iterator findThread(int reference);
    void insertThread(int reference, double wait, const std::string& function);
    // A coroutine for the next call: a finished one kept for reuse, else a new one; both held by a registry
    // reference.
    lua_State* takeThread(int* reference);
    // A coroutine that finished its call goes back for reuse (a few are kept); the others are let go.
    void recycleThread(lua_State* thread, int reference);

    // A finished coroutine waiting for the next call, with its registry reference.
    struct IdleThread {
        lua_State* thread;
        int reference;
    };

    GNRetained<GNLuaStack> mStack;
    // In ascending reference order.
    std::vector<SleepingThread> mThreads;
    std::vector<IdleThread> mIdleThreads;
    std::vector<std::unique_ptr<LuaParameter>> mParameters;
    // Int parameters already pushed, kept for the next ones: a trigger's call queues several.
    std::vector<std::unique_ptr<TypedParameter<int>>> mSpareInts;
    std::map<int, lua_State*> mRunningTasks;
    bool mResumeNow = false;
};

} // namespace gannet
