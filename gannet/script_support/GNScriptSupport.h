#pragma once

// The seam between the engine and an installed script engine. Nothing is installed by default.

namespace gannet {

class GNObject;

class GNScriptEngineProtocol {
public:
    virtual ~GNScriptEngineProtocol() = default;
    // The engine's kind; 0 means "no scripting".
    virtual int getScriptType() { return 0; }
    virtual void removeScriptObjectByGNObject(GNObject* object) { (void)object; }
    virtual void removeScriptHandler(int handler) { (void)handler; }
    // True when the script engine took the assertion.
    virtual bool handleAssert(const char* message) {
        (void)message;
        return false;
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

} // namespace gannet
