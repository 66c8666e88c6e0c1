/*
 * Exercises the application shell from launch to shutdown without a visible window. Fake
 * applications are handed to the controller through a factory and log the hooks it calls, or build
 * a small scene whose node counts scheduler ticks and draws. The fixture tests launch a controller
 * and then feed window events to it through the window's lifecycle listener, or transactions
 * through a fake payment queue. The remaining tests create the controller in the test body,
 * because they look at what its destructor leaves behind or call run(), which does launch, frames
 * and shutdown in one go. Director, user defaults and payment queue are shared by the process, so
 * tests put them back.
 */
#include "service/platform/AppController.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/platform/GNApplication.h"
#include "gannet/platform/GNDirectorCaller.h"
#include "gannet/platform/GNEGLView.h"
#include "gannet/platform/GNRunLoop.h"
#include "gannet/support/GNUserDefault.h"
#include "service/bridge/LambdaReceiver.h"
#include "support/ResourceFolders.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using mvinternal::AppController;
using mvinternal::NotificationData;
using mvinternal::PaymentQueue;
using mvinternal::PaymentTransaction;
using mvinternal::PaymentTransactionObserver;

namespace {

// Logs the hooks the shell calls, and whether the director was paused at the time.
class RecordingApplication : public gannet::GNApplication {
public:
    explicit RecordingApplication(std::vector<std::string>* log) : mLog(log) {}
    bool applicationDidFinishLaunching() override {
        // A receiver id other than 0 is the sign that the service library was started before this
        // hook ran.
        const bool serviceLibraryStarted = mvinternal::LambdaReceiver::sharedInstance()->getReceiverId() != 0;
        mLog->push_back(serviceLibraryStarted ? "launch after service start" : "launch");
        // The launch tests still expect didFinishLaunching() of the controller to succeed, so this
        // false does not count as a failed launch.
        return false;
    }
    void applicationDidEnterBackground() override { mLog->push_back("background"); }
    void applicationWillEnterForeground() override {
        // Reading the pause state inside the hook lets a test see whether the hook came before or
        // after the director resumed.
        mLog->push_back(gannet::GNDirector::sharedDirector()->isPaused() ? "foreground while paused"
                                                                         : "foreground");
    }
    void applicationWillTerminate() override {}

private:
    std::vector<std::string>* mLog;
};

// Launches into an empty scene, as the game does.
class SceneApplication : public gannet::GNApplication {
public:
    bool applicationDidFinishLaunching() override {
        gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
        director->setOpenGLView(gannet::GNEGLView::sharedOpenGLView());
        director->runWithScene(gannet::GNScene::create());
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void applicationWillTerminate() override {}
};

// Counts the frames that ran the scheduler and the frames that drew it; can end the run at a frame.
class CountingNode : public gannet::GNNode {
public:
    void update(float /*dt*/) override {
        ++ticks;
        // The counter is raised first, so the first frame is tick 1 and a stopAtTick of 0 matches
        // no frame.
        if (ticks == stopAtTick) {
            AppController::sharedInstance()->endHeadlessRun(0, "done");
        }
    }
    void draw() override { ++draws; }

    static int ticks;
    static int draws;
    static int stopAtTick;
};
// Static because the node is created inside the run, where the test holds no pointer to it. They
// keep their values between runs, so a test has to reset them itself.
int CountingNode::ticks = 0;
int CountingNode::draws = 0;
int CountingNode::stopAtTick = 0;

class CountingApplication : public SceneApplication {
public:
    bool applicationDidFinishLaunching() override {
        SceneApplication::applicationDidFinishLaunching();
        auto* node = new CountingNode();
        node->init();
        node->scheduleUpdate();
        // The scene was only just handed to the director, so it is fetched as the next scene and
        // not as the running one.
        gannet::GNDirector::sharedDirector()->getNextScene()->addChild(node);
        // Gives up the reference that new created; after addChild the scene keeps the node alive.
        node->release();
        return true;
    }
};

class FakePaymentQueue : public PaymentQueue {
public:
    void addTransactionObserver(PaymentTransactionObserver* observer) override {
        observers.push_back(observer);
    }
    void removeTransactionObserver(PaymentTransactionObserver* observer) override {
        // Takes out every entry for this observer and does nothing when there is none, so removing
        // twice is harmless here.
        observers.erase(std::remove(observers.begin(), observers.end(), observer), observers.end());
    }
    void finishTransaction(const PaymentTransaction& transaction) override {
        finished.push_back(transaction.transactionIdentifier);
    }
    void deliver(const std::vector<PaymentTransaction>& transactions) {
        // Walks over a copy, so an observer may remove itself during the callback without
        // upsetting the loop.
        for (PaymentTransactionObserver* observer : std::vector<PaymentTransactionObserver*>(observers)) {
            observer->paymentQueueUpdatedTransactions(*this, transactions);
        }
    }

