#include "gannet/script_support/GNScriptEngineManager.h"

namespace gannet {

void GNScriptEngineManager::setScriptEngine(GNScriptEngineProtocol* engine) {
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
    static GNScriptEngineManager manager;
    return &manager;
}

bool assertScriptCompatible(const char* message) {
    GNScriptEngineProtocol* engine = getScriptEngineManager()->getScriptEngine();
    return engine != nullptr && engine->handleAssert(message ? message : "");
}

} // namespace gannet
