// The banner glue: nothing but hiding reaches the ad service while ads are off, the room the banner takes
// is asked for until the service knows it, and the glue registers once.
#include "src/services/AdBannerManager.h"

#include "gannet/base/GNRetained.h"
#include "src/services/InterstitialScene.h"

#include "gannet/base/GNPoolManager.h"
#include "service/ads/AdConnector.h"
#include "service/ads/AdManager.h"
#include "service/billing/BillingManager.h"
#include "service/core/Framework.h"
#include "src/profile/PlayerProfile.h"
#include "support/FreshProfile.h"
#include "support/ResourceFolders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kestrelmoor::AdBannerManager;
using kestrelmoor::PlayerProfile;
using testing::ElementsAre;
using testing::IsEmpty;

// The ad service builds the module through a factory and the tests hold no pointer to it, so its
// calls are gathered in this shared list. SetUp empties it for each test.
std::vector<std::string>& bannerCalls() {
    static std::vector<std::string> calls;
    return calls;
}

// The size the module reports next. Zero stands for a banner whose size is not known yet.
gannet::GNSize& bannerAnswer() {
    static gannet::GNSize size(0.0f, 0.0f);
    return size;
}

// Stands for the banner module: writes what it is asked and reports the size it is told.
class RecordingBanner : public mvinternal::AdConnector {
public:
    using AdConnector::AdConnector;
    void requestAd() override { bannerCalls().push_back("request"); }
    void setAdVisibility(bool visible) override { bannerCalls().push_back(visible ? "show" : "hide"); }
    // Questions about the size are recorded too, which lets a test count how often the glue really
    // asks and how often it answers from the kept value.
    gannet::GNSize getAdSize() override {
        bannerCalls().push_back("size");
        return bannerAnswer();
    }
    void startRemoveAdButtonAnimation() override { bannerCalls().push_back("spin"); }
    void stopRemoveAdButtonAnimation(bool /*keepVisible*/) override {}
};

// Puts a recording module behind the real ad service, so a call on the glue passes through the
// service and ends up as a word in bannerCalls.
class AdBannerManagerTest : public testing::Test {
protected:
    void SetUp() override {
        gannet::GNPoolManager::sharedPoolManager()->push();
        mvutil::Framework::startOnce();
        kmtest::purgeProfile();
        // The type has to be known to the service before addModule names it.
        mvutil::AdManager::addModuleType("recording-banner", [](const std::string& id, const std::string& type) {
            return new RecordingBanner(id, type);
        });
        purgeBanner();
        mvutil::AdManager* ads = mvutil::AdManager::sharedInstance();
        ads->addModule("MyAds", "recording-banner", mvinternal::kPlatformEvery);
        ads->initModules();
        // Cleared after initModules, so that calls made while the service starts do not count in a
        // test.
        bannerCalls().clear();
        bannerAnswer() = gannet::GNSize(0.0f, 0.0f);
    }
    void TearDown() override {
        purgeBanner();
        kmtest::purgeProfile();
        gannet::GNPoolManager::purgePoolManager();
    }
    // The kept size is forgotten separately from the instance; otherwise the 50 learnt in one test
    // would answer in the next. Tasks still queued are run last, so they do not spill over into
    // another test.
    static void purgeBanner() {
        AdBannerManager::purgeSharedInstance();
        AdBannerManager::forgetBannerSize();
        mvutil::AdManager::purgeSharedInstance();
        mvutil::Framework::runMainThreadTasks();
    }

    kmtest::ResourceFolders folders;
};

// The size is learnt as 50 while ads are on. The later answer of 0 therefore shows that
// switched-off ads outweigh the kept size, and the empty call list that the module was not even
// asked.
TEST_F(AdBannerManagerTest, WithAdsOffOnlyHidingReachesTheService) {
    PlayerProfile::sharedInstance()->setAdsEnabled(true);
    bannerAnswer() = gannet::GNSize(320.0f, 50.0f);
    EXPECT_EQ(AdBannerManager::getBannerSize().height, 50.0f);
    bannerCalls().clear();

    PlayerProfile::sharedInstance()->setAdsEnabled(false);
    AdBannerManager::requestBanner(true);
    AdBannerManager::showBanner();
    EXPECT_EQ(AdBannerManager::getBannerSize().height, 0.0f);
    EXPECT_THAT(bannerCalls(), IsEmpty());
    AdBannerManager::hideBanner();
    EXPECT_THAT(bannerCalls(), ElementsAre("hide"));
}