    std::vector<PaymentTransactionObserver*> observers;
    std::vector<std::string> finished;
};

class AppControllerTest : public testing::Test {
protected:
    void SetUp() override {
        gannet::GNUserDefault::purgeSharedUserDefault();
        // The director outlives the test, so its interval is remembered here and put back in
        // TearDown.
        mSavedInterval = director()->getAnimationInterval();
    }
    void TearDown() override {
        // Resuming brings back the interval stored at the pause, so it has to come before
        // setAnimationInterval; the other way round it could overwrite the restored value.
        director()->resume();
        director()->setAnimationInterval(mSavedInterval);
        // A queue declared in a test body is already destroyed at this point, so the shared
        // pointer to it must be cleared before the controller member goes.
        PaymentQueue::setDefaultQueue(nullptr);
        gannet::GNApplication::setServiceLibraryStart(nullptr);
        gannet::GNDirectorCaller::destroy();
        gannet::GNUserDefault::purgeSharedUserDefault();
    }
    static gannet::GNDirector* director() { return gannet::GNDirector::sharedDirector(); }

    void launch(const NotificationData& notification = {}) {
        mvinternal::AppLaunchOptions options;
        options.window.headless = true;
        options.notification = notification;
        std::string error;
        // A failed ASSERT leaves only this helper, and the calling test goes on; the message
        // carries the controller's own error text.
        ASSERT_TRUE(controller.didFinishLaunching(options, &error)) << error;
        ASSERT_NE(controller.window(), nullptr);
    }
    // Sends events along the path the window uses, and not to the controller directly. It needs a
    // successful launch() first, as it follows the window pointer unchecked.
    gannet::GNLifecycleListener& windowEvents() { return *controller.window()->getLifecycleListener(); }

    kmtest::ResourceFolders folders;
    std::vector<std::string> log;
    // Declared after folders and log, so it is destroyed before them and the recording application
    // can still reach the log while the controller shuts down.
    AppController controller{[this] { return new RecordingApplication(&log); }};

private:
    double mSavedInterval = 1.0 / 60.0;
};

} // namespace

TEST_F(AppControllerTest, LaunchBuildsTheViewThenRunsTheGameAfterTheServiceLibraryStart) {
    EXPECT_EQ(AppController::sharedInstance(), nullptr);
    mvinternal::AppLaunchOptions options;
    options.window.headless = true;
    // The shell decides the surface format, whatever it is handed.
    options.window.rgb565 = true;
    options.window.depthBits = 24;
    options.window.multiSampling = true;
    options.window.numberOfSamples = 4;
    std::string error;
    ASSERT_TRUE(controller.didFinishLaunching(options, &error)) << error;

    EXPECT_EQ(AppController::sharedInstance(), &controller);
    ASSERT_NE(controller.window(), nullptr);
    // Asked for 565 colour, 24 depth bits and 4 samples, the window still has 8-bit RGBA, 16 depth
    // bits and no multisampling.
    EXPECT_EQ(controller.window()->pixelFormat(), static_cast<uint32_t>(GL_RGBA8_OES));
    EXPECT_EQ(controller.window()->depthFormat(), static_cast<uint32_t>(GL_DEPTH_COMPONENT16));
    EXPECT_FALSE(controller.window()->multiSampling());
    EXPECT_EQ(controller.window()->getLifecycleListener(), &controller);
    EXPECT_NE(gannet::GNApplication::sharedApplication(), nullptr);
    // One entry is expected: the hook ran once, and the service library was up by then.
    EXPECT_EQ(log, std::vector<std::string>{"launch after service start"});
}

TEST_F(AppControllerTest, FirstActivationResumesWithoutTheForegroundHookLaterOnesCallItFirst) {
    launch();
    windowEvents().applicationWillResignActive();
    EXPECT_TRUE(director()->isPaused());
    windowEvents().applicationDidBecomeActive();
    EXPECT_FALSE(director()->isPaused());
    // The log still holds only the launch entry, so the first activation resumed the director
    // without telling the game.
    EXPECT_EQ(log, std::vector<std::string>{"launch after service start"});

    // Two rounds show that the hook comes with each later activation and not just with the second
    // one.
    for (int round = 0; round < 2; ++round) {
        log.clear();
        windowEvents().applicationWillResignActive();
        windowEvents().applicationDidBecomeActive();
        EXPECT_EQ(log, std::vector<std::string>{"foreground while paused"}) << "round " << round;
        EXPECT_FALSE(director()->isPaused());
    }
}

TEST_F(AppControllerTest, ResigningTwicePausesOnceAndKeepsTheSavedInterval) {
    launch();
    director()->setAnimationInterval(1.0 / 30.0);
    windowEvents().applicationWillResignActive();
    windowEvents().applicationWillResignActive();
    EXPECT_TRUE(director()->isPaused());
    // A paused director ticks at a quarter of a second. If the second resign stored the interval
    // again, it would store 1/4 and lose the 1/30 expected below.
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 4.0);

