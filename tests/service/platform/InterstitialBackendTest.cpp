// The platform's interstitial backends behind the interstitial service, driven by a scripted video-ad
// client: the request machine (waiting for the client, one request at a time, the held ad, the time-out),
// the process-wide application identifier, rewards, late and expired ads; and the rewarded-video backend of
// the offer-wall client.
#include "service/platform/InterstitialBackendAdColony.h"

#include "service/core/Framework.h"
#include "service/interstitial/InterstitialConnectorNative.h"
#include "service/interstitial/InterstitialManager.h"
#include "service/platform/InterstitialBackendSponsorpay.h"
#include "service/platform/PlatformServiceClass.h"
#include "service/platform/SponsorpayManager.h"
#include "support/AdAnswerLogs.h"
#include "support/FrameStepper.h"
#include "support/LogCapture.h"
#include "support/ScriptedAdClients.h"
#include "support/ServiceTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using mvutil::InterstitialManager;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

// Each test here declares modules as manager items, calls start() to build and set them up, then
// alternates calls on the manager with scripted answers from the clients. Calls and answers cross
// the main-thread queue, so a result shows in the answer log only after a pass of nextFrame(). The
// manager, the video-ad backend's process state and the offer-wall client's state are shared by
// the whole process, so they are cleared both before and after each test. The clients and the
// answer log are members, so they outlive the purge in TearDown.
class InterstitialBackendTest : public kmtest::ServiceLibraryTest {
protected:
    void SetUp() override {
        ServiceLibraryTest::SetUp();
        // Maps the module type name to the native connector and names the backend class it is to
        // use, so that declare() can ask for "sponsorpayvideo" like any other type.
        InterstitialManager::addModuleType("sponsorpayvideo",
                                           [](const std::string& moduleId, const std::string& type) {
                                               return new mvinternal::InterstitialConnectorNative(
                                                   moduleId, type, "InterstitialBackendSponsorpay");
                                           });
        // The purge comes first and the queue is drained after it, so work left by an earlier
        // manager has run before the process-wide states are reset. Resetting first would let such
        // leftovers write into the fresh state.
        InterstitialManager::purgeSharedInstance();
        drainQueue();
        mvinternal::InterstitialBackendAdColony::resetProcessState();
        mvinternal::SponsorpayManager::reset();
    }
    void TearDown() override {
        // The manager goes while the base fixture is still set up. The static states are reset
        // last, once no module of this test is left to use them.
        InterstitialManager::purgeSharedInstance();
        ServiceLibraryTest::TearDown();
        mvinternal::InterstitialBackendAdColony::resetProcessState();
        mvinternal::SponsorpayManager::reset();
    }

    // Asks for the instance on every call instead of keeping a pointer, since the purges would
    // leave a kept pointer dangling.
    static InterstitialManager* manager() { return InterstitialManager::sharedInstance(); }
    static void nextFrame() { mvutil::Framework::runMainThreadTasks(); }

    // A video-ad module with its items.
    static void declare(const std::string& moduleId, const std::string& backendType,
                        const std::map<std::string, std::string>& items) {
        // The type is stored under "module." plus the module's name, the settings under the bare
        // name. For "Daily" that gives "module.Daily" = "adcolony" and then, under "Daily", the
        // zone and application items.
        manager()->setItemData("module." + moduleId, backendType);
        for (const auto& item : items) {
            manager()->setItemData(moduleId, item.first, item.second, mvinternal::kPlatformEvery);
        }
    }
    // The default application identifier is shared on purpose: the process accepts a single one,
    // so modules that are meant to work together have to agree on it.
    static void declareVideoAds(const std::string& moduleId, const std::string& zoneId, bool rewarded,
                                const std::string& applicationId = "app-1") {
        declare(moduleId, "adcolony",
                {{"adcolony.application.identifier", applicationId},
                 {"adcolony.zone.identifier", zoneId},
                 {"adcolony.use.rewarded.interstitial", rewarded ? "true" : "false"}});
    }
    // Builds the modules, listens to all of them and lets the backends be set up.
    void start() {
        // Modules must be declared before this call. The delegate is added before the first pass,
        // so it already listens when the queued setup runs.
        manager()->initModules();
        manager()->addDelegate(&answers, "");
        nextFrame();
    }
    // Looks the backend up by module name through the manager's platform class. The cast gives
    // null for a backend of another kind, and callers use the result directly, so pass only
    // modules whose real backend was built.
    static mvinternal::AbstractInterstitialBackend* backendOf(const std::string& moduleId) {
        return dynamic_cast<mvinternal::AbstractInterstitialBackend*>(
            mvinternal::PlatformServiceClass::named("InterstitialManager").getBackend(moduleId));
    }
    // Asks for an ad and lets the request reach the backend.
    void request(const std::string& moduleId) {
        manager()->requestInterstitial(moduleId);
        nextFrame();
    }