// A request also settles the visibility: requestBanner(false) gives "request" and "hide",
// requestBanner(true) gives "request" and "show".
TEST_F(AdBannerManagerTest, RequestsShowOrHideAndTheVisibilityFollows) {
    PlayerProfile::sharedInstance()->setAdsEnabled(true);
    AdBannerManager::requestBanner(false);
    EXPECT_FALSE(AdBannerManager::isBannerVisible());
    AdBannerManager::requestBanner(true);
    EXPECT_TRUE(AdBannerManager::isBannerVisible());
    AdBannerManager::hideBanner();
    EXPECT_FALSE(AdBannerManager::isBannerVisible());
    AdBannerManager::showBanner();
    EXPECT_TRUE(AdBannerManager::isBannerVisible());
    EXPECT_THAT(bannerCalls(), ElementsAre("request", "hide", "request", "show", "hide", "show"));
}

// Four questions reach the module three times: 0, 0 and then 50, which is kept. The fourth is
// answered with 50 although the module would now say 60.
TEST_F(AdBannerManagerTest, AZeroSizeIsAskedAgainAndTheFirstRealOneIsKept) {
    PlayerProfile::sharedInstance()->setAdsEnabled(true);
    EXPECT_EQ(AdBannerManager::getBannerSize().height, 0.0f);
    EXPECT_EQ(AdBannerManager::getBannerSize().height, 0.0f);
    bannerAnswer() = gannet::GNSize(320.0f, 50.0f);
    EXPECT_EQ(AdBannerManager::getBannerSize().height, 50.0f);
    bannerAnswer() = gannet::GNSize(468.0f, 60.0f);
    EXPECT_EQ(AdBannerManager::getBannerSize().height, 50.0f);
    EXPECT_THAT(bannerCalls(), ElementsAre("size", "size", "size"));
}

// A second registration would take another reference, so an unchanged retain count after the
// second init shows there was none.
TEST_F(AdBannerManagerTest, InitTwiceRegistersOnce) {
    AdBannerManager* banner = AdBannerManager::sharedInstance();
    banner->init();
    const auto countBefore = banner->retainCount();
    banner->init();
    EXPECT_EQ(banner->retainCount(), countBefore);
}

} // namespace

namespace {

TEST_F(AdBannerManagerTest, LeavingTheInterstitialSceneShowsTheBannerAgain) {
    PlayerProfile::sharedInstance()->setAdsEnabled(true);
    // Hidden first, so that the visibility checked at the end can only come from leaving the
    // scene.
    AdBannerManager::hideBanner();
    gannet::GNRetained<kestrelmoor::InterstitialScene> scene(kestrelmoor::InterstitialScene::create());
    ASSERT_NE(scene.get(), nullptr);
    scene->onExit();
    EXPECT_TRUE(AdBannerManager::isBannerVisible());
}

} // namespace

namespace {

TEST_F(AdBannerManagerTest, EachPressOfTheRemoveAdsButtonStartsItsWaitingSign) {
    AdBannerManager* banner = AdBannerManager::sharedInstance();
    banner->onPressRemoveAdButton("MyAds");
    banner->onPressRemoveAdButton("MyAds");
    mvutil::Framework::runMainThreadTasks();
    EXPECT_THAT(bannerCalls(), ElementsAre("spin", "spin"));
    // The fixture's purge leaves the billing service alone, so the test that presses the button
    // lets it go itself and runs what is still queued.
    mvutil::BillingManager::purgeSharedInstance();
    mvutil::Framework::runMainThreadTasks();
}

} // namespace
