#pragma once

#include "gannet/script_support/GNScriptEngineProtocol.h"

namespace gannet {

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

} // namespace gannet