    // Moves the clock that the request time-out is measured against, so twenty seconds pass
    // without waiting.
    kmtest::FrameStepper stepper;
    kmtest::ScriptedAdClients clients;
    kmtest::InterstitialAnswerLog answers;
};

TEST_F(InterstitialBackendTest, ARequestBeforeTheClientIsReadyWaitsForIt) {
    declareVideoAds("Daily", "zone-daily", false);
    declareVideoAds("Reward", "zone-reward", true);
    start();
    // Every zone was known when the first backend configured the client, once (modules are made in
    // reverse key order).
    EXPECT_THAT(clients.videoAds->calls, ElementsAre("configure app-1 zone-reward zone-daily"));
    // The client is configured but has not finished, so the request is held in the backend:
    // nothing reaches the client and the delegate hears neither success nor failure.
    request("Daily");
    EXPECT_THAT(clients.videoAds->requests, IsEmpty());
    EXPECT_THAT(answers.log, IsEmpty());
    // Finishing sends the held request to the client at once, without a further pass. The number
    // is the zones' reward amount; it comes back below as "rewarded Reward 25", while the module
    // that is not rewarded answers with a plain "received".
    clients.videoAds->finishConfiguration(25);
    ASSERT_EQ(clients.videoAds->requests.size(), 1u);
    EXPECT_EQ(clients.videoAds->requests[0].zoneId, "zone-daily");
    // Answers the pending request and takes it off the client's list, so the list's size counts
    // open requests, not all those made so far.
    clients.videoAds->deliverAd();
    nextFrame();
    EXPECT_THAT(answers.take(), ElementsAre("received Daily"));
    EXPECT_TRUE(manager()->isInterstitialReady("Daily"));

    // The rewarded module announces the zone's amount.
    request("Reward");
    clients.videoAds->deliverAd();
    nextFrame();
    EXPECT_THAT(answers.take(), ElementsAre("rewarded Reward 25"));
}

TEST_F(InterstitialBackendTest, OneRequestRunsAtATimeAndAHeldAdIsAnnouncedAgainWithoutFetching) {
    declareVideoAds("Daily", "zone-daily", false);
    start();
    clients.videoAds->finishConfiguration(0);
    request("Daily");
    // Joins the request already under way. Four requests are made before the log is read but three
    // answers come: one for this pair when the ad arrives, and one for each of the two made while
    // the ad is held.
    request("Daily");
    EXPECT_EQ(clients.videoAds->requests.size(), 1u);
    EXPECT_THAT(answers.log, IsEmpty());
    clients.videoAds->deliverAd();
    request("Daily");
    request("Daily");
    EXPECT_THAT(answers.take(), ElementsAre("received Daily", "received Daily", "received Daily"));
    EXPECT_THAT(clients.videoAds->requests, IsEmpty());

    // Shown: the client gets the ad, which reports its opening and closing; the next request fetches anew.
    manager()->showInterstitial("Daily");
    // Showing is queued as well; the client has the ad only after this pass. From then on the
    // backend no longer holds it, which is why the module is not ready even before the ad opens.
    nextFrame();
    ASSERT_EQ(clients.videoAds->shown.size(), 1u);
    EXPECT_FALSE(manager()->isInterstitialReady("Daily"));
    // The client drives the rest through the ad itself: opening becomes "present" and closing
    // becomes "dismissed", in that order.
    clients.videoAds->shown[0]->onOpened();
    clients.videoAds->shown[0]->onClosed();
    nextFrame();
    EXPECT_THAT(answers.take(), ElementsAre("present Daily", "dismissed Daily"));
    request("Daily");
    EXPECT_EQ(clients.videoAds->requests.size(), 1u);
    // The client's failure is reported as code 0.
    clients.videoAds->failRequest();
    nextFrame();
    EXPECT_THAT(answers.take(), ElementsAre("failed Daily 0"));
}

