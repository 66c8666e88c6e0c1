/*
 * Drives display links through a run loop, by calling refresh() directly or by run() with a fixed
 * frame time, and checks how often and in which refresh their targets fire. Each test builds its
 * own loop, and the targets count into locals they capture by reference. Tests that set a fixed
 * frame time put it back to 0.0 before they end.
 */
#include "gannet/platform/GNRunLoop.h"
#include "gannet/base/GNDirector.h"
#include "gannet/platform/GNDisplayLink.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

using namespace gannet;

// A link fires at the end of its interval, not at the start: with interval 15, refreshes 15 and 30
// fire, and 14 refreshes give nothing. Intervals 0 and -3 count as 1.
TEST(GNRunLoopTest, DisplayLinkFiresOnEveryIntervalthRefresh) {
    struct Case {
        int interval;
        int refreshes;
        int fires;
    } cases[] = {{1, 30, 30}, {2, 30, 15}, {15, 30, 2}, {15, 14, 0}, {0, 5, 5}, {-3, 5, 5}};
    for (const Case& c : cases) {
        GNRunLoop runLoop;
        int fires = 0;
        GNDisplayLink link([&] { ++fires; });
        link.setFrameInterval(c.interval);
        link.addToRunLoop(runLoop);
        for (int i = 0; i < c.refreshes; ++i) {
            runLoop.refresh();
        }
        EXPECT_EQ(fires, c.fires) << "interval " << c.interval;
        // The loop counts frames fired, not refreshes: 30 refreshes at interval 2 give 15.
        EXPECT_EQ(runLoop.getFramesFired(), static_cast<uint64_t>(c.fires));
    }
}

TEST(GNRunLoopTest, InvalidatedOrDestroyedLinksNeverFire) {
    GNRunLoop runLoop;
    int fires = 0;
    GNDisplayLink invalidated([&] { ++fires; });
    invalidated.addToRunLoop(runLoop);
    invalidated.invalidate();
    {
        GNDisplayLink destroyed([&] { ++fires; });
        destroyed.addToRunLoop(runLoop);
    }
    runLoop.refresh();
    EXPECT_EQ(fires, 0);
    EXPECT_FALSE(invalidated.isValid());
}

TEST(GNRunLoopTest, LinksDestroyedByAnEarlierTargetInTheSameRefreshDoNotFire) {
    GNRunLoop runLoop;
    std::vector<const char*> fired;
    std::unique_ptr<GNDisplayLink> second;
    // The first destroys itself and the second, as the director's purge destroys the frame driver.
    std::unique_ptr<GNDisplayLink> first = std::make_unique<GNDisplayLink>([&] {
        fired.push_back("first");
        second.reset();
        // This destroys the link whose target is running, so it comes last and nothing after it
        // may touch the captures.
        first.reset();
    });
    second = std::make_unique<GNDisplayLink>([&] { fired.push_back("second"); });
    first->addToRunLoop(runLoop);
    second->addToRunLoop(runLoop);
    // The first refresh would show the second link firing in the same pass, the next one a link
    // still registered after its death.
    runLoop.refresh();
    runLoop.refresh();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_STREQ(fired[0], "first");
}

TEST(GNRunLoopTest, RunEndsAfterTheFramesOrWhenTheEventSourceQuits) {
    GNRunLoop runLoop;
    runLoop.setFixedFrameTime(0.01);
    int fires = 0;
    GNDisplayLink link([&] { ++fires; });
    link.addToRunLoop(runLoop);
    runLoop.run(5);
    EXPECT_EQ(fires, 5);

    // Quitting in the seventh refresh: the links do not fire in it.
    int refreshes = 0;
    runLoop.setEventSource([&](uint64_t) { return ++refreshes < 7; });
    runLoop.run();
    EXPECT_EQ(refreshes, 7);
    // Six of the seven refreshes fire, on top of the five frames from before: 5 + 6 = 11.
    EXPECT_EQ(fires, 11);

    // The old source would end the next run at once, as refreshes is already 7.
    runLoop.setEventSource(nullptr);
    GNDisplayLink stopper([&] { runLoop.stop(); });
    stopper.addToRunLoop(runLoop);
    runLoop.run(100);
    EXPECT_EQ(fires, 12);
    runLoop.setFixedFrameTime(0.0);
}

TEST(GNRunLoopTest, EventSourceSeesTheFramesFiredSoFar) {
    GNRunLoop runLoop;
    runLoop.setFixedFrameTime(0.01);
    GNDisplayLink link([] {});
    link.setFrameInterval(2);
    link.addToRunLoop(runLoop);
    std::vector<uint64_t> seen;
    runLoop.setEventSource([&](uint64_t framesFired) {
        seen.push_back(framesFired);
        return true;
    });
    runLoop.run(2);
    // The source is asked before the links fire, once per refresh. At interval 2 two frames take
    // four refreshes, and the first frame shows only from the third on.
    EXPECT_EQ(seen, (std::vector<uint64_t>{0, 0, 1, 1}));
    runLoop.setFixedFrameTime(0.0);
}

TEST(GNRunLoopTest, FixedFrameTimeAdvancesTheDirectorsClockByExactlyThatTimePerFrame) {
    GNDirector* director = GNDirector::sharedDirector();
    GNRunLoop runLoop;
    runLoop.setFixedFrameTime(0.025);
    director->stopAnimation();
    director->startAnimation();
    std::vector<float> deltas;
    GNDisplayLink link([&] {
        director->drawScene();
        deltas.push_back(director->getDeltaTime());
    });
    // Four frames now span twelve refreshes, yet each delta stays 0.025: the fixed time belongs to
    // a fired frame, not to a refresh.
    link.setFrameInterval(3);
    link.addToRunLoop(runLoop);
    runLoop.run(4);
    runLoop.setFixedFrameTime(0.0);
    ASSERT_EQ(deltas.size(), 4u);
    for (float delta : deltas) {
        // Exact to the microsecond; the float sum of seconds and microseconds may differ in the last bit.
        EXPECT_NEAR(delta, 0.025f, 1e-6f);
    }
}

TEST(GNRunLoopTest, FixedFrameTimeOutsideItsRangeIsRefused) {
    GNRunLoop runLoop;
    runLoop.setFixedFrameTime(0.5);
    // NaN fails every comparison, so a check that only looks for values too small or too large
    // would let it in.
    for (double bad : {-1.0, 1e9, std::numeric_limits<double>::quiet_NaN()}) {
        runLoop.setFixedFrameTime(bad);
        EXPECT_EQ(runLoop.getFixedFrameTime(), 0.5);
    }
    runLoop.setFixedFrameTime(0.0);
}
