#pragma once

// The path of one frame, start to end:
//   GNRunLoop::run waits for the next 1/60 s tick (not with a fixed frame time) and refreshes:
//   1. the event source takes the window's events and the replayed input of this frame and hands them to
//      the view (touches, keys, focus changes);
//   2. each display link that is due fires: with a fixed frame time the run loop's clock moves on by one
//      step first; the frame driver (GNDirectorCaller) makes the GL context current and calls the
//      director's mainLoop;
//   3. mainLoop purges the director when it was ended, or else draws the frame (GNDirector::drawScene:
//      frame time from the installed clock, the service library's main-thread tasks and the scheduler
//      unless paused, a pending scene switch, the scene graph, statistics, buffer swap) and drains the
//      autorelease pool.
// Everything runs on the main thread.

#include "gannet/base/GNFixedStepClock.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace gannet {

class GNDisplayLink;

// The main thread's loop on this platform: one refresh per display tick, as described above.
class GNRunLoop {
public:
    static constexpr double kRefreshInterval = 1.0 / 60.0;

    static GNRunLoop& mainRunLoop();

    GNRunLoop() = default;
    ~GNRunLoop();
    GNRunLoop(const GNRunLoop&) = delete;
    GNRunLoop& operator=(const GNRunLoop&) = delete;

    // Called at the start of every refresh with the number of frames fired so far; false ends the loop
    // (the window was closed).
    void setEventSource(std::function<bool(uint64_t framesFired)> source);

    // One display refresh. False when the event source asked to quit or stop() was called.
    bool refresh();
    // Refreshes until stop(), the event source says quit, or the display links have fired maxFrames times
    // (0: no limit). Waits for each 1/60 s tick unless a fixed frame time is set.
    void run(uint64_t maxFrames = 0);
    // The loop ends after the current refresh.
    void stop() { mStopped = true; }

    // With a positive time the loop no longer waits, installs its fixed-step clock in the director, and
    // every frame advances that clock by exactly that time (to the microsecond); 0 gives the director the
    // steady clock back.
    void setFixedFrameTime(double seconds);
    double getFixedFrameTime() const { return mFixedFrameTime; }

    // Times the display links have fired their targets.
    uint64_t getFramesFired() const { return mFramesFired; }

    void addDisplayLink(GNDisplayLink* link);
    void removeDisplayLink(GNDisplayLink* link);
    bool hasDisplayLink(const GNDisplayLink* link) const;

private:
    struct Entry {
        GNDisplayLink* link;
        uint64_t serial;
    };
    bool isRegistered(const Entry& entry) const;
    // Gives the director the steady clock back when it still reads this loop's clock.
    void uninstallClock();

    std::vector<Entry> mLinks;
    uint64_t mNextSerial = 1;
    std::function<bool(uint64_t)> mEventSource;
    bool mStopped = false;
    uint64_t mFramesFired = 0;
    double mFixedFrameTime = 0.0;
    GNFixedStepClock mFixedClock;
};

} // namespace gannet
