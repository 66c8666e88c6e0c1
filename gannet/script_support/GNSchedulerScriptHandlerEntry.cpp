/*
 * Pairs a script handler id with a timer built for that id and interval, sharing one lifetime. The
 * entry comes back autoreleased, so a caller that keeps it must retain it.
 */
#include "gannet/script_support/GNSchedulerScriptHandlerEntry.h"

#include "gannet/base/GNTimer.h"

namespace gannet {

GNSchedulerScriptHandlerEntry::GNSchedulerScriptHandlerEntry(int handler, float interval, bool paused)
    : GNScriptHandlerEntry(handler), mTimer(GNTimer::timerWithScriptHandler(handler, interval)),
      mPaused(paused), mMarkedForDeletion(false) {
    // Balanced by the release in the destructor, so the pointer from getTimer stays good while the
    // entry lives.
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