TEST_F(InterstitialBackendTest, ARequestWithoutAnswerFailsAfterTwentySecondsAndALateAdAnswersTheNextAtOnce) {
    declareVideoAds("Daily", "zone-daily", false);
    start();
    clients.videoAds->finishConfiguration(0);
    request("Daily");
    // The timer exists while a request is open. It is checked again after the time-out and after
    // an answer from the held ad, because a leftover timer could fail a later request.
    EXPECT_TRUE(backendOf("Daily")->hasRequestTimer());
    stepper.advanceClock(19.9);
    nextFrame();
    EXPECT_THAT(answers.log, IsEmpty());
    // 19.9 + 0.2 = 20.1 seconds, just past the limit, while the step before stayed just under it.
    // The time-out gives the same code 0 as a failure from the client, so a listener cannot tell
    // them apart.
    stepper.advanceClock(0.2);
    nextFrame();
    EXPECT_THAT(answers.take(), ElementsAre("failed Daily 0"));
    EXPECT_FALSE(backendOf("Daily")->hasRequestTimer());

    // The late ad announces nothing, but is kept: the next request is answered without fetching.
    clients.videoAds->deliverAd();
    nextFrame();
    EXPECT_THAT(answers.log, IsEmpty());
    request("Daily");
    EXPECT_THAT(answers.take(), ElementsAre("received Daily"));
    EXPECT_THAT(clients.videoAds->requests, IsEmpty());
    EXPECT_FALSE(backendOf("Daily")->hasRequestTimer());
}

TEST_F(InterstitialBackendTest, AnExpiredAdMakesTheNextShowReportDismissed) {
    declareVideoAds("Daily", "zone-daily", false);
    start();
    clients.videoAds->finishConfiguration(0);
    request("Daily");
    // Keeps a reference to the delivered ad, so that the test can expire it while the backend is
    // holding it.
    std::shared_ptr<mvinternal::VideoAdClient::Ad> ad = clients.videoAds->deliverAd();
    nextFrame();
    // Expiry takes effect at once: the module stops being ready with no pass in between.
    ad->onExpired();
    EXPECT_FALSE(manager()->isInterstitialReady("Daily"));
    // With no ad to show, the client is not called and "present" is left out, but "dismissed"
    // still arrives, so a game that waits for the end of the show can go on. The "received Daily"
    // in the log is from the earlier delivery, not yet taken.
    manager()->showInterstitial("Daily");
    nextFrame();
    EXPECT_THAT(answers.take(), ElementsAre("received Daily", "dismissed Daily"));
    EXPECT_THAT(clients.videoAds->shown, IsEmpty());
}

TEST_F(InterstitialBackendTest, RewardsArePaidOnlyWhenEarnedAndAreZeroBeforeTheZoneIsKnown) {
    declareVideoAds("Reward", "zone-reward", true);
    start();
    // Ready before its zone arrived: the reward is not known yet.
    backendOf("Reward")->onInitalizationCompleted();
    request("Reward");
    clients.videoAds->deliverAd();
    nextFrame();
    EXPECT_THAT(answers.take(), ElementsAre("rewarded Reward 0"));

    // Now the zone arrives with its amount, and with it the handler through which the client
    // reports rewards.
    clients.videoAds->finishConfiguration(40);
    const auto& zone = clients.videoAds->zones["zone-reward"];
    ASSERT_TRUE(zone->rewardHandler);
    // The first argument tells whether the reward was earned. The same amount is reported twice,
    // first as not earned and then as earned, and a single "finished Reward 40" follows.
    zone->rewardHandler(false, "Gold", 40);
    zone->rewardHandler(true, "Gold", 40);
    nextFrame();
    EXPECT_THAT(answers.take(), ElementsAre("finished Reward 40"));
}

