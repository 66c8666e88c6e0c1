/*
 * Drives the application delegate through start-up, the choice of resolution and the trip to the
 * background and back. A subclass answers the device queries with values from each test, so one
 * machine can play many devices, and time away is simulated by moving a clock. The start-up
 * spreads over several frames through tasks queued for the main thread, which the fixture connects
 * to the director. Much of the outcome sits in global variables and shared instances, so the tests
 * must reset these between cases.
 */
#include "src/app/AppDelegate.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNServiceHooks.h"
#include "service/core/Framework.h"
#include "service/expansion/ExpansionFileManager.h"
#include "service/moregames/MoreGamesManager.h"
#include "src/util/Resolution.h"
#include "src/menus/SharedData.h"
#include "src/menus/SplashScene.h"
#include "src/hud/NotificationManager.h"
#include "src/hud/PauseOverlay.h"
#include "src/util/PauseCounters.h"
#include "support/BattleFixture.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "support/ResourceFolders.h"
#include "support/TestGLView.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using kestrelmoor::AppDelegate;

namespace {

// Must be 64 bits wide: 4096 MiB is 2^32 bytes, which a 32-bit integer cannot hold.
constexpr int64_t kMiB = int64_t{1} << 20;

// Keeps the first of the three numbers of each log entry, the message id, so a test can compare
// the order of messages without their other values.
std::vector<int32_t> idsOf(const std::vector<std::array<int32_t, 3>>& entries) {
    std::vector<int32_t> ids;
    for (const auto& entry : entries) {
        ids.push_back(entry[0]);
    }
    return ids;
}

// The device as a test describes it; the frame size is its view's.
class TestAppDelegate : public AppDelegate {
public:
    // The view stays the test's: the director only draws to it.
    TestAppDelegate(int64_t memory, int maxTextureSize, std::string deviceName, gannet::GNEGLView* view)
        : mMemory(memory), mMaxTextureSize(maxTextureSize), mDeviceName(std::move(deviceName)), mView(view) {}

    // The frame driver is not the test's: only the interval is kept.
    void setAnimationInterval(double interval) override { animationInterval = interval; }

    double animationInterval = 0.0;
    // Seconds returned as the wall clock. It stands still until a test moves it, so time away is
    // exact and needs no waiting.
    int64_t clock = 1000;

protected:
    // These overrides replace the delegate's questions to the device. The base class runs its own
    // decisions on the answers, and those decisions are what the tests check.
    int64_t queryPhysicalMemory() override { return mMemory; }
    int queryMaxTextureSize() override { return mMaxTextureSize; }
    std::string queryDeviceName() override { return mDeviceName; }
    gannet::GNEGLView* getOpenGLView() override { return mView; }
    int64_t wallClockSeconds() override { return clock; }

private:
    int64_t mMemory;
    int mMaxTextureSize;
    std::string mDeviceName;
    gannet::GNEGLView* mView;
};

class AppDelegateTest : public testing::Test {
protected:
    AppDelegateTest() {
        kmtest::GLTestContext::current().makeCurrent();
        // Engine objects made by a test are released through this pool; the destructor purges it
        // at the very end.
        gannet::GNPoolManager::sharedPoolManager()->push();
        // Connects the service library's task queue to the director, so that a step of the
        // director also runs the queued start-up tasks.
        gannet::setMainThreadTaskRunner(&mvutil::Framework::runMainThreadTasks);
    }
    // The order matters. Queued tasks run first, while the shared instances they may use still
    // exist; then the instances go, and the runner is disconnected. The globals return to fixed
    // values so that no test depends on the one before it. The pool goes last, after everything
    // that could still put objects into it.
    ~AppDelegateTest() override {
        mvutil::Framework::runMainThreadTasks();
        mvutil::ExpansionFileManager::purgeSharedInstance();
        mvutil::MoreGamesManager::purgeSharedInstance();
        moorshare::SharedData::purgeSharedInstance();
        gannet::setMainThreadTaskRunner(nullptr);
        kestrelmoor::resolutionLevel = 0;
        kestrelmoor::atlasScaleFactor = 2;
        kestrelmoor::labelScaleFactor = 1;
        kestrelmoor::highResolutionScreen = false;
        kestrelmoor::startupDone = false;
        gannet::GNPoolManager::purgePoolManager();
    }

