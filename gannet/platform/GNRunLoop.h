#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace gannet {

class GNDisplayLink;

// The main thread's loop on this platform. Each display refresh (60 per second) it first takes the
// events (window input, replayed input) and then fires the display links that are due.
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

    // With a positive time the loop no longer waits, and every frame advances the director's clock by
    // exactly that time (to the microsecond); 0 gives the director the wall clock back.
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
    void advanceFixedClock();

    std::vector<Entry> mLinks;
    uint64_t mNextSerial = 1;
    std::function<bool(uint64_t)> mEventSource;
    bool mStopped = false;
    uint64_t mFramesFired = 0;
    double mFixedFrameTime = 0.0;
};

} // namespace gannet
