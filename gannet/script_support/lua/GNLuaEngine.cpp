/*
 * Turns engine events into calls of Lua handlers, and runs global Lua functions as coroutines that
 * may sleep between frames. An event method checks its source and handler, pushes the arguments on
 * the main Lua state and leaves the call to callHandler, which also empties the stack. Coroutines
 * take another path: parameters are queued first, executeFunctionInThread moves them to a
 * coroutine from takeThread and resumes it, and one that yields enters mThreads. From there update
 * picks those that are due and wake resumes them. A coroutine is known by its registry reference,
 * which keeps it from being collected and is also the sort key of mThreads.
 */
#include "gannet/script_support/lua/GNLuaEngine.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNBool.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNDouble.h"
#include "gannet/base/GNFloat.h"
#include "gannet/base/GNInteger.h"
#include "gannet/base/GNSet.h"
#include "gannet/base/GNString.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/input/GNAccelerometerDelegate.h"
#include "gannet/input/GNTouch.h"
#include "gannet/layers_scenes/GNLayer.h"
#include "gannet/menu_nodes/GNMenuItem.h"
#include "gannet/script_support/GNScriptEngineManager.h"
#include "gannet/script_support/GNScriptHandlerEntry.h"
#include "gannet/script_support/GNTouchScriptHandlerEntry.h"
#include "gannet/script_support/lua/GNLuaBinding.h"
#include "gannet/script_support/lua/ObjectParameterType.h"
#include "gannet/script_support/lua/TypedParameter.h"
#include "gannet/support/GNLog.h"
#include "gannet/support/GNNotificationCenter.h"

#include <algorithm>
#include <cmath>

