// The ad service: the dummy's silence, the visibility kept before the modules exist, and a banner backend
// of this platform driven through the platform class, with its size in design units and its answers.
#include "service/ads/AdManager.h"

#include "gannet/base/GNPoolManager.h"
#include "gannet/platform/GNEGLView.h"
#include "service/ads/AdConnectorNative.h"
#include "service/bridge/NativeMessageHandler.h"
#include "service/core/Framework.h"
#include "service/platform/AdBackend.h"
#include "service/platform/AdManagerPlatform.h"
#include "service/platform/PlatformClasses.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using mvutil::AdManager;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

// The log is shared by all TestBanner objects because the registered factory makes them and the
// tests never hold a pointer to one. The fixture's reset empties it between tests.
std::vector<std::string>& bannerLog() {
    static std::vector<std::string> log;
    return log;
}

// A banner backend that reports 320 x 50 and writes every call it gets.
class TestBanner : public mvinternal::AdBackend {
public:
    // Writing the scale here, and not in setup, shows that the property is already in the data
    // when the backend is constructed.
    TestBanner(const std::string& moduleId, const mvinternal::PlatformBackendData& data)
        : AdBackend("TestBanner", moduleId, data, "testbanner") {
        bannerLog().push_back("created scale " + mvinternal::FrameworkWrapper::getStringProperty(
                                                     "admanager.internal.gannet.scalefactor", data));
    }
    void setup() override { bannerLog().push_back("setup"); }
    void dispose() override { bannerLog().push_back("dispose"); }
    void requestAd() override { bannerLog().push_back("requestAd"); }
    void setAdVisibility(bool visible) override { bannerLog().push_back(visible ? "show" : "hide"); }
    // The size is in pixels: at a view scale of 2 the manager reports 320 x 50 as 160 x 25. The
    // two size getters write nothing to the log, so asking for the size leaves the recorded order
    // alone.
    int32_t getAdWidth() override { return 320; }
    int32_t getAdHeight() override { return 50; }
    void startRemoveAdButtonAnimation() override { bannerLog().push_back("start"); }
    void stopRemoveAdButtonAnimation(bool keepVisible) override {
        bannerLog().push_back(keepVisible ? "stop keep" : "stop hide");
    }
};

// Each callback becomes one line holding its kind and module id, so a single ElementsAre checks
// the calls, their arguments and their order. A failure also carries its code, as in "failure
// Banner -3".
class RecordingAdDelegate : public mvutil::AdDelegate {
public:
    void onRequestAdSuccess(const std::string& moduleId) override { log.push_back("success " + moduleId); }
    void onRequestAdFailure(const std::string& moduleId, int32_t errorCode) override {
        log.push_back("failure " + moduleId + " " + std::to_string(errorCode));
    }
    void onPresentAd(const std::string& moduleId) override { log.push_back("present " + moduleId); }
    void onDismissAd(const std::string& moduleId) override { log.push_back("dismiss " + moduleId); }
    void onLeaveApplication(const std::string& moduleId) override { log.push_back("leave " + moduleId); }
    void onPressRemoveAdButton(const std::string& moduleId) override { log.push_back("remove " + moduleId); }
    std::vector<std::string> log;
};

class AdManagerTest : public testing::Test {
protected:
    void SetUp() override {
        gannet::GNPoolManager::sharedPoolManager()->push();
        // Two names link the chain. The item module.Banner = testbanner selects the module type,
        // whose maker builds a connector holding "TestBannerBackend", and that name leads to this
        // factory. A change to either name must be made at both of its ends.
        mvinternal::PlatformClasses::registerClass(
            "TestBannerBackend", [](const std::string& moduleId, const mvinternal::PlatformBackendData& data) {
                return std::make_shared<TestBanner>(moduleId, data);
            });
        AdManager::addModuleType("testbanner", [](const std::string& moduleId, const std::string& type) {
            return new mvinternal::AdConnectorNative(moduleId, type, "TestBannerBackend");
        });
        reset();
    }
    void TearDown() override {
        // The delegate is a member of the fixture and dies with it, so the manager must let go of
        // it first. Doing this before reset also keeps answers still in the queue from reaching
        // it. Tests that never added the delegate pass through here as well.
        AdManager::sharedInstance()->removeDelegate(&delegate, "");
        reset();
        gannet::GNEGLView::purgeSharedOpenGLView();
        kmtest::FrameStepper::shutDownDirector();
        gannet::GNPoolManager::purgePoolManager();
    }

