// This platform's advertising and offer-wall clients: every answer is "none", a frame later on the
// platform's main queue, never inside the call. (Their log lines, read only with KM_DEBUG_LOGS set at
// start, are the launch test's.)
#include "service/core/Framework.h"
#include "service/platform/OfferWallClient.h"
#include "service/platform/RewardedOfferWallClient.h"
#include "service/platform/VideoAdClient.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Writes every report of the two offer-wall clients.
class LocalClientReports : public mvinternal::RewardedOfferWallClient::VideoListener,
                           public mvinternal::RewardedOfferWallClient::CurrencyListener,
                           public mvinternal::OfferWallClient::Listener {
public:
    void onVideoReceived() override { log.push_back("video"); }
    // The prefixes tell the reports apart, since several of them carry the same error text.
    void onVideoFailed(const std::string& error) override { log.push_back("video failed: " + error); }
    void onVideoStarted() override { log.push_back("started"); }
    void onVideoDismissed() override { log.push_back("dismissed"); }
    void onVideoFailedToStart(const std::string& error) override { log.push_back("not started: " + error); }
    void onCoinDelta(double /*coins*/) override { log.push_back("coins"); }
    void onCurrencyError(const std::string& error) override { log.push_back("coins failed: " + error); }
    void onAvailabilityChanged(bool available) override {
        log.push_back(available ? "available" : "unavailable");
    }
    void onOfferWallShown() override { log.push_back("wall shown"); }
    void onOfferWallShowFailed(int32_t /*code*/, const std::string& error) override {
        log.push_back("wall failed: " + error);
    }
    // The return value is required by the interface; the test expects this report never to come.
    bool onCreditsReceived(const std::map<std::string, std::string>& /*report*/) override {
        log.push_back("credits");
        return true;
    }
    void onCreditsFailed(int32_t /*code*/, const std::string& error) override {
        log.push_back("credits failed: " + error);
    }
    void onOfferWallClosed() override { log.push_back("wall closed"); }
    // Holds the reports in the order they arrive, so the test can check the sequence as well as
    // the content.
    std::vector<std::string> log;
};

TEST(LocalAdClientsTest, EveryAnswerIsNoneAFrameLaterAndOnlyToAListenerStillThere) {
    // Runs whatever earlier tests left on the main queue, so that the later run delivers only what
    // this test asked for.
    mvutil::Framework::runMainThreadTasks();
    // The clients get this object's address. Declared before them, it is destroyed after them.
    LocalClientReports reports;

    auto videoAds = mvinternal::VideoAdClient::createPlatformClient();
    // 99 is a value the callback cannot produce here, so an unchanged 99 proves it has not run
    // yet.
    size_t zones = 99;
    std::vector<std::string> videoAnswers;
    videoAds->configure("app", {"zone-a", "zone-b"},
                        [&](const std::vector<std::shared_ptr<mvinternal::VideoAdClient::Zone>>& configured) {
                            zones = configured.size();
                        });
    videoAds->requestInterstitial(
        "zone-a",
        [&](const std::shared_ptr<mvinternal::VideoAdClient::Ad>&) { videoAnswers.push_back("ad"); },
        [&](const std::string& error) { videoAnswers.push_back(error); });
    // The one answer given directly: show() returns false, as there is no ad to show.
    EXPECT_FALSE(videoAds->show(nullptr));

    auto rewardedWall = mvinternal::RewardedOfferWallClient::createPlatformClient();
    rewardedWall->setVideoListener(&reports);
    rewardedWall->setCurrencyListener(&reports);
    rewardedWall->start({"wall-app", "0123456789abcdef", false});
    rewardedWall->requestVideo();
    rewardedWall->showVideo();
    rewardedWall->requestCoinDelta();
    // The offer wall reports its closing through this callback and not through the listener, so it
    // is checked apart from the log.
    std::string dismissed = "not yet";
    rewardedWall->showOfferWall(true, true, nullptr, [&](const std::string& error) { dismissed = error; });

    auto offerWall = mvinternal::OfferWallClient::createPlatformClient();
    offerWall->setListener(&reports);
    offerWall->initialize("key", {"offerwall"});
    offerWall->showOfferWall();
    offerWall->requestCredits();

    // Everything has been asked for, but nothing may have arrived: callers can rely on no callback
    // running inside their own call.
    EXPECT_EQ(zones, 99u);
    EXPECT_THAT(videoAnswers, IsEmpty());
    EXPECT_THAT(reports.log, IsEmpty());
    EXPECT_EQ(dismissed, "not yet");
    mvutil::Framework::runMainThreadTasks();
    // Both requested zones come back configured, even though asking one of them for an ad ends in
    // "no ad".
    EXPECT_EQ(zones, 2u);
    EXPECT_THAT(videoAnswers, ElementsAre("no ad"));
    EXPECT_EQ(dismissed, "unavailable");
    // The answers arrive in the order of the calls, across both clients: three from the rewarded
    // wall, then three from the other one. A change that reorders the posting breaks this list.
    EXPECT_THAT(reports.log,
                ElementsAre("video failed: no video", "not started: no video", "coins failed: unavailable",
                            "unavailable", "wall failed: unavailable", "credits failed: unavailable"));

    // A listener that left hears nothing more.
    rewardedWall->requestVideo();
    // The request is already queued when the listener is removed. The count stays at 6, so the
    // listener is looked up when the answer is delivered, not when it is asked for.
    rewardedWall->setVideoListener(nullptr);
    mvutil::Framework::runMainThreadTasks();
    EXPECT_EQ(reports.log.size(), 6u);
}

} // namespace
