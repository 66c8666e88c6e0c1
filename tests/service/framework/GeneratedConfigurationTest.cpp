// This game's configuration of the service managers: what each manager holds once constructed, and the
// account settings that come from the environment or the local settings file, never from the sources.
#include "service/framework/GeneratedConfiguration.h"

#include "service/analytics/AnalyticsManager.h"
#include "service/billing/BillingManager.h"
#include "service/dialog/DialogManager.h"
#include "service/framework/ServiceAccountSettings.h"
#include "service/input/InputManager.h"
#include "service/interstitial/InterstitialManager.h"
#include "service/moregames/MoreGamesManager.h"
#include "service/platform/InterstitialBackendAdColony.h"
#include "service/social/SocialGamingManager.h"
#include "service/virtualcurrency/VirtualCurrencyManager.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/ServiceTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

using mvinternal::ServiceAccountSettings;
using testing::HasSubstr;
using testing::Not;

namespace {

using Items = std::map<std::string, std::string>;

// No account setting comes from the machine the tests run on.
class GeneratedConfigurationTest : public kmtest::ServiceLibraryTest {
protected:
    // Managers left over from an earlier test are dropped here, so the first sharedInstance() in a
    // test constructs a new one under the environment that the members below have set up.
    void SetUp() override {
        ServiceLibraryTest::SetUp();
        purgeManagers();
    }
    // The managers go before the base fixture is torn down. The environment members are destroyed
    // only after this method, so the purge still runs under the test's own settings.
    void TearDown() override {
        purgeManagers();
        ServiceLibraryTest::TearDown();
    }
    // These three managers have the modules that take account settings. One that stayed alive
    // would keep the items it was constructed with, and the next test's settings would not show.
    static void purgeManagers() {
        mvutil::InterstitialManager::purgeSharedInstance();
        mvutil::VirtualCurrencyManager::purgeSharedInstance();
        mvutil::AnalyticsManager::purgeSharedInstance();
    }

