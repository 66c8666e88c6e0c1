// Many requests over the interstitial and offer-wall meta modules while scripted clients answer at random
// (ads now, late, never, expiring; failures; rewards; coins; availability; credits) and the clock jumps:
// every interstitial request ends in one answer or still waits on its member, no backend keeps a timer
// it should not, and the game hears the offer walls only through their meta module.
#include "service/core/Framework.h"
#include "service/interstitial/InterstitialBackendMetaConfig.h"
#include "service/interstitial/InterstitialManager.h"
#include "service/platform/AbstractInterstitialBackend.h"
#include "service/platform/InterstitialBackendAdColony.h"
#include "service/platform/PlatformServiceClass.h"
#include "service/platform/SponsorpayManager.h"
#include "service/virtualcurrency/VirtualCurrencyManager.h"
#include "support/FrameStepper.h"
#include "support/ScopedEnvironment.h"
#include "support/ScriptedAdClients.h"
#include "support/ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Counts what the game hears from the services.
class SoakListener : public mvutil::InterstitialDelegate, public mvutil::VirtualCurrencyDelegate {
public:
    // A received ad, a rewarded one and a failure each end the request. The empty handlers below
    // report what happens to an ad later and must not count, or one request would seem to end
    // twice.
    void onInterstitialReceived(const std::string& moduleId) override { ended(moduleId); }
    void onRewardedInterstitialReceived(const std::string& moduleId, int32_t /*amount*/) override {
        ended(moduleId);
    }
    void onRewardedInterstitialFinished(const std::string& /*moduleId*/, int32_t /*amount*/) override {}
    void onFailedToReceiveInterstitial(const std::string& moduleId, int32_t /*errorCode*/) override {
        ended(moduleId);
    }
    void onPresentInterstitial(const std::string& /*moduleId*/) override {}
    void onInterstitialDismissed(const std::string& /*moduleId*/) override {}
    void onLeaveApplication(const std::string& /*moduleId*/) override {}
    // Balance changes and closings count alike, since the test asks just which module they are
    // reported under.
    void onCurrencyUpdate(const std::string& moduleId, int32_t /*amount*/) override { heardWall(moduleId); }
    void onOfferwallClosed(const std::string& moduleId) override { heardWall(moduleId); }

    // Answers under the meta module's id "Soak". Its partner below counts answers under another
    // id, such as a member's own, and has to stay at zero.
    int32_t endedRequests = 0;
    int32_t otherInterstitialAnswers = 0;
    // The same split for the offer walls: answers under "Offerwall" here, answers under another id
    // in the next counter.
    int32_t wallAnswers = 0;
    int32_t otherWallAnswers = 0;

private:
    void ended(const std::string& moduleId) {
        // The conditional yields one of the two counters itself, not a copy, so the increment
        // changes the member.
        ++(moduleId == "Soak" ? endedRequests : otherInterstitialAnswers);
    }
    void heardWall(const std::string& moduleId) {
        ++(moduleId == "Offerwall" ? wallAnswers : otherWallAnswers);
    }
};

class AdServicesSoakTest : public kmtest::ServiceLibraryTest {
protected:
    // The managers go first, while the clients and the listener still exist, and the state that
    // outlives them in the process is reset after the base class has finished.
    void TearDown() override {
        mvutil::InterstitialManager::purgeSharedInstance();
        mvutil::VirtualCurrencyManager::purgeSharedInstance();
        ServiceLibraryTest::TearDown();
        mvinternal::InterstitialBackendAdColony::resetProcessState();
        mvinternal::SponsorpayManager::reset();
    }

    // These are members so that the variables are set before the test body configures any module.
    kmtest::ScopedEnvironment applicationId{"KM_SPONSORPAY_APPLICATION_IDENTIFIER", "wall-app"};
    kmtest::ScopedEnvironment securityToken{"KM_SPONSORPAY_SECURITY_TOKEN",
                                            "0123456789abcdef0123456789abcdef"};
    kmtest::ScopedEnvironment applicationKey{"KM_SUPERSONIC_APPLICATION_IDENTIFIER", "wall-key"};
    kmtest::FrameStepper stepper;
    kmtest::ScriptedAdClients clients;
    // The managers are given this object's address; TearDown purges them before the fixture's
    // members are destroyed.
    SoakListener listener;
};

