#pragma once

#include <cstdint>
#include <functional>

namespace gannet {

class GNRunLoop;

// Calls its target on every frame-interval-th display refresh of the run loop it was added to.
class GNDisplayLink {
public:
    explicit GNDisplayLink(std::function<void()> target);
    // Leaves the run loop.
    ~GNDisplayLink();

    GNDisplayLink(const GNDisplayLink&) = delete;
    GNDisplayLink& operator=(const GNDisplayLink&) = delete;

    // Intervals below 1 are taken as 1.
    void setFrameInterval(int frameInterval);
    int getFrameInterval() const { return mFrameInterval; }

    void addToRunLoop(GNRunLoop& runLoop);
    // Leaves the run loop for good; the target is not called again.
    void invalidate();
    bool isValid() const { return mRunLoop != nullptr; }

    // Counts one display refresh; true when this refresh is the one the target is due on.
    bool countRefresh();
    const std::function<void()>& getTarget() const { return mTarget; }

private:
    std::function<void()> mTarget;
    int mFrameInterval = 1;
    int mRefreshesSinceFired = 0;
    GNRunLoop* mRunLoop = nullptr;
};

} // namespace gannet
