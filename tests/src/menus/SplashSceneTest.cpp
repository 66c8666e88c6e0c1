/*
 * Drives the start-up scene by hand. Configuration dictionaries go straight to applyConfiguration
 * and are read back from the shared PlayerProfile, candidate addresses go through the address
 * check, and update is called frame by frame to follow the loading states. The last test fetches a
 * property list from a loopback server and lets the answer arrive through a callback on the scene.
 * The profile is shared by the whole process, so the fixture purges it after each test; otherwise
 * values set by one test would show up in the next.
 */
#include "src/menus/SplashScene.h"

#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNString.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "service/billing/BillingManager.h"
#include "service/core/Framework.h"
#include "service/data/GNDictionaryExtensions.h"
#include "service/l10n/Language.h"
#include "src/hud/ControllerManager.h"
#include "src/profile/PlayerProfile.h"
#include "src/menus/QuestHandler.h"
#include "src/services/AdBannerManager.h"
#include "src/util/Resolution.h"
#include "support/AnalyticsHits.h"
#include "support/BattleFixture.h"
#include "support/FreshProfile.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

using kestrelmoor::PlayerProfile;
using kestrelmoor::SplashScene;

namespace {

// A dictionary of sections of text entries, as a property list reads.
gannet::GNDictionary* configuration(const std::map<std::string, std::map<std::string, std::string>>& sections) {
    // Values stay text even where they stand for numbers ("2", not 2), so applyConfiguration has
    // to do the parsing and the tests can also hand it something like "x".
    gannet::GNDictionary* root = gannet::GNDictionary::create();
    for (const auto& section : sections) {
        gannet::GNDictionary* entries = gannet::GNDictionary::create();
        for (const auto& entry : section.second) {
            entries->setObject(gannet::GNString::create(entry.second), entry.first);
        }
        root->setObject(entries, section.first);
    }
    return root;
}

class SplashSceneTest : public kmtest::BattleFixture {
protected:
    void TearDown() override {
        // The scene is let go before the profile is purged and the base fixture is torn down, so
        // that nothing it does while it goes runs against state already taken away.
        scene.reset();
        kmtest::purgeProfile();
        BattleFixture::TearDown();
    }