TEST_F(AdServicesSoakTest, TenThousandRequestsEachEndOnceOrStillWait) {
    // The managers and the two backends' state are shared by the whole process, so the test starts
    // by dropping what an earlier test left, including queued tasks.
    mvutil::InterstitialManager::purgeSharedInstance();
    mvutil::VirtualCurrencyManager::purgeSharedInstance();
    mvinternal::InterstitialBackendAdColony::resetProcessState();
    mvinternal::SponsorpayManager::reset();
    drainQueue();

    mvutil::InterstitialManager* interstitials = mvutil::InterstitialManager::sharedInstance();
    // Two members of the same kind, each with its own zone, so that a failure of one can be passed
    // on to the other.
    for (const char* member : {"SoakA", "SoakB"}) {
        interstitials->setItemData(std::string("module.") + member, "adcolony");
        interstitials->setItemData(std::string(member) + ".adcolony.application.identifier", "app-1");
        interstitials->setItemData(std::string(member) + ".adcolony.zone.identifier",
                                   std::string("zone-") + member);
        interstitials->setItemData(std::string(member) + ".adcolony.use.rewarded.interstitial", "true");
    }
    // The meta module is made of the two members above, with weights 1 and 2. All items are set
    // before initModules, which builds the modules from them.
    for (const auto& item : std::vector<std::pair<std::string, std::string>>{{"module.Soak", "metaconfig"},
                                                                             {"Soak.backend.0", "SoakA"},
                                                                             {"Soak.backend.1", "SoakB"},
                                                                             {"Soak.SoakA.weight", "1"},
                                                                             {"Soak.SoakB.weight", "2"}}) {
        interstitials->setItemData(item.first, item.second);
    }
    interstitials->initModules();
    interstitials->addDelegate(&listener, "");
    mvutil::VirtualCurrencyManager* walls = mvutil::VirtualCurrencyManager::sharedInstance();
    walls->setItemData("Offerwall.backend.1", "SponsorpayOfferwall");
    walls->setItemData("Offerwall.SponsorpayOfferwall.weight", "1");
    walls->initModules();
    walls->addDelegate(&listener, "");
    mvutil::Framework::runMainThreadTasks();
    // The test needs the meta type for isPending(); another module type gives null here and stops
    // the test.
    auto* meta =
        dynamic_cast<mvinternal::InterstitialBackendMetaConfig*>(interstitials->getModule("Soak", false));
    ASSERT_NE(meta, nullptr);
    const std::vector<std::string> members = {"SoakA", "SoakB"};
    // Looks the backend up anew on each call and gives null for an unknown or different type,
    // which the loop checks before use.
    auto backendOf = [](const std::string& moduleId) {
        return dynamic_cast<mvinternal::AbstractInterstitialBackend*>(
            mvinternal::PlatformServiceClass::named("InterstitialManager").getBackend(moduleId));
    };
    ASSERT_NE(
        mvinternal::PlatformServiceClass::named("VirtualCurrencyManager").getBackend("SponsorpayOfferwall"),
        nullptr);

    // A fixed seed makes a failing turn repeatable with the same standard library; the
    // distributions may give other numbers with another one.
    std::mt19937 random(20261217);
    // Draws 0 to 99, so chance(5) holds for 0 to 4, five values in a hundred.
    auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
    int32_t accepted = 0;
    bool configured = false;
    for (int i = 0; i < 10000; ++i) {
        SCOPED_TRACE(i);
        if (chance(50)) {
            // Must be read before the request, which itself makes the module pending. A request
            // made while one is pending starts nothing new and is not counted.
            accepted += meta->isPending() ? 0 : 1;
            interstitials->requestInterstitial("Soak");
        }
        if (chance(10)) {
            interstitials->showInterstitial("Soak");
        }
        if (chance(10)) {
            walls->requestOffers("Offerwall");
        }
        if (chance(10)) {
            walls->requestCurrencyUpdate("Offerwall");
        }
        mvutil::Framework::runMainThreadTasks();

        // The configuration ends once, at a random turn, so the first requests may be made before
        // it and have to wait.
        if (!configured && chance(20)) {
            configured = true;
            clients.videoAds->finishConfiguration(chance(50) ? 0 : 30);
        }
        auto& videoAds = *clients.videoAds;
        // The number of rounds is fixed at the start, so requests moved to the back or added
        // meanwhile do not prolong the loop. In each round 40 percent deliver, 24 percent fail (40
        // of the remaining 60) and 36 percent stay open.
        for (size_t open = videoAds.requests.size(); open > 0; --open) {
            if (chance(40)) {
                videoAds.deliverAd();
            } else if (chance(40)) {
                videoAds.failRequest();
            } else {
                // Never answered: it goes to the back, for a late answer or none.
                videoAds.requests.push_back(videoAds.requests.front());
                videoAds.requests.erase(videoAds.requests.begin());
            }
        }
        for (const auto& ad : videoAds.ads) {
            // A use count above 1 means that someone besides this list still holds the ad; one
            // nobody else holds is not expired.
            if (ad.use_count() > 1 && chance(5) && ad->onExpired) {
                ad->onExpired();
            }
        }
        // Opening and closing happen in the same turn, so a shown ad never blocks the next request
        // for long.
        for (const auto& ad : videoAds.shown) {
            if (ad->onOpened) {
                ad->onOpened();
                ad->onClosed();
            }
        }
        videoAds.shown.clear();
        // Drops the ads that this list alone still holds, which keeps it from growing over ten
        // thousand turns.
        videoAds.ads.erase(std::remove_if(videoAds.ads.begin(), videoAds.ads.end(),
                                          [](const auto& ad) { return ad.use_count() == 1; }),
                           videoAds.ads.end());
        // Rewards come at random, with or without an ad shown this turn, and half of them with
        // false. None may be taken for the answer to a request.
        for (const auto& zone : videoAds.zones) {
            if (zone.second->rewardHandler && chance(5)) {
                zone.second->rewardHandler(chance(50), "Gold", 30);
            }
        }

        auto& rewardedWall = *clients.rewardedWall;
        const auto coinRequests = std::count(rewardedWall.calls.begin(), rewardedWall.calls.end(), "coins?");
        // One answer for each coin request of this turn. The listener is checked again every
        // round, because an answer may lead to its removal.
        for (auto answered = coinRequests; answered > 0 && rewardedWall.currencyListener; --answered) {
            if (chance(70)) {
                // Amounts can be fractional, zero or negative as well as positive.
                rewardedWall.currencyListener->onCoinDelta(
                    std::uniform_real_distribution<double>(-2.0, 5.0)(random));
            } else {
                rewardedWall.currencyListener->onCurrencyError("offline");
            }
        }
        if (rewardedWall.wallDismissed && chance(50)) {
            // The callback is taken out and the field emptied before the call, so it runs once and
            // a new one set during the call is not overwritten. The explicit null is needed
            // because a moved-from function has no promised state.
            auto dismissed = std::move(rewardedWall.wallDismissed);
            rewardedWall.wallDismissed = nullptr;
            dismissed(chance(50) ? "" : "closed by error");
        }
        // Null while nobody listens to this client. Its events come unasked, so the backend must
        // cope with them at any time.
        if (mvinternal::OfferWallClient::Listener* wall = clients.offerWall->listener) {
            if (chance(5)) {
                wall->onAvailabilityChanged(chance(70));
            }
            if (chance(5)) {
                // Credits arrive as text and range from -5 to 50, so negative and zero amounts are
                // covered too.
                wall->onCreditsReceived(
                    {{"credits", std::to_string(std::uniform_int_distribution<int>(-5, 50)(random))}});
            }
            if (chance(5)) {
                wall->onOfferWallClosed();
            }
        }
        // Emptied each turn after the answers, so that the count of "coins?" next turn does not
        // include requests already answered.
        clients.offerWall->calls.clear();
        rewardedWall.calls.clear();

        // Steps of 0 to 3, so that timers can run out at different points of a waiting request.
        stepper.advanceClock(std::uniform_real_distribution<double>(0.0, 3.0)(random));
        // Enough frames for a failure to reach the second member and its answer to be posted again.
        for (int frame = 0; frame < 6; ++frame) {
            mvutil::Framework::runMainThreadTasks();
        }

        // Each accepted request has ended, except at most one still waiting: after 5 accepted with
        // one pending, exactly 4 must have ended. A lost answer makes the left side too small, a
        // double one too large. It is checked every turn, so a failure names the turn where it
        // arose.
        ASSERT_EQ(listener.endedRequests, accepted - (meta->isPending() ? 1 : 0));
        for (const std::string& member : members) {
            const mvinternal::AbstractInterstitialBackend* backend = backendOf(member);
            ASSERT_NE(backend, nullptr);
            // A timer implies a waiting request. The reverse is not demanded: a request may wait
            // without a timer.
            ASSERT_TRUE(!backend->hasRequestTimer() || backend->hasPendingRequest()) << member;
        }
    }
    EXPECT_EQ(listener.otherInterstitialAnswers, 0);
    EXPECT_EQ(listener.otherWallAnswers, 0);
    // Lower limits that keep the test from passing because hardly anything happened; about 5000 of
    // the turns attempt a request.
    EXPECT_GT(listener.endedRequests, 1000);
    EXPECT_GT(listener.wallAnswers, 100);
}

} // namespace
