/*
 * Owns the installed script engine and implements the entries that tie script functions to touches
 * and timers. The manager holds the engine by plain ownership, deleting it on replacement, removal
 * or its own destruction. Entries reach that engine through getScriptEngineManager when they end,
 * to have their handler removed.
 */
#include "gannet/script_support/GNScriptSupport.h"

#include "gannet/base/GNTimer.h"

namespace gannet {

void GNScriptEngineManager::setScriptEngine(GNScriptEngineProtocol* engine) {
    // Without this check, installing the current engine again would delete it and then store the
    // dead pointer. A null argument passes through and leaves no engine installed.
    if (engine == mScriptEngine) {
        return;
    }
    removeScriptEngine();
    mScriptEngine = engine;
}

void GNScriptEngineManager::removeScriptEngine() {
    delete mScriptEngine;
    mScriptEngine = nullptr;
}

GNScriptEngineManager::~GNScriptEngineManager() {
    removeScriptEngine();
}

GNScriptEngineManager* getScriptEngineManager() {
    // Built on the first call and destroyed at process exit, when its destructor deletes an engine
    // still installed.
    static GNScriptEngineManager manager;
    return &manager;
}

bool assertScriptCompatible(const char* message) {
    GNScriptEngineProtocol* engine = getScriptEngineManager()->getScriptEngine();
    return engine != nullptr && engine->handleAssert(message ? message : "");
}

namespace {

// The base constructor draws from this counter, so a touch entry made first gets 1 and a timer
// entry made next gets 2.
int nextScriptHandlerEntryId() {
    static int lastEntryId = 0;
    return ++lastEntryId;
}

} // namespace

GNScriptHandlerEntry::GNScriptHandlerEntry(int handler)
    : mHandler(handler), mEntryId(nextScriptHandlerEntryId()) {}

GNScriptHandlerEntry* GNScriptHandlerEntry::create(int handler) {
    auto* entry = new GNScriptHandlerEntry(handler);
    entry->autorelease();
    return entry;
}

GNScriptHandlerEntry::~GNScriptHandlerEntry() {
    GNScriptEngineProtocol* engine = getScriptEngineManager()->getScriptEngine();
    if (mHandler != 0 && engine != nullptr) {
        engine->removeScriptHandler(mHandler);
    }
}

GNTouchScriptHandlerEntry::GNTouchScriptHandlerEntry(int handler, bool isMultiTouches, int32_t priority,
                                                     bool swallowsTouches)
    : GNScriptHandlerEntry(handler), mIsMultiTouches(isMultiTouches), mPriority(priority),
      mSwallowsTouches(swallowsTouches) {}

GNTouchScriptHandlerEntry* GNTouchScriptHandlerEntry::create(int handler, bool isMultiTouches,
                                                             int32_t priority, bool swallowsTouches) {
    auto* entry = new GNTouchScriptHandlerEntry(handler, isMultiTouches, priority, swallowsTouches);
    entry->autorelease();
    return entry;
}

GNSchedulerScriptHandlerEntry::GNSchedulerScriptHandlerEntry(int handler, float interval, bool paused)
    : GNScriptHandlerEntry(handler), mTimer(GNTimer::timerWithScriptHandler(handler, interval)),
      mPaused(paused), mMarkedForDeletion(false) {
    // This reference is given back in the destructor, before the base destructor asks the engine
    // to remove the handler.
    mTimer->retain();
}

GNSchedulerScriptHandlerEntry* GNSchedulerScriptHandlerEntry::create(int handler, float interval,
                                                                     bool paused) {
    auto* entry = new GNSchedulerScriptHandlerEntry(handler, interval, paused);
    entry->autorelease();
    return entry;
}

GNSchedulerScriptHandlerEntry::~GNSchedulerScriptHandlerEntry() {
    mTimer->release();
}

} // namespace gannet
