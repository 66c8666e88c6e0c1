/*
 * Checks how the frame driver turns seconds into display refreshes and passes them on to the
 * director's main loop. The driver hangs a display link on the main run loop, and the tests call
 * refresh() themselves to stand in for the screen. Driver, run loop and director are shared by the
 * process, so each test destroys the driver to stop frames reaching later ones.
 */
#include "gannet/platform/GNDirectorCaller.h"
#include "gannet/base/GNDirector.h"
#include "gannet/platform/GNDisplayLink.h"
#include "gannet/platform/GNRunLoop.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace gannet;

// For example, 1/45 s gives 1.33 and is cut to 1, while 1/120 s gives 0.5, is cut to 0 and raised
// to 1. NaN and negative values also end at 1, and 1e300 is held at INT_MAX.
TEST(GNDirectorCallerTest, FrameIntervalIsSecondsTimesSixtyTruncatedAndAtLeastOne) {
    struct Case {
        double seconds;
        int refreshes;
    } cases[] = {
        {1.0 / 60.0, 1},  {1.0 / 30.0, 2}, {0.25, 15}, {1.0 / 45.0, 1},   {1.0, 60},
        {1.0 / 120.0, 1}, {0.0, 1},        {-0.5, 1},  {std::nan(""), 1}, {1e300, INT_MAX},
    };
    GNDirectorCaller* caller = GNDirectorCaller::sharedDirectorCaller();
    for (const Case& c : cases) {
        caller->setAnimationInterval(c.seconds);
        EXPECT_EQ(caller->interval(), c.refreshes) << c.seconds;
        ASSERT_NE(caller->getDisplayLink(), nullptr);
        EXPECT_EQ(caller->getDisplayLink()->getFrameInterval(), c.refreshes) << c.seconds;
    }
    GNDirectorCaller::destroy();
}

TEST(GNDirectorCallerTest, StartMainLoopKeepsTheIntervalAndReplacesTheLink) {
    GNDirectorCaller* caller = GNDirectorCaller::sharedDirectorCaller();
    caller->setAnimationInterval(1.0 / 30.0);
    GNDisplayLink* first = caller->getDisplayLink();
    caller->startMainLoop();
    GNDisplayLink* second = caller->getDisplayLink();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getFrameInterval(), 2);
    EXPECT_TRUE(GNRunLoop::mainRunLoop().hasDisplayLink(second));
    // A new link may be placed at the address of the old one. The pointer would then be registered
    // again, and this check would contradict the one above.
    if (first != second) {
        EXPECT_FALSE(GNRunLoop::mainRunLoop().hasDisplayLink(first));
    }
    GNDirectorCaller::destroy();
    EXPECT_FALSE(GNRunLoop::mainRunLoop().hasDisplayLink(second));
}

// Sixty is a multiple of each interval used (1, 2 and 15), so the frame count is exact wherever
// the counting starts: 0.25 s gives 60 / 15 = 4.
TEST(GNDirectorCallerTest, RunsTheDirectorsMainLoopOnEveryIntervalthRefresh) {
    struct Case {
        double seconds;
        uint32_t framesPerSixtyRefreshes;
    } cases[] = {{1.0 / 60.0, 60}, {1.0 / 30.0, 30}, {0.25, 4}};
    GNDirector* director = GNDirector::sharedDirector();
    // A stopped director would idle in its main loop.
    director->startAnimation();
    GNRunLoop& runLoop = GNRunLoop::mainRunLoop();
    for (const Case& c : cases) {
        GNDirectorCaller::sharedDirectorCaller()->setAnimationInterval(c.seconds);
        // The director's total keeps growing across the cases, so only the difference is compared.
        const uint32_t framesBefore = director->getTotalFrames();
        for (int refresh = 0; refresh < 60; ++refresh) {
            runLoop.refresh();
        }
        EXPECT_EQ(director->getTotalFrames() - framesBefore, c.framesPerSixtyRefreshes) << c.seconds;
    }
    GNDirectorCaller::destroy();
}

TEST(GNDirectorCallerTest, DestroyedDriverRunsNoMoreFrames) {
    GNDirector* director = GNDirector::sharedDirector();
    director->startAnimation();
    GNDirectorCaller::sharedDirectorCaller()->startMainLoop();
    GNDirectorCaller::destroy();
    const uint32_t framesBefore = director->getTotalFrames();
    GNRunLoop::mainRunLoop().refresh();
    EXPECT_EQ(director->getTotalFrames(), framesBefore);
}
