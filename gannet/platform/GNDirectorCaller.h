#pragma once

#include <memory>

namespace gannet {

class GNDisplayLink;

// The frame driver: a display link on the main run loop that runs the director's main loop once per
// display refresh, or on every interval-th refresh.
class GNDirectorCaller {
public:
    ~GNDirectorCaller();

    GNDirectorCaller(const GNDirectorCaller&) = delete;
    GNDirectorCaller& operator=(const GNDirectorCaller&) = delete;

    // Created on first use.
    static GNDirectorCaller* sharedDirectorCaller();
    // Releases the shared driver and its display link; the next sharedDirectorCaller makes a new one.
    static void destroy();

    // (Re)creates the display link with the current frame interval.
    void startMainLoop();
    // Frame interval = seconds x 60 truncated (at least 1), then a new display link.
    void setAnimationInterval(double interval);
    // The display link's target: makes the view's GL context current and runs the director's main loop.
    void doCaller();

    int interval() const { return mInterval; }
    void setInterval(int interval) { mInterval = interval; }
    // Null until the main loop is started.
    GNDisplayLink* getDisplayLink() const { return mDisplayLink.get(); }

private:
    GNDirectorCaller() = default;
    void recreateDisplayLink();

    std::unique_ptr<GNDisplayLink> mDisplayLink;
    int mInterval = 1;
};

} // namespace gannet