TEST_F(InterstitialBackendTest, ASecondApplicationIdentifierOrAMissingItemLeavesADummy) {
    // Made in reverse key order: "Primary" first.
    declareVideoAds("Primary", "zone-1", false, "app-1");
    declareVideoAds("Other", "zone-2", false, "app-2");
    // Third in that order. It names the accepted identifier app-1, so it passes the check that
    // stops "Other" and fails on its missing zone instead.
    declare("NoZone", "adcolony", {{"adcolony.application.identifier", "app-1"}});
    kmtest::LogCapture capture;
    start();
    const std::string log = capture.take();
    EXPECT_THAT(
        log, HasSubstr("InterstitialBackendAdColony(Other): ctor()\n    ERROR initializing the plugin\n"
                       "    Invalid application identifier, AdColony supports only on application identifier "
                       "per app. The identifier has already been initialized with app-1. This module tried "
                       "to set app-2"));
    EXPECT_THAT(
        log,
        HasSubstr("InterstitialBackendAdColony(NoZone): ctor()\n    ERROR initializing the plugin\n"
                  "    Missing zone identifier, use adcolony.zone.identifier to set a valid identifier"));
    // A module whose backend cannot be built stays declared and answers as "dummy", so the manager
    // still knows it. The refused zone-2 is also absent from the configure call below.
    EXPECT_EQ(manager()->getModuleBackend("Primary"), "adcolony");
    EXPECT_EQ(manager()->getModuleBackend("Other"), "dummy");
    EXPECT_EQ(manager()->getModuleBackend("NoZone"), "dummy");
    EXPECT_THAT(clients.videoAds->calls, ElementsAre("configure app-1 zone-1"));
}

TEST_F(InterstitialBackendTest, TheRewardedVideosOfTheOfferWallClientPayCoinsAboveZero) {
    declare("Video", "sponsorpayvideo",
            {{"sponsorpay.application.identifier", "wall-app"}, {"sponsorpay.security.token", "0123abcd"}});
    // Set up in key order: "Video" starts the client.
    declare("Wall", "sponsorpayvideo",
            {{"sponsorpay.application.identifier", "other-app"}, {"sponsorpay.security.token", "0123abcd"}});
    // The token is checked when the backend is constructed, so this module drops out before the
    // client is involved. "Wall" has all its items and is refused only later, when it tries to
    // start the client again.
    declare("NoToken", "sponsorpayvideo", {{"sponsorpay.application.identifier", "wall-app"}});
    kmtest::LogCapture capture;
    start();
    const std::string log = capture.take();
    EXPECT_THAT(
        log, HasSubstr("InterstitialBackendSponsorpay(NoToken): ctor()\n    ERROR initializing the plugin\n"
                       "    Missing security token, use sponsorpay.security.token to set a valid token"));
    // Started once, with the first identifier; the second is refused and its module stays inert.
    EXPECT_THAT(
        log, HasSubstr("Tried to initialize the SDK again with applicationID other-app . However the SDK was "
                       "previously initialized with applicationID wall-app ."));
    // The token goes to the client in the start call below but must stay out of the log, even
    // where the log names both identifiers.
    EXPECT_THAT(log, Not(HasSubstr("0123abcd")));
    EXPECT_EQ(mvinternal::SponsorpayManager::getStartCount(), 1);
    // The order matters: the log level is set before the start, and the client's own notices are
    // switched off right after it.
    EXPECT_THAT(clients.rewardedWall->calls, ElementsAre("log level 30", "start wall-app 0123abcd",
                                                         "no reward notice", "no completion notice"));
    ASSERT_NE(clients.rewardedWall->videoListener, nullptr);

    // Goes unanswered: no entry for "Wall" appears in the answers at the end, neither received nor
    // failed.
    request("Wall");
    request("Video");
    EXPECT_THAT(clients.rewardedWall->calls.back(), "request video");
    clients.rewardedWall->videoListener->onVideoReceived();
    manager()->showInterstitial("Video");
    nextFrame();
    clients.rewardedWall->videoListener->onVideoStarted();
    clients.rewardedWall->videoListener->onVideoDismissed();
    // Fractions are cut off, not rounded, and only what is left above zero is paid: 0.9 becomes 0
    // and -3.0 is negative, so neither is announced, while 12.7 pays 12.
    for (double coins : {0.9, -3.0, 12.7}) {
        clients.rewardedWall->currencyListener->onCoinDelta(coins);
    }
    nextFrame();
    EXPECT_THAT(answers.take(),
                ElementsAre("received Video", "present Video", "dismissed Video", "finished Video 12"));
    EXPECT_THAT(clients.rewardedWall->calls.back(), "show video");
}

} // namespace