    gannet::GNRetained<SplashScene> scene;
};

// The key popup.interval occurs under analytics, social.gaming and an unknown section with the
// values 2, 6 and 1. The checks on the first two show that the section decides which setting a key
// reaches, and that the unknown section reaches neither.
TEST_F(SplashSceneTest, AConfigurationSetsWhatItNamesWithinSaneRanges) {
    scene = SplashScene::create();
    ASSERT_NE(scene.get(), nullptr);
    scene->applyConfiguration(configuration({
        {"analytics", {{"popup.interval", "2"}}},
        {"offerwall", {{"Offerwall.SponsorpayOfferwall.weight", "999999"}}},
        {"interstitial.manager", {{"DefaultInterstitials.AdmobInterstitials.weight", "-4"}}},
        {"interstitial", {{"interstitial", "45"}, {"supersonic.timer", "x"}}},
        {"rateme", {{"RateMe.rateme.timeout.2", "15"}}},
        {"social.gaming", {{"popup.interval", "6"}}},
        {"daily.reward", {{"reward.amount0", "9"}, {"reward.amount3", "77"}, {"reward.amount8", "9"}}},
        {"facebook.like", {{"facebook.timeout", "60"}}},
        {"unknown", {{"popup.interval", "1"}}},
    }));
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    // This interval is given in days and kept in seconds: 2 * 86400 = 172800. The social gaming
    // interval further down is kept as given.
    EXPECT_EQ(profile->getAnalyticsPopupInterval(), 172800);
    // Weights outside the range are pulled to its nearest end: 999999 becomes 1000, and -4 becomes
    // 0.
    EXPECT_EQ(profile->getOfferwallValues().at("Offerwall.SponsorpayOfferwall.weight"), 1000);
    EXPECT_EQ(profile->getInterstitialManagerValues().at("DefaultInterstitials.AdmobInterstitials.weight"), 0);
    EXPECT_EQ(profile->getInterstitialInterval(), 45);
    EXPECT_EQ(profile->getSupersonicTimer(), 0) << "no number reads as 0";
    EXPECT_EQ(profile->getRateMeValues().size(), 3u) << "a new entry beside the defaults";
    EXPECT_EQ(profile->getSocialGamingPopupInterval(), 6);
    EXPECT_EQ(profile->getDailyRewardAmount(3), 77);
    // The dictionary has no reward.amount1, so day 1 keeps the amount it had before the call.
    EXPECT_EQ(profile->getDailyRewardAmount(1), 50);
    EXPECT_EQ(profile->getDailyRewardAmount(0), 0) << "days 0 and 8 are not read";
    EXPECT_EQ(profile->getDailyRewardAmount(8), 0);

    // Days beyond ten years and gold beyond a million are cut; nothing else changes.
    scene->applyConfiguration(configuration({{"analytics", {{"popup.interval", "2000000000"}}},
                                             {"daily.reward", {{"reward.amount1", "99999999"}}}}));
    // The limit is 3650 days, or 315360000 seconds, which fits a 32-bit integer. The 2000000000
    // days asked for would not fit once turned into seconds.
    EXPECT_EQ(profile->getAnalyticsPopupInterval(), 10 * 365 * 86400);
    EXPECT_EQ(profile->getDailyRewardAmount(1), 1000000);
    EXPECT_EQ(profile->getInterstitialInterval(), 45);
    // The method also serves as a request's callback and therefore takes a general object. Null
    // and an object that is no dictionary must both leave the profile as it was.
    scene->applyConfiguration(nullptr);
    scene->applyConfiguration(gannet::GNString::create("not a dictionary"));
    EXPECT_EQ(profile->getInterstitialInterval(), 45);
}

// Plain http passes only for a loopback host, and the host has to match as a whole:
// 127.0.0.1.example.org merely begins like one, so comparing prefixes would accept it. An https
// address with nothing after the slashes is refused as well.
TEST_F(SplashSceneTest, OnlySecureOrLoopbackAddressesAreAsked) {
    const std::pair<const char*, bool> cases[] = {
        {"", false},
        {"https://example.org/tidemarmoor/ios/config.plist", true},
        {"http://example.org/tidemarmoor/ios/config.plist", false},
        {"http://127.0.0.1:8080/config.plist", true},
        {"http://localhost/config.plist", true},
        {"http://127.0.0.1.example.org/config.plist", false},
        {"file:///etc/passwd", false},
        {"https://", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplashScene::isAllowedConfigurationAddress(c.first), c.second) << c.first;
    }
}

// Each update call advances the start-up by one step, so the checks depend on the exact number of
// calls before them. Adding or dropping one shifts everything that follows.
TEST_F(SplashSceneTest, TheStartUpTakesOneStepAFrame) {
    kmtest::AnalyticsHits hits;
    PlayerProfile::sharedInstance()->answerAnalyticsPopup(true);
    // The packaged list must be in place before the third update, which applies it; its 2 days
    // show up there as 172800 seconds.
    folders->addResource("config.plist",
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                         "<key>analytics</key><dict><key>popup.interval</key><string>2</string></dict>"
                         "</dict></plist>\n");
    scene = SplashScene::create();
    ASSERT_NE(scene.get(), nullptr);
    auto* label = dynamic_cast<gannet::GNLabelTTF*>(scene->getLabel());
    ASSERT_NE(label, nullptr);
    // The billing manager is shared and may have counted requests already, so the test compares
    // against this starting count and not against zero.
    const int availability = mvutil::BillingManager::sharedInstance()->getAvailabilityRequestCount();

    scene->update(0.0f);
    EXPECT_STREQ(label->getString(), "") << "the first frame only shows the logo";
    scene->update(0.0f);
    EXPECT_EQ(std::string(label->getString()), mvutil::Language::getString("T_GAME_LOADING"));
    // Peeking answers null while there is no handler, so the question itself does not create what
    // the next step is expected to create.
    EXPECT_EQ(kestrelmoor::QuestHandler::peekSharedInstance(), nullptr);

    scene->update(0.0f);
    EXPECT_NE(kestrelmoor::QuestHandler::peekSharedInstance(), nullptr);
    EXPECT_NE(kestrelmoor::AdBannerManager::peekSharedInstance(), nullptr);
    EXPECT_TRUE(kestrelmoor::ControllerManager::sharedInstance()->isPauseButtonEnabled());
    EXPECT_EQ(mvutil::BillingManager::sharedInstance()->getAvailabilityRequestCount(), availability + 1);
    EXPECT_EQ(PlayerProfile::sharedInstance()->getAnalyticsPopupInterval(), 172800) << "the packaged file";

    scene->update(0.0f);  // sounds
    // The images take five updates, and only the fifth logs the LOADING_IMAGES time. A fresh
    // capture in each pass keeps one frame's log out of the next frame's check.
    for (int frame = 1; frame <= 5; ++frame) {
        kmtest::LogCapture log;
        scene->update(0.0f);
        EXPECT_EQ(log.take().find("time LOADING_IMAGES") != std::string::npos, frame == 5) << "frame " << frame;
    }
    EXPECT_EQ(scene->getState(), 5);
    scene->update(0.0f);
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    EXPECT_EQ(profile->getStartCount(), 1);
    const std::vector<std::string> views = hits.events();
    // The view is searched for among the events and not compared with the whole list, so other
    // events may be recorded around it.
    EXPECT_NE(std::find(views.begin(), views.end(), "VIEW|SplashScene|"), views.end());
    EXPECT_EQ(scene->getState(), 6);
}

TEST_F(SplashSceneTest, ARemoteConfigurationThatAnswersAfterTheSceneHasGoneStillApplies) {
    mvutil::Framework::startOnce();
    kmtest::LoopbackHttpServer server([](const kmtest::LoopbackHttpServer::Request&) {
        kmtest::LoopbackHttpServer::Reply reply;
        reply.body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>daily.reward</key>"
                     "<dict><key>reward.amount2</key><string>120</string></dict></dict></plist>\n";
        return reply;
    });
    ASSERT_NE(server.port(), 0);
    const std::string address = server.url("/tidemarmoor/ios/config.plist");
    // The request below does not go through the scene's own check, so the test makes sure that
    // this plain http address is one the scene would accept.
    ASSERT_TRUE(SplashScene::isAllowedConfigurationAddress(address));
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    {
        // The request holds the scene, as the start-up's does, while the test lets go of it.
        gannet::GNRetained<SplashScene> splash(SplashScene::create());
        ASSERT_NE(splash.get(), nullptr);
        // The cast turns a SplashScene method into the general object callback type, so the target
        // passed beside it must really be a SplashScene.
        mvutil::GNDictionaryExtensions::requestDictionary(
            address.c_str(), splash.get(), static_cast<gannet::SEL_CallFuncO>(&SplashScene::applyConfiguration));
    }
    // The answer takes effect through main-thread tasks, which the test has to run itself. The
    // condition reads the profile and not the scene, which may be gone by then.
    EXPECT_TRUE(kmtest::runMainThreadTasksUntil([profile] { return profile->getDailyRewardAmount(2) == 120; }));
}

} // namespace