    // The instance is fetched on every call because purgeSharedInstance discards the old one; a
    // pointer kept across a purge would be stale.
    static AdManager* manager() { return AdManager::sharedInstance(); }
    // Both directions wait for this step: requests on their way to the backend and platform
    // answers on their way to the delegates.
    static void nextFrame() { mvutil::Framework::runMainThreadTasks(); }
    // An engine view twice as wide in pixels as the design.
    static void scaleViewByTwo() {
        kmtest::GLTestContext::current();
        gannet::GNEGLView* view = gannet::GNEGLView::sharedOpenGLView();
        // 960 / 480 and 640 / 320 are both 2, so the show-all policy, which takes the smaller
        // ratio, scales by exactly 2.
        view->setFrameSize(960.0f, 640.0f);
        view->setDesignResolutionSize(480.0f, 320.0f, gannet::kResolutionShowAll);
    }

    RecordingAdDelegate delegate;

private:
    // The order matters. The first frame runs what the test left queued while its manager still
    // exists, the purge drops that manager, and the second frame lets the backend's dispose run.
    // The log is cleared last, so that a late "dispose" does not show up in the next test.
    static void reset() {
        nextFrame();
        AdManager::purgeSharedInstance();
        nextFrame();
        bannerLog().clear();
    }
};

TEST_F(AdManagerTest, TheDummyBannerHasNoSizeAndNeverAnswers) {
    manager()->addDelegate(&delegate, "");
    kmtest::LogCapture capture;
    // No module type was set for MyAds, and that is not an error: initModules logs nothing and the
    // module gets the dummy.
    manager()->initModules();
    EXPECT_EQ(capture.take(), "");
    EXPECT_EQ(manager()->getModuleBackend("MyAds"), "dummy");
    manager()->requestAd("MyAds");
    manager()->setAdVisibility(true, "MyAds");
    manager()->startRemoveAdButtonAnimation("MyAds");
    manager()->stopRemoveAdButtonAnimation(false, "");
    const gannet::GNSize size = manager()->getAdSize("MyAds");
    EXPECT_EQ(size.width, 0.0f);
    EXPECT_EQ(size.height, 0.0f);
    // Two frames, because an answer takes one frame more than the request that causes it; after a
    // single frame a late answer could still be waiting.
    nextFrame();
    nextFrame();
    EXPECT_TRUE(delegate.log.empty());
}

TEST_F(AdManagerTest, VisibilityIsRememberedBeforeTheModulesExist) {
    EXPECT_FALSE(manager()->isAdVisible());
    manager()->setAdVisibility(true, "MyAds");
    // Visibility is one value for the whole manager. Set through "MyAds", it reads back the same
    // under another name or with none.
    EXPECT_TRUE(manager()->isAdVisible("any module"));
    EXPECT_EQ(manager()->getAdSize("MyAds").width, 0.0f);
    manager()->initModules();
    EXPECT_TRUE(manager()->isAdVisible());

    kmtest::LogCapture capture;
    // The unknown module is reported in the log, yet the shared visibility still changes to false.
    manager()->setAdVisibility(false, "Unknown");
    EXPECT_FALSE(manager()->isAdVisible());
    EXPECT_EQ(manager()->getAdSize("Unknown").height, 0.0f);
    EXPECT_THAT(capture.take(), HasSubstr("Gannet: Error: Module Unknown not found in module list\n"));
}