    // The search paths below the resource root, in order, ending with the root itself ("").
    std::vector<std::string> searchPathsBelowRoot() const {
        // The resource root differs from run to run, so it is cut off each path before comparing.
        // A path outside the root is kept whole, which makes it show up as a difference.
        std::vector<std::string> paths;
        const std::string root = folders.resourcePath("");
        for (const std::string& path : gannet::GNFileUtils::sharedFileUtils()->getSearchPaths()) {
            paths.push_back(path.compare(0, root.size(), root) == 0 ? path.substr(root.size()) : path);
        }
        return paths;
    }

    kmtest::ResourceFolders folders;
};

TEST_F(AppDelegateTest, TheResolutionSetFollowsMemoryTextureSizeDeviceNameAndFrameHeight) {
    // The first six fields describe the device, the rest what the delegate must make of it. Level
    // 2 goes with the gfx-hd folders, level 1 with gfx-md and level 0 with the root alone.
    struct Case {
        const char* what;
        int64_t memory;
        int maxTextureSize;
        const char* deviceName;
        float frameWidth;
        float frameHeight;
        int level;
        int atlasScale;
        int labelScale;
        bool highScreen;
        float contentScale;
        float winWidth;
        std::vector<std::string> paths;
    };
    const std::vector<std::string> high = {"shared/gfx-hd/", "gfx-hd/", ""};
    const std::vector<std::string> medium = {"shared/gfx-md/", "gfx-md/", ""};
    const std::vector<std::string> low = {""};
    // The window is 320 units high in every row and its width follows the frame's shape: 1136 by
    // 640 gives 1136 * 320 / 640 = 568, and 1024 by 768 gives 426.67, expected as 427. The limits
    // are tested from both sides, 512 against 513 MiB and textures of 2047 against 2048. A query
    // that answers 0 counts as unknown and passes. highScreen is true only where a tall frame was
    // refused for its memory or texture size.
    const Case cases[] = {
        {"512 MiB fail the memory step", 512 * kMiB, 4096, "x86_64", 960, 640, 0, 2, 1, true, 1.0f, 480, low},
        {"513 MiB pass it", 513 * kMiB, 4096, "x86_64", 960, 640, 2, 1, 1, false, 2.0f, 480, high},
        {"a failed memory query passes", 0, 4096, "x86_64", 960, 640, 2, 1, 1, false, 2.0f, 480, high},
        {"textures of 2047 fail", 4096 * kMiB, 2047, "x86_64", 960, 640, 0, 2, 1, true, 1.0f, 480, low},
        {"textures of 2048 pass", 4096 * kMiB, 2048, "x86_64", 960, 640, 2, 1, 1, false, 2.0f, 480, high},
        {"a texture size of 0 passes", 4096 * kMiB, 0, "x86_64", 960, 640, 2, 1, 1, false, 2.0f, 480, high},
        {"a wide screen keeps the height", 4096 * kMiB, 4096, "x86_64", 1136, 640, 2, 1, 1, false, 2.0f, 568, high},
        {"a frame height of 320 is low", 4096 * kMiB, 4096, "x86_64", 960, 320, 0, 2, 1, false, 1.0f, 960, low},
        {"the fourth iPod is never high", 4096 * kMiB, 4096, "iPod4,1", 960, 640, 0, 2, 1, false, 1.0f, 480, low},
        {"the fifth can be", 4096 * kMiB, 4096, "iPod5,1", 960, 640, 2, 1, 1, false, 2.0f, 480, high},
        {"the first iPad is never high", 4096 * kMiB, 4096, "iPad1,1", 1024, 768, 0, 2, 1, false, 1.0f, 427, low},
        {"a short name skips the name tests", 4096 * kMiB, 4096, "iPod", 960, 640, 2, 1, 1, false, 2.0f, 480, high},
        {"an iPad2 the high test refuses is medium", 256 * kMiB, 4096, "iPad2,1", 720, 480, 1, 1, 1, false, 1.5f,
         480, medium},
        {"an iPad2 at height 320 is low with large labels", 256 * kMiB, 4096, "iPad2,1", 480, 320, 0, 2, 2, false,
         1.0f, 480, low},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kmtest::TestGLView view(c.frameWidth, c.frameHeight);
        // View and stepper are new for each case, as the director would otherwise keep the size
        // and scale of the previous device.
        kmtest::FrameStepper stepper;
        {
            TestAppDelegate delegate(c.memory, c.maxTextureSize, c.deviceName, &view);
            // Calls the expansion-file answer directly. This is the step that chooses the
            // resolution, so the rest of the launch is not needed.
            delegate.onExpansionFileAvailable("ApkExpansion", "0");
            EXPECT_EQ(kestrelmoor::resolutionLevel, c.level);
            EXPECT_EQ(kestrelmoor::atlasScaleFactor, c.atlasScale);
            EXPECT_EQ(kestrelmoor::labelScaleFactor, c.labelScale);
            EXPECT_EQ(kestrelmoor::highResolutionScreen, c.highScreen);
            EXPECT_FLOAT_EQ(stepper.director()->getContentScaleFactor(), c.contentScale);
            EXPECT_FLOAT_EQ(stepper.director()->getWinSize().width, c.winWidth);
            EXPECT_FLOAT_EQ(stepper.director()->getWinSize().height, 320.0f);
            // The order counts as well as the contents: the folders of the chosen set come before
            // the root, so their files are found first.
            EXPECT_EQ(searchPathsBelowRoot(), c.paths);
            EXPECT_DOUBLE_EQ(delegate.animationInterval, 1.0 / 60.0);
            // Cleared by hand so that a true value from this case cannot be mistaken for the
            // result of the next.
            kestrelmoor::highResolutionScreen = false;
            // The more-games answer is not part of this test.
            mvutil::MoreGamesManager::sharedInstance()->removeDelegate(&delegate, "");
        }
        // The delegate has been destroyed by now. Purging the manager and then running the queue
        // uses up what this case left behind, so none of it runs during the next one.
        mvutil::MoreGamesManager::purgeSharedInstance();
        mvutil::Framework::runMainThreadTasks();
    }
}

TEST_F(AppDelegateTest, TheLaunchRunsItsThreeStepsAFrameApartAndReachesTheSplashScene) {
    kmtest::TestGLView view(480, 320);
    kmtest::FrameStepper stepper;
    TestAppDelegate delegate(4096 * kMiB, 4096, "x86_64", &view);

    // Launching only starts the sequence. It reports success at once, while the view is not yet
    // set and the army data is still empty.
    EXPECT_TRUE(delegate.applicationDidFinishLaunching());
    EXPECT_EQ(stepper.director()->getOpenGLView(), nullptr);
    EXPECT_TRUE(moorshare::SharedData::sharedInstance()->getArmyData().firstFactionFrame.empty());

    // The expansion files are there: the view, the family data and the resolution are set, the
    // more-games screen is asked for.
    stepper.step();
    // The view is set in this step but no scene runs yet, because the game waits for the
    // more-games screen to be left.
    EXPECT_NE(stepper.director()->getOpenGLView(), nullptr);
    EXPECT_EQ(stepper.director()->getRunningScene(), nullptr);
    const moorshare::ArmyData& army = moorshare::SharedData::sharedInstance()->getArmyData();
    EXPECT_EQ(army.firstFactionFrame, "FactionUS");
    EXPECT_EQ(army.secondArmyNameKey, "T_MULTIPLAYER_ARMYNAME_JP");
    EXPECT_EQ(army.firstLabelFontSize, 12);
    EXPECT_EQ(army.secondLabelFontSize, 12);
    // The shared data is filled before the splash scene exists, so the scenes that follow can rely
    // on it.
    EXPECT_EQ(moorshare::SharedData::sharedInstance()->getPlayMoreData().rows.size(), 3u);
    EXPECT_EQ(moorshare::SharedData::sharedInstance()->getButtonData().leftSelectedFrame, "ButtonLeft1Select");

    // The player left the more-games screen: the splash scene runs, and its exit ends the start-up.
    stepper.step();
    EXPECT_NE(dynamic_cast<kestrelmoor::SplashScene*>(stepper.director()->getRunningScene()), nullptr);
    // Showing the splash scene is not the end of the start-up; the flag changes only when that
    // scene is left.
    EXPECT_FALSE(kestrelmoor::startupDone);
    // Replacing the scene takes effect in the next step. The splash scene exits there, and that
    // sets startupDone.
    stepper.director()->replaceScene(gannet::GNScene::create());
    stepper.step();
    EXPECT_TRUE(kestrelmoor::startupDone);
}

// Away and back: a menu screen (a plain scene) or a running battle.
class AppDelegateLifeCycleTest : public kmtest::BattleFixture {
protected:
    // The test sets this global itself for each case, so it is put back here for the tests that
    // follow.
    ~AppDelegateLifeCycleTest() override { kestrelmoor::startupDone = false; }
};

TEST_F(AppDelegateLifeCycleTest, ThePauseOverlayWaitsForTheStartUpAndLeavesBattlesToThemselves) {
    // awayEvents and backEvents are the message ids expected in exactly this order. overlay says
    // whether an overlay exists after going away, and pauseMenu whether it has refreshed its texts
    // after coming back.
    struct Case {
        const char* what;
        bool battle;
        bool startupDone;
        int awaySeconds;
        std::vector<int32_t> awayEvents;
        bool overlay;
        bool pauseMenu;
        std::vector<int32_t> backEvents;
    };
    // The time away decides how a menu returns. After two seconds the overlay stays and no message
    // is sent; after one second it closes by itself, giving 106 and then 98. A battle and an
    // unfinished start-up get no overlay from the delegate, so their return gives only 98.
    const Case cases[] = {
        {"a menu, away for two seconds", false, true, 2, {97, 105}, true, true, {}},
        {"a menu, back within the second", false, true, 1, {97, 105}, true, false, {106, 98}},
        // The battle's HUD opens its own pause popup (105) before the delegate's message reaches the log.
        {"a battle without its turn screen", true, true, 5, {105, 97}, false, false, {98}},
        {"before the start-up is done", false, false, 5, {97}, false, false, {98}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nextBattle();
        loadBattleLevels({kmtest::BattleLevel()});
        if (c.battle) {
            ASSERT_NE(newBattle(1, setupOf(kestrelmoor::GameSetup::kSinglePlayer)), nullptr);
            runBattle();
        } else {
            // A plain scene stands for any menu: it is not a battle, which is all the delegate's
            // choice depends on here.
            gannet::GNDirector::sharedDirector()->runWithScene(gannet::GNScene::create());
            runFrames(1);
        }
        kestrelmoor::startupDone = c.startupDone;
        TestAppDelegate delegate(4096 * kMiB, 4096, "x86_64", view);
        // Hears only these four ids, so other messages sent by a running battle do not disturb the
        // comparison.
        kmtest::MessageLog log({97, 98, 105, 106});

        delegate.applicationDidEnterBackground();
        EXPECT_EQ(idsOf(log.entries), c.awayEvents);
        kestrelmoor::PauseOverlay* overlay = kestrelmoor::NotificationManager::sharedInstance()->getPauseOverlay();
        EXPECT_EQ(overlay != nullptr, c.overlay);
        // Input is paused in all four cases, even where no overlay appears, and must be running
        // again after the return.
        EXPECT_TRUE(kestrelmoor::isInputManagerPaused());

        // Emptied so that the second comparison covers only the messages of the return.
        log.entries.clear();
        // Moves the clock between the two calls, since the delegate compares the time of leaving
        // with the time of coming back.
        delegate.clock += c.awaySeconds;
        delegate.applicationWillEnterForeground();
        EXPECT_EQ(idsOf(log.entries), c.backEvents);
        // The test for null comes first because two of the cases have no overlay to ask.
        EXPECT_EQ(overlay && overlay->wereTextsRefreshed(), c.pauseMenu);
        EXPECT_FALSE(kestrelmoor::isInputManagerPaused());
        EXPECT_FALSE(kestrelmoor::PauseOverlay::isSuppressed());
        // An overlay that is still open would keep the game paused into the next case, so it is
        // closed the way a player would do it.
        if (overlay && kestrelmoor::PauseOverlay::isShown()) {
            overlay->resume();
        }
    }
}

} // namespace