    windowEvents().applicationDidBecomeActive();
    EXPECT_FALSE(director()->isPaused());
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 30.0);
}

TEST_F(AppControllerTest, MinimisingReachesTheBackgroundHookAndRestoringClearsTheNotification) {
    launch({{"com.mv.framework.STARTED_FROM_NOTIFICATION", "1"}});
    log.clear();
    windowEvents().applicationWillResignActive();
    windowEvents().applicationDidEnterBackground();
    // Resigning alone logs nothing; the one entry comes from entering the background. The
    // notification data survives that step and is dropped on the way back.
    EXPECT_EQ(log, std::vector<std::string>{"background"});
    EXPECT_FALSE(controller.getNotificationData().empty());

    windowEvents().applicationWillEnterForeground();
    EXPECT_TRUE(controller.getNotificationData().empty());
    windowEvents().applicationDidBecomeActive();
    EXPECT_FALSE(director()->isPaused());
}

TEST_F(AppControllerTest, NotificationDataComesFromTheLaunchAndIsReplacedByALaterOne) {
    const NotificationData started = {{"com.mv.framework.STARTED_FROM_NOTIFICATION", "1"},
                                      {"com.mv.framework.NOTIFICATION_DATA", "daily"}};
    launch(started);
    EXPECT_EQ(controller.getNotificationData(), started);

    const NotificationData later = {{"com.mv.framework.NOTIFICATION_DATA", "reward"}};
    controller.didReceiveLocalNotification(later);
    // The whole map is replaced, not merged: the STARTED_FROM_NOTIFICATION key of the launch is
    // gone.
    EXPECT_EQ(controller.getNotificationData(), later);
}

TEST_F(AppControllerTest, LaunchWithoutANotificationLeavesTheDataEmptyUntilOneArrives) {
    launch();
    EXPECT_TRUE(controller.getNotificationData().empty());
    controller.didReceiveLocalNotification({{"com.mv.framework.NOTIFICATION_DATA", "x"}});
    EXPECT_EQ(controller.getNotificationData().size(), 1u);
    // Called on the controller itself, without a background step before it; the data is cleared
    // all the same.
    controller.applicationWillEnterForeground();
    EXPECT_TRUE(controller.getNotificationData().empty());
}

TEST_F(AppControllerTest, PurchasesAreRecordedButNeverFinishedUncredited) {
    FakePaymentQueue queue;
    // Set before the launch, because launching is when the controller registers itself as observer
    // of the default queue.
    PaymentQueue::setDefaultQueue(&queue);
    launch();
    ASSERT_EQ(queue.observers, std::vector<PaymentTransactionObserver*>{&controller});

    queue.deliver({
        {"t1", "gold.small", PaymentTransaction::kStatePurchasing},
        {"t2", "gold.small", PaymentTransaction::kStatePurchased},
        {"t3", "gold.large", PaymentTransaction::kStateFailed},
        {"t4", "gold.large", PaymentTransaction::kStateRestored},
        {"t5", "gold.large", PaymentTransaction::kStateDeferred},
        {"t6", "gold.small", PaymentTransaction::kStatePurchased},
    });
    // Only t2 and t6 are in the purchased state. Both name gold.small and both are kept, since two
    // purchases of one product are two payments.
    EXPECT_EQ(controller.getCachedPayments(), (std::vector<std::string>{"gold.small", "gold.small"}));
    // A paid purchase stays on the queue until the billing backend credits it.
    EXPECT_TRUE(queue.finished.empty());

    controller.removePaymentListener();
    EXPECT_TRUE(queue.observers.empty());
    // A second removal, with nothing registered any more, has to pass quietly.
    controller.removePaymentListener();
}