TEST_F(AdManagerTest, ABannerBackendIsDrivenOnThePlatformQueueAndMeasuredInDesignUnits) {
    // The view has to be scaled before initModules, which puts the scale into the module's data
    // and hands it to the backend's constructor.
    scaleViewByTwo();
    manager()->setItemData("module.Banner", "testbanner");
    // The modules do not exist yet, so this request is lost and not kept for later: the final list
    // holds one "requestAd", the one made after initModules.
    manager()->requestAd("Banner");
    manager()->initModules();
    EXPECT_EQ(manager()->getModuleBackend("Banner"), "testbanner");
    EXPECT_EQ(manager()->getItemData("Banner", "admanager.internal.gannet.scalefactor"), "2");
    EXPECT_THAT(bannerLog(), ElementsAre("created scale 2"));

    manager()->requestAd("Banner");
    manager()->setAdVisibility(false, "Banner");
    manager()->startRemoveAdButtonAnimation("Banner");
    manager()->stopRemoveAdButtonAnimation(true, "Banner");
    // The size is answered at once, while the four requests above still wait for the frame: 320 /
    // 2 = 160 and 50 / 2 = 25.
    const gannet::GNSize size = manager()->getAdSize("Banner");
    EXPECT_EQ(size.width, 160.0f);
    EXPECT_EQ(size.height, 25.0f);
    // Nothing reaches the backend inside the requests; it starts before them.
    EXPECT_THAT(bannerLog(), ElementsAre("created scale 2"));
    nextFrame();
    EXPECT_THAT(bannerLog(), ElementsAre("created scale 2", "setup", "requestAd", "hide", "start", "stop keep"));

    // Dropping the manager must also dispose of the backend, at the latest when the next frame
    // runs the queue.
    AdManager::purgeSharedInstance();
    nextFrame();
    EXPECT_EQ(bannerLog().back(), "dispose");
}

TEST_F(AdManagerTest, PlatformAnswersReachTheDelegatesAFrameLaterInTheirOrder) {
    manager()->setItemData("module.Banner", "testbanner");
    manager()->initModules();
    manager()->addDelegate(&delegate, "");
    // These calls stand in for the platform and name only the module id; the answers find their
    // way to the current manager and from there to its delegates.
    mvinternal::AdManagerPlatform::fireOnRequestAdSuccess("Banner");
    mvinternal::AdManagerPlatform::fireOnRequestAdFailure("Banner", -3);
    mvinternal::AdManagerPlatform::fireOnPresentAd("Banner");
    mvinternal::AdManagerPlatform::fireOnDismissAd("Banner");
    mvinternal::AdManagerPlatform::fireOnLeaveApplication("Banner");
    mvinternal::AdManagerPlatform::fireOnPressRemoveAdButton("Banner");
    EXPECT_TRUE(delegate.log.empty());
    nextFrame();
    EXPECT_THAT(delegate.log, ElementsAre("success Banner", "failure Banner -3", "present Banner", "dismiss Banner",
                                          "leave Banner", "remove Banner"));

    // A failure code that is not wholly a decimal int32 arrives as 0.
    struct Case {
        // "12x" fails on its tail and 99999999999 lies above 2147483647, while the leading blank
        // of " 42" is accepted. A missing argument counts as 0, and of several only the first is
        // read.
        std::vector<std::string> arguments;
        const char* expected;
    } const cases[] = {
        {{"12x"}, "failure Banner 0"},         {{" 42"}, "failure Banner 42"},   {{}, "failure Banner 0"},
        {{"99999999999"}, "failure Banner 0"}, {{"7", "8"}, "failure Banner 7"},
    };
    for (const Case& c : cases) {
        delegate.log.clear();
        // Sending the message by number lets the test pass raw strings, which the typed
        // fireOnRequestAdFailure with its integer code cannot do. Number 1 is the failure answer.
        mvinternal::NativeMessageHandler::fireNativeCallback(manager()->getReceiverId(), 1, "Banner", c.arguments, 0,
                                                             nullptr);
        nextFrame();
        EXPECT_THAT(delegate.log, ElementsAre(c.expected));
    }
    delegate.log.clear();
    // Number 6 belongs to no callback and must be dropped silently. The log is cleared first so
    // that the last failure line does not count.
    mvinternal::NativeMessageHandler::fireNativeCallback(manager()->getReceiverId(), 6, "Banner", {}, 0, nullptr);
    nextFrame();
    EXPECT_TRUE(delegate.log.empty());
}

} // namespace
