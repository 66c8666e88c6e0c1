#pragma once

#include "gannet/script_support/GNScriptEngineProtocol.h"
#include "gannet/script_support/GNScriptObjectKeeper.h"

namespace gannet {

class GNScheduler;

// Holds the one current script engine (one reference) and runs its update once per frame on the
// director's scheduler while it is current. Main thread only.
class GNScriptEngineManager {
public:
    ~GNScriptEngineManager();

    // Null while no engine is current.
    GNScriptEngineProtocol* getScriptEngine() const { return mScriptEngine; }
    // Drops the current engine, then retains this one and schedules its update. The current engine again
    // changes nothing (dropping it first could free it); null only drops the current one.
    void setScriptEngine(GNScriptEngineProtocol* engine);
    void removeScriptEngine();

private:
    GNScriptEngineProtocol* mScriptEngine = nullptr;
    // Where the engine's update was scheduled: the director may have been replaced since.
    GNScheduler* mScheduler = nullptr;
};

// The process-wide holder, created empty on first use.
GNScriptEngineManager* getScriptEngineManager();
// Destroys the holder, dropping its engine; the next getScriptEngineManager makes a new one. The
// director's ordered shutdown calls it while the scheduler still exists.
void purgeScriptEngineManager();
// True when the current engine took the assertion message.
bool assertScriptCompatible(const char* message);

// Keepers of script twins, told of every object with a twin that ends, even while their engine is not the
// current one (a paused script still holds its objects).
void gnAddScriptObjectKeeper(GNScriptObjectKeeper* keeper);
void gnRemoveScriptObjectKeeper(GNScriptObjectKeeper* keeper);
// Called as an engine object ends: tells the current engine when the object has a script twin (or when
// the engine's kind asks to hear of every object), and every keeper when it has one.
void gnScriptObjectDestroyed(GNObject* object);

} // namespace gannet