    // As members these take effect before SetUp() and last until after TearDown(). A test that
    // needs a value puts a second ScopedEnvironment of the same name on top, which goes first
    // because it is local to the test.
    kmtest::ScopedEnvironment adcolonyApplication{"KM_ADCOLONY_APPLICATION_IDENTIFIER", nullptr};
    kmtest::ScopedEnvironment dailyZone{"KM_ADCOLONY_ZONE_IDENTIFIER_DAILYREWARD", nullptr};
    kmtest::ScopedEnvironment rewardZone{"KM_ADCOLONY_ZONE_IDENTIFIER_REWARD", nullptr};
    kmtest::ScopedEnvironment tracking{"KM_GOOGLE_APPLICATION_IDENTIFIER", nullptr};
    kmtest::ScopedEnvironment offerWall{"KM_SPONSORPAY_APPLICATION_IDENTIFIER", nullptr};
    kmtest::ScopedEnvironment token{"KM_SPONSORPAY_SECURITY_TOKEN", nullptr};
    kmtest::ScopedEnvironment secondOfferWall{"KM_SUPERSONIC_APPLICATION_IDENTIFIER", nullptr};
};

// The sizes catch an item added or lost, and the sampled items catch a changed value. at() throws
// on a missing name, so a renamed item fails the test instead of reading as empty.
TEST_F(GeneratedConfigurationTest, EachManagerHoldsItsModulesAndItems) {
    const Items billing = mvutil::BillingManager::sharedInstance()->getModuleItems("MyBilling");
    EXPECT_EQ(billing.size(), 11u);
    EXPECT_EQ(billing.at("appstore.debug.logs"), "false");
    // The item index is one below the pack's number: item 4 is gold_pack_05.
    EXPECT_EQ(billing.at("billingmanager.consumable.item.4"), "com.mv.tidemarmoor.gold_pack_05");
    // The item's name ends in one product id and its value is the other: the same pack under the
    // premium application's prefix.
    EXPECT_EQ(billing.at("billingmanager.map.items.com.mv.tidemarmoor.gold_pack_01"),
              "com.mv.tidemarmoorpremium.gold_pack_01");

    const Items social = mvutil::SocialGamingManager::sharedInstance()->getModuleItems("SocialGamingPlugin");
    EXPECT_EQ(social.size(), 98u);
    EXPECT_EQ(social.at("gamecenter.debug.logs"), "true");
    EXPECT_EQ(social.at("gamecenter.achievement.0.gameId"), "grp.com.mv.tidemarmoorfree.rank.general");
    EXPECT_EQ(social.at("gamecenter.achievement.15.steps"), "100000");
    EXPECT_EQ(social.at("gamecenter.achievement.21.gameId"), "grp.com.mv.tidemarmoorfree.3rdLaw");
    EXPECT_EQ(social.at("gamecenter.achievement.31.type"), "default");
    // Achievement 31 is there and 32 is not, so the numbering from 0 ends at 31. Adding one
    // changes this line and the size above.
    EXPECT_EQ(social.count("gamecenter.achievement.32.gameId"), 0u);
    EXPECT_EQ(social.at("gamecenter.leaderboard.0.gameId"), "grp.com.mv.tidemarmoorfree.lb.xp");

    // Small modules are compared as whole maps, so an extra item fails as well as a missing one.
    // The value of backend.0 is also the prefix of the weight item.
    EXPECT_EQ(mvutil::VirtualCurrencyManager::sharedInstance()->getModuleItems("Offerwall"),
              (Items{{"backend.0", "SuperSonicOfferwall"}, {"SuperSonicOfferwall.weight", "1"}}));
    EXPECT_TRUE(mvutil::InterstitialManager::sharedInstance()->getModuleItems("DefaultInterstitials").empty());
    EXPECT_EQ(mvutil::MoreGamesManager::sharedInstance()->getModuleItems("MoreGames"),
              (Items{{"moregames.debug.logs", "none"}}));
    EXPECT_EQ(mvutil::InputManager::sharedInstance()->getModuleItems("InputProvider"),
              (Items{{"inputmanager.debug.logs", "none"}}));
    EXPECT_EQ(mvutil::DialogManager::sharedInstance()->getModuleItems("RateMe"),
              (Items{{"rateme.debug.logs", "none"}}));
}

// The settings are a deliberate mix: the video-ad application and the reward zone come from the
// environment, the analytics id from the file, and the daily zone and both offer-wall accounts are
// missing. All of it must be in place before the first sharedInstance() call, since the managers
// take their items when constructed.
TEST_F(GeneratedConfigurationTest, WithoutItsAccountSettingsAModuleRunsOnItsDummyAndNoValueIsLogged) {
    kmtest::ScopedEnvironment application("KM_ADCOLONY_APPLICATION_IDENTIFIER", "app-id-of-21-chars-xx");
    // The spaces around the value are there to be trimmed: the item read below has none.
    kmtest::ScopedEnvironment zone("KM_ADCOLONY_ZONE_IDENTIFIER_REWARD", " zone-of-twenty-chars ");
    folders.writable.write(ServiceAccountSettings::kFileName,
                           "# accounts of this machine\ngoogle.application.identifier = UA-1234567-89\n");
    // The capture covers construction as well as initModules(), so a message from either step ends
    // up in the log.
    kmtest::LogCapture capture;
    mvutil::InterstitialManager* interstitials = mvutil::InterstitialManager::sharedInstance();
    mvutil::AnalyticsManager* analytics = mvutil::AnalyticsManager::sharedInstance();
    mvutil::VirtualCurrencyManager* offerWalls = mvutil::VirtualCurrencyManager::sharedInstance();
    interstitials->initModules();
    analytics->initModules();
    offerWalls->initModules();
    const std::string log = capture.take();

    // The item has no reward suffix: each module holds its own zone under the same item name,
    // while the setting's name tells the zones apart.
    EXPECT_EQ(interstitials->getItemData("AdColonyRewardInterstitials", "adcolony.zone.identifier"),
              "zone-of-twenty-chars");
    // The daily module lacks its zone but still holds the application identifier, so one missing
    // setting does not cost a module the others.
    EXPECT_EQ(interstitials->getItemData("AdColonyDailyRewardInterstitial", "adcolony.application.identifier"),
              "app-id-of-21-chars-xx");
    EXPECT_EQ(interstitials->getItemData("AdColonyDailyRewardInterstitial", "adcolony.debug.logs"), "true");
    // The environment has no value for this one, so it can only come from the file written above.
    EXPECT_EQ(analytics->getItemData("Analytics", "google.application.identifier"), "UA-1234567-89");
    // Complete modules try their platform backend (this build has the video-ad one); the others do not.
    EXPECT_THAT(log, HasSubstr("Warning: Missing adcolony.zone.identifier.dailyreward (environment "
                               "KM_ADCOLONY_ZONE_IDENTIFIER_DAILYREWARD or service-accounts.cfg): the module "
                               "AdColonyDailyRewardInterstitial runs on its dummy backend"));
    // Only the start of the message is matched, up to the setting's name; the full wording is
    // checked once, above.
    EXPECT_THAT(log, HasSubstr("Warning: Missing sponsorpay.security.token"));
    EXPECT_THAT(log, HasSubstr("Warning: Missing supersonic.application.identifier"));
    EXPECT_THAT(log, Not(HasSubstr("Missing google")));
    // The analytics backend is this build's own and has its tracking id.
    EXPECT_THAT(log, Not(HasSubstr("Failed to create backend AnalyticsBackendGoogle")));
    EXPECT_EQ(analytics->getModuleBackend("Analytics"), "google");
    EXPECT_THAT(log, Not(HasSubstr("Failed to create backend InterstitialBackendAdColony")));
    EXPECT_THAT(log, Not(HasSubstr("Failed to create backend VirtualCurrencyBackend")));
    // Values from both sources are looked for. The trimmed zone is part of the untrimmed one, so
    // this search finds either form.
    for (const char* secret : {"app-id-of-21-chars-xx", "zone-of-twenty-chars", "UA-1234567-89"}) {
        EXPECT_THAT(log, Not(HasSubstr(secret)));
    }
    // The choice is made per module, not per manager: two modules of one manager end up on
    // different backends, because only one has its zone.
    EXPECT_EQ(interstitials->getModuleBackend("AdColonyDailyRewardInterstitial"), "dummy");
    EXPECT_EQ(interstitials->getModuleBackend("AdColonyRewardInterstitials"), "adcolony");
    EXPECT_EQ(offerWalls->getModuleBackend("SponsorpayOfferwall"), "dummy");
    // A missing setting leaves no item at all, which count() can tell from an item with an empty
    // value.
    EXPECT_EQ(offerWalls->getModuleItems("SponsorpayOfferwall").count("sponsorpay.security.token"), 0u);
    // The process keeps the first video-ad application identifier; later tests start afresh.
    mvinternal::InterstitialBackendAdColony::resetProcessState();
}

TEST_F(GeneratedConfigurationTest, SettingsFilesAreNameValueLines) {
    // Traced by line: a is read twice and the last value, 3, wins; the # line is skipped along
    // with its carriage return; c loses its outer spaces but keeps the inner one; a line without
    // an equals sign or without a name is dropped; d stays, with an empty value.
    EXPECT_EQ(ServiceAccountSettings::parse("a = 1\n# b = 2\r\n  c=  x y \nno equals\n=empty name\nd=\na=3"),
              (Items{{"a", "3"}, {"c", "x y"}, {"d", ""}}));
    // The name is put in upper case, its dots become underscores and KM_ goes in front.
    EXPECT_EQ(ServiceAccountSettings::getEnvironmentName("sponsorpay.security.token"), "KM_SPONSORPAY_SECURITY_TOKEN");
    folders.writable.write(ServiceAccountSettings::kFileName, "sponsorpay.security.token = from-file\n");
    EXPECT_EQ(ServiceAccountSettings::get("sponsorpay.security.token"), "from-file");
    // With both sources set, the environment wins over the file. The same name gave the file's
    // value a line earlier, so get() looks again on each call.
    kmtest::ScopedEnvironment environment("KM_SPONSORPAY_SECURITY_TOKEN", "from-environment");
    EXPECT_EQ(ServiceAccountSettings::get("sponsorpay.security.token"), "from-environment");
    // A setting in neither source reads as an empty string.
    EXPECT_EQ(ServiceAccountSettings::get("supersonic.application.identifier"), "");
}

} // namespace
