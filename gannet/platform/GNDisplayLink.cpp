/*
 * Counts a run loop's display refreshes and tells when the target is due; joining and leaving go
 * through one plain run loop pointer.
 */
#include "gannet/platform/GNDisplayLink.h"

#include "gannet/platform/GNRunLoop.h"

#include <utility>

namespace gannet {

GNDisplayLink::GNDisplayLink(std::function<void()> target) : mTarget(std::move(target)) {}

GNDisplayLink::~GNDisplayLink() {
    invalidate();
}

void GNDisplayLink::setFrameInterval(int frameInterval) {
    mFrameInterval = frameInterval < 1 ? 1 : frameInterval;
}

void GNDisplayLink::addToRunLoop(GNRunLoop& runLoop) {
    invalidate();
    mRefreshesSinceFired = 0;
    mRunLoop = &runLoop;
    runLoop.addDisplayLink(this);
}

void GNDisplayLink::invalidate() {
    if (mRunLoop) {
        mRunLoop->removeDisplayLink(this);
        mRunLoop = nullptr;
    }
}

bool GNDisplayLink::countRefresh() {
    // With an interval of 3, two refreshes return false, the third returns true and the count
    // restarts.
    if (++mRefreshesSinceFired < mFrameInterval) {
        return false;
    }
    mRefreshesSinceFired = 0;
    return true;
}

} // namespace gannet