TEST_F(AppControllerTest, WithoutAStoreLaunchRegistersNowhere) {
    // No default queue is set here, so both the launch and the removal below have to cope with a
    // null queue.
    launch();
    EXPECT_TRUE(controller.getCachedPayments().empty());
    controller.removePaymentListener();
}

TEST(AppControllerLifetimeTest, DestructionLeavesTheQueueAndTheSharedInstance) {
    kmtest::ResourceFolders folders;
    gannet::GNUserDefault::purgeSharedUserDefault();
    FakePaymentQueue queue;
    PaymentQueue::setDefaultQueue(&queue);
    {
        // The log stands before the controller in this block, so it is destroyed after it and the
        // hooks can write to it until the end.
        std::vector<std::string> log;
        AppController controller([&log] { return new RecordingApplication(&log); });
        mvinternal::AppLaunchOptions options;
        options.window.headless = true;
        std::string error;
        ASSERT_TRUE(controller.didFinishLaunching(options, &error)) << error;
        EXPECT_EQ(queue.observers.size(), 1u);
    }
    // Checked after the block, when the destructor has run: no observer, no shared controller and
    // no shared application may be left.
    EXPECT_TRUE(queue.observers.empty());
    EXPECT_EQ(AppController::sharedInstance(), nullptr);
    EXPECT_EQ(gannet::GNApplication::sharedApplication(), nullptr);
    // This test has no fixture, so it clears the shared state by hand, and does so while the queue
    // object still exists.
    PaymentQueue::setDefaultQueue(nullptr);
    gannet::GNApplication::setServiceLibraryStart(nullptr);
    gannet::GNDirectorCaller::destroy();
    gannet::GNUserDefault::purgeSharedUserDefault();
}

TEST(AppControllerRunTest, RunsTheFramesSavesTheLastOneAndTakesTheEngineDown) {
    kmtest::ResourceFolders folders;
    gannet::GNUserDefault::purgeSharedUserDefault();
    gannet::GNRunLoop& runLoop = gannet::GNRunLoop::mainRunLoop();
    // The run loop is shared and goes on counting from one test to the next, so only the
    // difference says how many frames this run fired.
    const uint64_t framesBefore = runLoop.getFramesFired();
    mvinternal::AppRunOptions options;
    options.launch.window.headless = true;
    options.launch.window.width = 64;
    options.launch.window.height = 48;
    options.frames = 3;
    options.fixedFrameTime = 0.5;
    options.screenshotPath = folders.writablePath("last.png");
    {
        AppController controller([] { return new SceneApplication(); });
        EXPECT_EQ(controller.run(options), 0);
    }
    EXPECT_EQ(runLoop.getFramesFired() - framesBefore, 3u);
    EXPECT_TRUE(std::filesystem::exists(options.screenshotPath));
    // The run asked for 0.5 seconds per frame; the shared loop must not keep that for whoever uses
    // it next.
    EXPECT_EQ(runLoop.getFixedFrameTime(), 0.0);
    // The director that ran was taken down; asking again gives a fresh one.
    EXPECT_EQ(gannet::GNDirector::sharedDirector()->getTotalFrames(), 0u);
    gannet::GNApplication::setServiceLibraryStart(nullptr);
    gannet::GNUserDefault::purgeSharedUserDefault();
}