namespace gannet {

namespace {

// Does not own the engine: the destructor sets it back to null, so that the next defaultEngine
// call makes a new engine instead of returning a dead pointer.
GNLuaEngine* sharedDefaultEngine = nullptr;

// Indexed by the numeric value of gnNodeScriptEvent, so the order of the names must follow the
// enum; the touch names below depend on gnTouchScriptEvent in the same way.
const char* const kNodeEventNames[] = {"enter", "exit", "enterTransitionFinish", "exitTransitionStart",
                                       "cleanup"};
const char* const kTouchEventNames[] = {"began", "moved", "ended", "cancelled"};

const char* touchEventName(gnTouchScriptEvent event) {
    const int index = static_cast<int>(event);
    // The range is checked before the lookup, and the callers take null as the sign to return
    // before they push anything.
    return index >= 0 && index < 4 ? kTouchEventNames[index] : nullptr;
}

// Globals are read raw: a metatable a script put on _G must not raise an error outside a protected call.
void pushGlobal(lua_State* L, const char* name) {
    lua_pushstring(L, name ? name : "");
    // In Lua 5.1 the globals table belongs to the thread, so the lookup sees the globals of the
    // state passed in; a coroutine's may differ from the main state's.
    lua_rawget(L, LUA_GLOBALSINDEX);
}

// What a coroutine yielded: the number on top of its stack (0 for anything else and for not-a-number).
// The yielded values are taken off, as the library's own resume does.
double yieldedWait(lua_State* thread) {
    double wait = 0.0;
    // The last yielded value counts: yield(1, 3) gives 3. lua_isnumber also accepts text that
    // reads as a number, so yield("2") gives 2.
    if (lua_gettop(thread) > 0 && lua_isnumber(thread, -1)) {
        wait = lua_tonumber(thread, -1);
    }
    lua_settop(thread, 0);
    // Not-a-number fails the test wait >= 0, so update would take it for a task id instead of a
    // time.
    return std::isnan(wait) ? 0.0 : wait;
}

// Copies the error before the coroutine is let go. error(42) gives "42", since Lua counts numbers
// as strings here; error({}) gives "(an error value of type table)".
std::string errorText(lua_State* thread) {
    if (lua_gettop(thread) > 0 && lua_isstring(thread, -1)) {
        return lua_tostring(thread, -1);
    }
    const char* type = lua_gettop(thread) > 0 ? lua_typename(thread, lua_type(thread, -1)) : "no";
    return std::string("(an error value of type ") + type + ")";
}

// Lua's memory error says nothing of where: a failed coroutine still holds its frames.
std::string resumeErrorText(lua_State* thread, int status) {
    const std::string text = errorText(thread);
    return status == LUA_ERRMEM ? GNLuaBudget::scriptPosition(thread) + text + GNLuaBudget::kMemoryErrorNote : text;
}

// A failed coroutine held what its call made until it was let go.
void collectAfterFailure(GNLuaStack* stack) {
    if (GNLuaBudget* budget = stack->getBudget()) {
        budget->collectIfFull();
    }
}

// The Call object lives exactly as long as the resume. lua_resume reports script errors as a
// status instead of jumping out, so the object is also destroyed when the coroutine fails.
int resumeWithinBudget(GNLuaStack* stack, lua_State* thread, int count) {
    const GNLuaBudget::Call call(stack->getBudget());
    return lua_resume(thread, count);
}

} // namespace

GNLuaEngine* GNLuaEngine::defaultEngine() {
    if (!sharedDefaultEngine) {
        auto* engine = new GNLuaEngine();
        // Set before the stack is made, so a defaultEngine call during that creation returns this
        // engine instead of starting a second one.
        sharedDefaultEngine = engine;
        engine->mStack = GNLuaStack::create();
        engine->autorelease();
    }
    return sharedDefaultEngine;
}

GNLuaEngine::GNLuaEngine() = default;

GNLuaEngine::~GNLuaEngine() {
    // As a member, mStack is still alive in the destructor's body. The references are released
    // here because the Lua state can outlive the engine when someone else retains the stack, and
    // would then keep these coroutines.
    if (mStack) {
        lua_State* L = mStack->getLuaState();
        for (const SleepingThread& thread : mThreads) {
            luaL_unref(L, LUA_REGISTRYINDEX, thread.reference);
        }
        for (const IdleThread& idle : mIdleThreads) {
            luaL_unref(L, LUA_REGISTRYINDEX, idle.reference);
        }
    }
    if (sharedDefaultEngine == this) {
        sharedDefaultEngine = nullptr;
    }
}

// The object must not be null: the stack reads its mLuaID at once, and does nothing more when that
// is 0.
void GNLuaEngine::removeScriptObjectByGNObject(GNObject* object) {
    mStack->removeScriptObjectByGNObject(object);
}

void GNLuaEngine::removeScriptHandler(int handler) {
    mStack->removeScriptHandler(handler);
}

int GNLuaEngine::reallocateScriptHandler(int handler) {
    // Gives -1 when the handler has no function; otherwise the same function gets a further
    // reference and the old one stays in place until it is removed.
    const int newHandler = mStack->reallocateScriptHandler(handler);
    mStack->clean();
    return newHandler;
}

int GNLuaEngine::executeString(const char* code) {
    // A number or boolean the code returns becomes the result. A chunk that does not load, an
    // error while running and a return without a value all give 0.
    const int result = mStack->executeString(code);
    mStack->clean();
    return result;
}

int GNLuaEngine::executeScriptFile(const char* filename) {
    // Here 0 means success and 1 failure, unlike in executeString; the stack keeps the error text.
    const int result = mStack->executeScriptFile(filename);
    mStack->clean();
    return result;
}

int GNLuaEngine::executeGlobalFunction(const char* functionName) {
    const int result = mStack->executeGlobalFunction(functionName);
    mStack->clean();
    return result;
}

// Expects its arguments already on top of the main state. The stack moves the function below them,
// so [tag, item] becomes [function, tag, item]; a number or boolean returned comes back as an int,
// and an error as 0. Clearing counts from the base of the current C frame, so a call nested in a
// running script leaves the frames below alone.
int GNLuaEngine::callHandler(int handler, int numArgs) {
    const int result = mStack->executeFunctionByHandler(handler, numArgs);
    mStack->clean();
    return result;
}

int GNLuaEngine::executeNodeEvent(GNNode* node, gnNodeScriptEvent event) {
    const int index = static_cast<int>(event);
    // Handler 0 means that none is set. The index test keeps the lookup inside the five names.
    if (!node || node->getScriptHandler() == 0 || index < 0 || index > 4) {
        return 0;
    }
    mStack->pushString(kNodeEventNames[index]);
    return callHandler(node->getScriptHandler(), 1);
}

int GNLuaEngine::executeMenuItemEvent(GNMenuItem* item) {
    if (!item || item->getScriptTapHandler() == 0) {
        return 0;
    }
    mStack->pushInt(item->getTag());
    mStack->pushGNObject(item, "GNMenuItem");
    return callHandler(item->getScriptTapHandler(), 2);
}

int GNLuaEngine::executeNotificationEvent(GNNotificationCenter* center, const char* name) {
    const int handler = center ? center->getObserverHandlerByName(name) : 0;
    if (handler == 0) {
        return 0;
    }
    mStack->pushString(name);
    return callHandler(handler, 1);
}

int GNLuaEngine::executeCallFuncActionEvent(GNCallFunc* action, GNObject* target) {
    if (!action || action->getScriptHandler() == 0) {
        return 0;
    }
    int numArgs = 0;
    if (target) {
        // Only a node is handed over as one.
        mStack->pushGNObject(target, dynamic_cast<GNNode*>(target) ? "GNNode" : "GNObject");
        numArgs = 1;
    }
    return callHandler(action->getScriptHandler(), numArgs);
}

// The node plays no part: the handler alone selects the function, which gets dt as its one
// argument.
int GNLuaEngine::executeSchedule(int handler, float dt, GNNode* node) {
    (void)node;
    if (handler == 0) {
        return 0;
    }
    mStack->pushFloat(dt);
    return callHandler(handler, 1);
}

int GNLuaEngine::executeLayerTouchesEvent(GNLayer* layer, gnTouchScriptEvent event, GNSet* touches) {
    GNTouchScriptHandlerEntry* entry = layer ? layer->getScriptTouchHandlerEntry() : nullptr;
    const char* name = touchEventName(event);
    if (!entry || entry->getHandler() == 0 || !name) {
        return 0;
    }
    mStack->pushString(name);
    lua_State* L = mStack->getLuaState();
    // The touches go over as one flat list of x, y, id: two touches fill the indexes 1 to 6, the
    // second starting at 4. Without a set the handler still gets an empty table.
    lua_newtable(L);
    if (touches) {
        GNDirector* director = GNDirector::sharedDirector();
        int index = 1;
        for (GNObject* object : *touches) {
            auto* touch = dynamic_cast<GNTouch*>(object);
            // The index moves on only when a value is stored, so a skipped element leaves no hole
            // in the list.
            if (!touch) {
                continue;
            }
            const GNPoint point = director->convertToGL(touch->getLocationInView());
            lua_pushnumber(L, point.x);
            lua_rawseti(L, -2, index++);
            lua_pushnumber(L, point.y);
            lua_rawseti(L, -2, index++);
            lua_pushinteger(L, touch->getID());
            lua_rawseti(L, -2, index++);
        }
    }
    return callHandler(entry->getHandler(), 2);
}

int GNLuaEngine::executeLayerTouchEvent(GNLayer* layer, gnTouchScriptEvent event, GNTouch* touch) {
    GNTouchScriptHandlerEntry* entry = layer ? layer->getScriptTouchHandlerEntry() : nullptr;
    const char* name = touchEventName(event);
    if (!entry || entry->getHandler() == 0 || !name || !touch) {
        return 0;
    }
    const GNPoint point = GNDirector::sharedDirector()->convertToGL(touch->getLocationInView());
    mStack->pushString(name);
    mStack->pushFloat(point.x);
    mStack->pushFloat(point.y);
    return callHandler(entry->getHandler(), 3);
}

int GNLuaEngine::executeLayerKeypadEvent(GNLayer* layer, gnKeypadMessage event) {
    GNScriptHandlerEntry* entry = layer ? layer->getScriptKeypadHandlerEntry() : nullptr;
    if (!entry || entry->getHandler() == 0) {
        return 0;
    }
    if (event == kTypeBackClicked) {
        mStack->pushString("backClicked");
    } else if (event == kTypeMenuClicked) {
        mStack->pushString("menuClicked");
    } else {
        // Other keys return before anything is pushed, so no stray argument is left on the stack.
        return 0;
    }
    return callHandler(entry->getHandler(), 1);
}

int GNLuaEngine::executeAccelerometerEvent(GNLayer* layer, GNAcceleration* acceleration) {
    GNScriptHandlerEntry* entry = layer ? layer->getScriptAccelerateHandlerEntry() : nullptr;
    if (!entry || entry->getHandler() == 0 || !acceleration) {
        return 0;
    }
    mStack->pushFloat(static_cast<float>(acceleration->x));
    mStack->pushFloat(static_cast<float>(acceleration->y));
    mStack->pushFloat(static_cast<float>(acceleration->z));
    mStack->pushFloat(static_cast<float>(acceleration->timestamp));
    return callHandler(entry->getHandler(), 4);
}

// The handler is not checked here: when no function belongs to it, the stack drops the pushed
// arguments and the result is 0. Without a source the function gets the event name alone.
int GNLuaEngine::executeEvent(int handler, const char* eventName, GNObject* source,
                              const char* sourceClassName) {
    mStack->pushString(eventName);
    int numArgs = 1;
    if (source) {
        mStack->pushGNObject(source, sourceClassName ? sourceClassName : "GNObject");
        numArgs = 2;
    }
    return callHandler(handler, numArgs);
}

int GNLuaEngine::executeEventWithArgs(int handler, GNArray* arguments) {
    if (!arguments) {
        return 0;
    }
    // Counts the values pushed, because the stack uses this number to find the place below them
    // where the function goes.
    int numArgs = 0;
    for (GNObject* argument : arguments->elements<GNObject>()) {
        if (auto* integer = dynamic_cast<GNInteger*>(argument)) {
            mStack->pushInt(integer->getValue());
        } else if (auto* text = dynamic_cast<GNString*>(argument)) {
            mStack->pushString(text->getCString());
        } else if (auto* number = dynamic_cast<GNDouble*>(argument)) {
            // Goes through float, so a script receives 16777217 as 16777216.
            mStack->pushFloat(static_cast<float>(number->getValue()));
        } else if (auto* single = dynamic_cast<GNFloat*>(argument)) {
            mStack->pushFloat(single->getValue());
        } else if (auto* boolean = dynamic_cast<GNBool*>(argument)) {
            mStack->pushBoolean(boolean->getValue());
        } else {
            mStack->pushGNObject(argument, "GNObject");
        }
        ++numArgs;
    }
    return callHandler(handler, numArgs);
}

bool GNLuaEngine::handleAssert(const char* message) {
    // No clean here: the assertion comes from inside a running call whose stack must stay as it is.
    return mStack->handleAssert(message);
}

bool GNLuaEngine::parseConfig(int type, const char* text) {
    lua_State* L = mStack->getLuaState();
    pushGlobal(L, "__onParseConfig");
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    mStack->pushInt(type);
    mStack->pushString(text);
    // The function was pushed before its two arguments, as executeFunction expects, so no handler
    // lookup is needed. True or a number other than 0 counts as parsed; an error gives 0 and so
    // false.
    const bool parsed = mStack->executeFunction(2) != 0;
    mStack->clean();
    return parsed;
}

void GNLuaEngine::addSearchPath(const char* path) {
    mStack->addSearchPath(path);
}

void GNLuaEngine::addLuaLoader(lua_CFunction func) {
    // The stack puts the loader at position 2, right after the preload searcher, so the one added
    // last is asked before those added earlier. A null function is ignored.
    mStack->addLuaLoader(func);
}

void GNLuaEngine::pushIntParameter(int value) {
    if (mSpareInts.empty()) {
        mParameters.push_back(std::make_unique<TypedParameter<int>>(value));
        return;
    }
    // The pointer is moved out first, since pop_back destroys the slot it was in.
    std::unique_ptr<TypedParameter<int>> spare = std::move(mSpareInts.back());
    mSpareInts.pop_back();
    spare->value = value;
    mParameters.push_back(std::move(spare));
}

void GNLuaEngine::pushFloatParameter(float value) {
    mParameters.push_back(std::make_unique<TypedParameter<float>>(value));
}

void GNLuaEngine::pushStringParameter(const std::string& value) {
    mParameters.push_back(std::make_unique<TypedParameter<std::string>>(value));
}

void GNLuaEngine::pushObjectParameter(GNObject* object, const std::string& typeName) {
    mParameters.push_back(std::make_unique<ObjectParameterType>(object, typeName));
}

bool GNLuaEngine::executeFunctionInThread(const char* functionName) {
    // A script may end this engine's last holder while it runs.
    GNRetained<GNLuaEngine> keepAlive(this);
    // The name is needed again after the resume, for the log or the sleeping entry; the copy
    // spares the caller from keeping the text alive while the script runs.
    const std::string name = functionName ? functionName : "";
    lua_State* L = mStack->getLuaState();
    int reference = LUA_NOREF;
    lua_State* thread = takeThread(&reference);

    pushGlobal(thread, name.c_str());
    // Only script functions: a native one saved under a global name fails as a missing one.
    if (!lua_isfunction(thread, -1) || lua_iscfunction(thread, -1)) {
        lua_pop(thread, 1);
        // Resuming a nil raises Lua's own error for calling one, so a missing function takes the
        // common failure path and its queued parameters are still used up.
        lua_pushnil(thread);
    }
    std::vector<std::unique_ptr<LuaParameter>> parameters;
    // Empties the queue before the script runs, so parameters queued during this call belong to
    // the next one.
    parameters.swap(mParameters);
    int count = 0;
    constexpr size_t kSpareInts = 16;
    for (std::unique_ptr<LuaParameter>& parameter : parameters) {
        switch (parameter->type) {
        case 0:
            lua_pushinteger(thread, static_cast<TypedParameter<int>*>(parameter.get())->value);
            if (mSpareInts.size() < kSpareInts) {
                // Releasing the pointer leaves a null in the local list, which the later clear
                // accepts. At most 16 spares are kept; beyond that the parameter is freed with the
                // list.
                mSpareInts.emplace_back(static_cast<TypedParameter<int>*>(parameter.release()));
            }
            break;
        case 1:
            lua_pushnumber(thread, static_cast<TypedParameter<float>*>(parameter.get())->value);
            break;
        case 2: {
            const std::string& text = static_cast<TypedParameter<std::string>*>(parameter.get())->value;
            // The length is passed along, so zero bytes inside the text reach the script.
            lua_pushlstring(thread, text.data(), text.size());
            break;
        }
        case 3: {
            auto* objectParameter = static_cast<ObjectParameterType*>(parameter.get());
            gnLuaPushObject(thread, objectParameter->object, objectParameter->typeName.c_str());
            break;
        }
        default:
            gnLogError("%s", "Invalid Parameter type");
            // Continues the loop, not the switch: nothing was pushed, so the count must not grow.
            // lua_resume finds the function by counting down from the top, and a wrong count would
            // make it call another value.
            continue;
        }
        ++count;
    }
    parameters.clear();
    // The next call's queue keeps the room this one grew.
    if (mParameters.empty()) {
        mParameters.swap(parameters);
    }

    const int status = resumeWithinBudget(mStack.get(), thread, count);
    if (status == LUA_YIELD) {
        // The registry reference passes to the new entry in mThreads; wake or the destructor
        // releases it later.
        insertThread(reference, yieldedWait(thread), name);
        return true;
    }
    if (status != 0) {
        gnLogError("%s", ("Error executing function " + name + ": " + resumeErrorText(thread, status)).c_str());
        // Lua 5.1 cannot resume a coroutine that ended in an error, so this one is not recycled.
        // Its error text had to be read before the reference goes, and the collection has to come
        // after, when this reference no longer holds it.
        luaL_unref(L, LUA_REGISTRYINDEX, reference);
        collectAfterFailure(mStack.get());
        return false;
    }
    recycleThread(thread, reference);
    return true;
}

lua_State* GNLuaEngine::takeThread(int* reference) {
    lua_State* L = mStack->getLuaState();
    if (mIdleThreads.empty()) {
        // lua_newthread leaves the coroutine on the main stack, and luaL_ref takes it off again
        // while storing it, so the main stack ends as it began.
        lua_State* thread = lua_newthread(L);
        *reference = luaL_ref(L, LUA_REGISTRYINDEX);
        return thread;
    }
    const IdleThread idle = mIdleThreads.back();
    mIdleThreads.pop_back();
    // A call may have given its coroutine globals of its own (setfenv(0, ...)): the next starts with the
    // shared ones.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_xmove(L, idle.thread, 1);
    lua_replace(idle.thread, LUA_GLOBALSINDEX);
    *reference = idle.reference;
    return idle.thread;
}

void GNLuaEngine::recycleThread(lua_State* thread, int reference) {
    constexpr size_t kIdleThreads = 8;
    // What the call returned stays on a finished coroutine's stack.
    lua_settop(thread, 0);
    // The reference is kept along with the pointer, which would otherwise dangle after a
    // collection. With eight already idle, a ninth is let go.
    if (mIdleThreads.size() < kIdleThreads) {
        mIdleThreads.push_back({thread, reference});
        return;
    }
    luaL_unref(mStack->getLuaState(), LUA_REGISTRYINDEX, reference);
}

bool GNLuaEngine::isTaskRunning(int waitId) const {
    return mRunningTasks.count(waitId) != 0;
}

// A coroutine that yields -7 sleeps while id 7 is present. Ids must be positive to be waited for,
// since a yielded 0 or positive number is a time.
void GNLuaEngine::addRunningTask(int waitId, lua_State* L) {
    mRunningTasks.emplace(waitId, L);
}

void GNLuaEngine::removeRunningTask(int waitId) {
    // Resumes nothing by itself: the coroutines waiting for the id wake in the next update.
    mRunningTasks.erase(waitId);
}

void GNLuaEngine::resumeSleepingThreads() {
    // With this flag update skips the test for time left, so a sleeper with 5 seconds to go wakes
    // although no time is subtracted.
    mResumeNow = true;
    update(0.0f);
    mResumeNow = false;
}

void GNLuaEngine::update(float dt) {
    if (mThreads.empty()) {
        return;
    }
    // The loop reads members after each wake, and a resumed script may have released the engine's
    // last holder.
    GNRetained<GNLuaEngine> keepAlive(this);
    const double elapsed = static_cast<double>(dt);
    size_t index = 0;
    while (index < mThreads.size()) {
        SleepingThread& thread = mThreads[index];
        if (thread.wait >= 0.0) {
            // The wait must drop below 0, not just reach it: with 1.0 to sleep and steps of 0.25,
            // the fourth update leaves 0.0 and the fifth wakes the coroutine. One that yielded 0
            // wakes at the next update with a positive dt.
            thread.wait -= elapsed;
            if (thread.wait >= 0.0 && !mResumeNow) {
                ++index;
                continue;
            }
        } else if (mRunningTasks.count(gnLuaNumberToInt(-thread.wait)) != 0) {
            // The wait is minus the task id, so -7 looks up 7. An id that was never added counts
            // as ended.
            ++index;
            continue;
        }
        // An update nested in a resume leaves the coroutine being resumed alone.
        if (thread.resuming) {
            ++index;
            continue;
        }
        // Copied because a resume may insert or erase entries, after which the reference named
        // thread no longer holds. Example: from keys 3, 5, 9, waking 5 ends it and starts 7; the
        // first key above 5 is then 7, so the loop goes on there and skips none.
        const int reference = thread.reference;
        wake(reference);
        // The coroutine may have started or ended others: go on after its key.
        index = static_cast<size_t>(std::upper_bound(mThreads.begin(), mThreads.end(), reference,
                                                     [](int key, const SleepingThread& entry) {
                                                         return key < entry.reference;
                                                     }) -
                                    mThreads.begin());
    }
}

void GNLuaEngine::wake(int reference) {
    // The key must be present, as the result is used without a check. The flag also keeps a nested
    // update from erasing this entry while its coroutine runs.
    findThread(reference)->resuming = true;
    lua_State* L = mStack->getLuaState();
    lua_rawgeti(L, LUA_REGISTRYINDEX, reference);
    lua_State* thread = lua_tothread(L, -1);
    lua_pop(L, 1);
    // No values are passed, so the script's yield returns nothing. A reference that holds no
    // coroutine is treated as a failed run, which removes the entry.
    const int status = thread ? resumeWithinBudget(mStack.get(), thread, 0) : LUA_ERRRUN;
    // Looked up again because coroutines started or ended during the resume may have moved the
    // entry.
    auto entry = findThread(reference);
    if (status == LUA_YIELD) {
        entry->wait = yieldedWait(thread);
        entry->resuming = false;
        return;
    }
    if (status != 0) {
        const std::string message = thread ? resumeErrorText(thread, status) : "no coroutine";
        gnLogError("%s", ("Lua Error on resuming thread of function " + entry->function + ": " + message).c_str());
    }
    // Comes after the message, which reads the entry's function name. A coroutine that has slept
    // is released here even when it finished well; it does not join the idle ones.
    mThreads.erase(entry);
    luaL_unref(L, LUA_REGISTRYINDEX, reference);
    if (status != 0) {
        collectAfterFailure(mStack.get());
    }
}

std::vector<GNLuaEngine::SleepingThread>::iterator GNLuaEngine::findThread(int reference) {
    // Finds the first entry whose key is not below the reference: the entry itself when present,
    // else the place where it belongs.
    return std::lower_bound(mThreads.begin(), mThreads.end(), reference,
                            [](const SleepingThread& entry, int key) { return entry.reference < key; });
}

void GNLuaEngine::insertThread(int reference, double wait, const std::string& function) {
    // Inserting at that place keeps the order both binary searches rely on: 5 goes between 3 and
    // 9. Keys stay unique, since Lua does not hand out a reference number that is still in use.
    mThreads.insert(findThread(reference), SleepingThread{wait, reference, false, function});
}

} // namespace gannet
