#include "gannet/base/GNDisplayLinkDirector.h"

#include "gannet/base/GNPoolManager.h"
#include "gannet/platform/GNApplication.h"
#include "gannet/support/GNLog.h"

namespace gannet {

GNDisplayLinkDirector::GNDisplayLinkDirector() = default;

GNDisplayLinkDirector::~GNDisplayLinkDirector() = default;

void GNDisplayLinkDirector::setAnimationInterval(double interval) {
    mAnimationInterval = interval;
    if (!mInvalid) {
        stopAnimation();
        startAnimation();
    }
}

void GNDisplayLinkDirector::stopAnimation() {
    mInvalid = true;
}

void GNDisplayLinkDirector::startAnimation() {
    readClock(mLastUpdate);
    mInvalid = false;
    // The application re-creates the display link with the interval; there is none in tests.
    if (GNApplication* application = GNApplication::sharedApplication()) {
        application->setAnimationInterval(mAnimationInterval);
    }
}

void GNDisplayLinkDirector::mainLoop() {
    if (mPurgeDirectorInNextLoop) {
        mPurgeDirectorInNextLoop = false;
        // Destroys this director.
        purgeDirector();
    } else if (!mInvalid) {
        drawScene();
        GNPoolManager::sharedPoolManager()->pop();
    }
    // The frame's log lines reach the output together.
    gnFlushLog();
}

} // namespace gannet
