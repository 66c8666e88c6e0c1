// The service glue's start-up: made on first use, it hands the profile's interstitial values to the
// interstitial service and builds the modules of both the interstitial and the offer-wall service.
#include "src/services/LibraryDelegate.h"

#include "gannet/base/GNPoolManager.h"
#include "service/core/Framework.h"
#include "service/interstitial/InterstitialManager.h"
#include "service/virtualcurrency/VirtualCurrencyManager.h"
#include "src/profile/PlayerProfile.h"
#include "support/FreshProfile.h"
#include "support/ResourceFolders.h"

#include <gtest/gtest.h>

namespace {

using kestrelmoor::LibraryDelegate;

class LibraryDelegateTest : public testing::Test {
protected:
    void SetUp() override {
        gannet::GNPoolManager::sharedPoolManager()->push();
        mvutil::Framework::startOnce();
        purgeServices();
        kmtest::purgeProfile();
    }
    void TearDown() override {
        purgeServices();
        kmtest::purgeProfile();
        gannet::GNPoolManager::purgePoolManager();
    }
    static void purgeServices() {
        LibraryDelegate::purgeSharedInstance();
        mvutil::InterstitialManager::purgeSharedInstance();
        mvutil::VirtualCurrencyManager::purgeSharedInstance();
        mvutil::Framework::runMainThreadTasks();
    }

    kmtest::ResourceFolders folders;
};

TEST_F(LibraryDelegateTest, TheFirstUseBuildsBothServicesWithTheProfilesInterstitialValues) {
    kestrelmoor::PlayerProfile::sharedInstance()->setInterstitialManagerValue(
        "DefaultInterstitials.AdmobInterstitials.weight", 5);
    LibraryDelegate::sharedInstance();
    mvutil::InterstitialManager* interstitials = mvutil::InterstitialManager::peekSharedInstance();
    mvutil::VirtualCurrencyManager* offerWalls = mvutil::VirtualCurrencyManager::peekSharedInstance();
    ASSERT_NE(interstitials, nullptr);
    ASSERT_NE(offerWalls, nullptr);
    EXPECT_TRUE(interstitials->isInitialized());
    EXPECT_TRUE(offerWalls->isInitialized());
    EXPECT_EQ(interstitials->getItemData("DefaultInterstitials", "AdmobInterstitials.weight"), "5");
    EXPECT_EQ(interstitials->getItemData("DefaultInterstitials", "AdColonyInterstitials.weight"), "6");
    // Its members are all dummies here, so a dummy serves the weighted module.
    EXPECT_EQ(interstitials->getModuleBackend("DefaultInterstitials"), "dummy");

    // Built once: a second glue after the first is let go changes nothing, and both go cleanly.
    LibraryDelegate::purgeSharedInstance();
    LibraryDelegate::sharedInstance();
    EXPECT_EQ(mvutil::InterstitialManager::peekSharedInstance(), interstitials);
    mvutil::Framework::runMainThreadTasks();
}

} // namespace
