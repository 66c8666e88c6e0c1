#pragma once

#include "gannet/base/GNObject.h"

namespace gannet {

class GNDictionary;
class GNProfilingTimer;

// Named timers for measuring blocks of code; one shared profiler lives until the process ends.
class GNProfiler : public GNObject {
public:
    GNProfiler();
    ~GNProfiler() override;

    static GNProfiler* sharedProfiler();

    // A new timer (values as after a reset), kept under its name and returned; null for an empty name.
    GNProfilingTimer* createAndAddTimerWithName(const char* timerName);
    void releaseTimer(const char* timerName);
    void releaseAllTimers();
    void displayTimers();

    // Timer name to GNProfilingTimer.
    GNDictionary* mActiveTimers;
};

// Starts a timed block, creating the timer on first use.
void GNProfilingBeginTimingBlock(const char* timerName);
void GNProfilingEndTimingBlock(const char* timerName);
void GNProfilingResetTimingBlock(const char* timerName);

} // namespace gannet
