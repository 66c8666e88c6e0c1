#include "gannet/platform/GNDirectorCaller.h"

#include "gannet/base/GNDirector.h"
#include "gannet/platform/GNDisplayLink.h"
#include "gannet/platform/GNPlatformWindow.h"
#include "gannet/platform/GNRunLoop.h"

#include <climits>
#include <cmath>

namespace gannet {

namespace {
GNDirectorCaller* sharedCaller = nullptr;
}

GNDirectorCaller::~GNDirectorCaller() = default;

GNDirectorCaller* GNDirectorCaller::sharedDirectorCaller() {
    if (!sharedCaller) {
        sharedCaller = new GNDirectorCaller();
    }
    return sharedCaller;
}

void GNDirectorCaller::destroy() {
    delete sharedCaller;
    sharedCaller = nullptr;
}

void GNDirectorCaller::startMainLoop() {
    recreateDisplayLink();
}

void GNDirectorCaller::setAnimationInterval(double interval) {
    const double refreshes = std::trunc(interval * 60.0);
    // Below one refresh (or not a number) the link would never fire; past INT_MAX the conversion is
    // undefined.
    if (!(refreshes >= 1.0)) {
        mInterval = 1;
    } else if (refreshes > static_cast<double>(INT_MAX)) {
        mInterval = INT_MAX;
    } else {
        mInterval = static_cast<int>(refreshes);
    }
    recreateDisplayLink();
}

void GNDirectorCaller::doCaller() {
    if (GNPlatformWindow* view = GNPlatformWindow::sharedEGLView()) {
        view->makeCurrent();
    }
    // The main loop may purge the director, which destroys this driver: nothing may follow it.
    GNDirector::sharedDirector()->mainLoop();
}

void GNDirectorCaller::recreateDisplayLink() {
    if (mDisplayLink) {
        mDisplayLink->invalidate();
    }
    mDisplayLink = std::make_unique<GNDisplayLink>([this] { doCaller(); });
    mDisplayLink->setFrameInterval(mInterval);
    mDisplayLink->addToRunLoop(GNRunLoop::mainRunLoop());
}

} // namespace gannet
