/*
 * Gives each script handler an entry id and asks the current engine to drop the handler when the
 * entry ends.
 */
#include "gannet/script_support/GNScriptHandlerEntry.h"

#include "gannet/script_support/GNScriptEngineManager.h"

namespace gannet {

namespace {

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

// Looks up the engine now, not at creation. With handler 0 or no current engine, no removal is
// requested.
GNScriptHandlerEntry::~GNScriptHandlerEntry() {
    GNScriptEngineProtocol* engine = getScriptEngineManager()->getScriptEngine();
    if (mHandler != 0 && engine != nullptr) {
        engine->removeScriptHandler(mHandler);
        mHandler = 0;
    }
}

} // namespace gannet
