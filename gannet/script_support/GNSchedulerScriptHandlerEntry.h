#pragma once

#include "gannet/script_support/GNScriptHandlerEntry.h"

namespace gannet {

class GNTimer;

// A script timer: the scheduler runs the entry's timer until the entry is marked for deletion.
class GNSchedulerScriptHandlerEntry : public GNScriptHandlerEntry {
public:
    // Autoreleased.
    static GNSchedulerScriptHandlerEntry* create(int handler, float interval, bool paused);
    ~GNSchedulerScriptHandlerEntry() override;

    GNTimer* getTimer() const { return mTimer; }
    bool isPaused() const { return mPaused; }
    bool isMarkedForDeletion() const { return mMarkedForDeletion; }
    void markedForDeletion() { mMarkedForDeletion = true; }

private:
    GNSchedulerScriptHandlerEntry(int handler, float interval, bool paused);

    GNTimer* mTimer;
    bool mPaused;
    bool mMarkedForDeletion;
};

} // namespace gannet
