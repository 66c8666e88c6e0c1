/*
 * Keeps the current script engine alive and updated, and passes on the end of engine objects.
 * Installing an engine first takes the old one off its scheduler, then takes a reference on the
 * new engine and on the scheduler that will update it. The keeper list is separate from the
 * holder, so keepers are told even when no engine or holder exists.
 */
#include "gannet/script_support/GNScriptEngineManager.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"

#include <algorithm>
#include <vector>

namespace gannet {

namespace {

// A heap object rather than a static one: an engine released during static destruction would reach a
// scheduler and a pool that are already gone.
GNScriptEngineManager* sharedManager = nullptr;

// The list is not deleted, so a keeper that ends during static destruction can still remove
// itself.
std::vector<GNScriptObjectKeeper*>& scriptObjectKeepers() {
    static std::vector<GNScriptObjectKeeper*>* keepers = new std::vector<GNScriptObjectKeeper*>();
    return *keepers;
}

} // namespace

GNScriptEngineManager::~GNScriptEngineManager() {
    removeScriptEngine();
}

void GNScriptEngineManager::setScriptEngine(GNScriptEngineProtocol* engine) {
    if (engine == mScriptEngine) {
        return;
    }
    removeScriptEngine();
    if (!engine) {
        return;
    }
    engine->retain();
    mScriptEngine = engine;
    mScheduler = GNDirector::sharedDirector()->getScheduler();
    mScheduler->retain();
    mScheduler->scheduleUpdateForTarget(engine, 0, false);
}

void GNScriptEngineManager::removeScriptEngine() {
    if (!mScriptEngine) {
        return;
    }
    GNScriptEngineProtocol* engine = mScriptEngine;
    GNScheduler* scheduler = mScheduler;
    // Cleared first: the release may run code that asks for the current engine.
    mScriptEngine = nullptr;
    mScheduler = nullptr;
    // Unscheduling comes while both references are held, so neither the scheduler nor the engine
    // can vanish before the update is taken off.
    scheduler->unscheduleUpdateForTarget(engine);
    scheduler->release();
    engine->release();
}

GNScriptEngineManager* getScriptEngineManager() {
    if (!sharedManager) {
        sharedManager = new GNScriptEngineManager();
    }
    return sharedManager;
}

void purgeScriptEngineManager() {
    GNScriptEngineManager* manager = sharedManager;
    // Cleared before the delete, so code run by the engine's release cannot reach a half-destroyed
    // holder.
    sharedManager = nullptr;
    delete manager;
}

bool assertScriptCompatible(const char* message) {
    GNScriptEngineProtocol* engine = getScriptEngineManager()->getScriptEngine();
    return engine != nullptr && engine->handleAssert(message ? message : "");
}

void gnAddScriptObjectKeeper(GNScriptObjectKeeper* keeper) {
    scriptObjectKeepers().push_back(keeper);
}

// Removes every equal pointer: with A, B, A in the list, removing A leaves only B. An unknown
// keeper changes nothing.
void gnRemoveScriptObjectKeeper(GNScriptObjectKeeper* keeper) {
    std::vector<GNScriptObjectKeeper*>& keepers = scriptObjectKeepers();
    keepers.erase(std::remove(keepers.begin(), keepers.end(), keeper), keepers.end());
}

void gnScriptObjectDestroyed(GNObject* object) {
    // Reads the pointer directly, since getScriptEngineManager would create a holder just because
    // an object ended.
    GNScriptEngineProtocol* engine = sharedManager ? sharedManager->getScriptEngine() : nullptr;
    if (engine && (object->mLuaID != 0 || engine->getScriptType() == kGNScriptTypeOther)) {
        engine->removeScriptObjectByGNObject(object);
    }
    if (object->mLuaID == 0) {
        return;
    }
    const std::vector<GNScriptObjectKeeper*>& keepers = scriptObjectKeepers();
    // Indexing with a fresh size each pass copes with a keeper being added during a call, which
    // could invalidate iterators.
    for (size_t i = 0; i < keepers.size(); ++i) {
        keepers[i]->removeScriptObjectByGNObject(object);
    }
}

} // namespace gannet