// Frames left undrawn still run the game; the screenshot's frame, and the one before it, are drawn, and a
// run ended early is drawn once more, as it ended, for its screenshot.
TEST(AppControllerRunTest, DrawingOnlyTheShotsRunsEveryFrameButDrawsTheLastTwo) {
    struct Case {
        int stopAtTick;
        bool screenshot;
        int ticks;
        int draws;
    };
    // Without a stop, 8 frames tick and frames 7 and 8 are drawn, with or without a screenshot.
    // Stopped at tick 4, none of the four frames falls among the last two planned, so the single
    // draw is the extra one for the screenshot, and without a screenshot there is none.
    const Case cases[] = {{0, true, 8, 2}, {0, false, 8, 2}, {4, true, 4, 1}, {4, false, 4, 0}};
    for (const Case& c : cases) {
        kmtest::ResourceFolders folders;
        gannet::GNUserDefault::purgeSharedUserDefault();
        // Set back for each case, as the static counters would otherwise add up over the four
        // runs.
        CountingNode::ticks = 0;
        CountingNode::draws = 0;
        CountingNode::stopAtTick = c.stopAtTick;
        mvinternal::AppRunOptions options;
        options.launch.window.headless = true;
        options.launch.window.width = 64;
        options.launch.window.height = 48;
        options.frames = 8;
        options.fixedFrameTime = 0.5;
        options.drawShotsOnly = true;
        options.screenshotPath = c.screenshot ? folders.writablePath("last.png") : "";
        {
            AppController controller([] { return new CountingApplication(); });
            testing::internal::CaptureStderr();
            EXPECT_EQ(controller.run(options), 0);
            // Ends the capture and drops the text. GoogleTest allows one stderr capture at a time,
            // so this has to happen before the next case starts another.
            testing::internal::GetCapturedStderr();
        }
        EXPECT_EQ(CountingNode::ticks, c.ticks) << c.stopAtTick;
        EXPECT_EQ(CountingNode::draws, c.draws) << c.stopAtTick << " " << c.screenshot;
        // Each case has fresh folders, so a file found here was written by this run.
        EXPECT_EQ(std::filesystem::exists(folders.writablePath("last.png")), c.screenshot);
        gannet::GNApplication::setServiceLibraryStart(nullptr);
        gannet::GNUserDefault::purgeSharedUserDefault();
    }
}

TEST(AppControllerRunTest, AnUnreadableInputFileEndsTheRunBeforeTheLaunch) {
    kmtest::ResourceFolders folders;
    mvinternal::AppRunOptions options;
    options.launch.window.headless = true;
    options.frames = 1;
    options.inputPath = folders.writablePath("missing-play.txt");
    AppController controller([] { return new SceneApplication(); });
    testing::internal::CaptureStderr();
    EXPECT_EQ(controller.run(options), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("missing-play.txt"), std::string::npos);
    // No window and no shared application: the run gave up with code 2 before it began to launch.
    EXPECT_EQ(controller.window(), nullptr);
    EXPECT_EQ(gannet::GNApplication::sharedApplication(), nullptr);
}

TEST(AppControllerRunTest, AFolderThatCannotServeEndsTheRunWithOneBoundedLine) {
    kmtest::ResourceFolders folders;
    // A plain file, used below where a data folder is wanted.
    folders.writable.write("file", "x");
    // An empty path leaves that option unset, so each case gives exactly one bad folder. The
    // member start is the text the error line must contain, which also tells which option is
    // blamed.
    struct Case {
        std::string resources;
        std::string writable;
        const char* start;
    } cases[] = {
        {"", folders.writablePath("file"), "--data-dir \""},
        {folders.writablePath("missing"), "", "--resources \""},
        {"", std::string(10 * 1024 * 1024, 'd'), "--data-dir \"ddd"},
        {"/\x1b[2J", "", "--resources \"/\\x1b[2J\": no such folder"},
    };
    for (const Case& c : cases) {
        mvinternal::AppRunOptions options;
        options.launch.window.headless = true;
        options.frames = 1;
        options.resourcesPath = c.resources;
        options.writablePath = c.writable;
        AppController controller([] { return new SceneApplication(); });
        testing::internal::CaptureStderr();
        EXPECT_EQ(controller.run(options), 2) << c.start;
        const std::string output = testing::internal::GetCapturedStderr();
        // Output is cut to 300 characters in the failure text, because one case passes a path of
        // 10 MiB.
        EXPECT_NE(output.find(c.start), std::string::npos) << output.substr(0, 300);
        // One newline means one line, even for the path with an escape character, which must be
        // printed as the four characters \x1b.
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output.substr(0, 300);
        // The 10 MiB path has to be shortened in the message to stay within this bound.
        EXPECT_LE(output.size(), 300u) << c.start;
        EXPECT_EQ(controller.window(), nullptr);
    }
}
