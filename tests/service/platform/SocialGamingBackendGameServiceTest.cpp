/*
 * Drives the game service backend against a local game service and compares what it reports as
 * lines of text. A test usually builds a backend over the fixture's service, signs in through
 * setup(), makes calls and then collects the reports with take(). Reports are posted rather than
 * delivered inside the call, so nothing is compared before take(). The service's request count
 * shows whether a call reached the service or was answered by the backend alone.
 */
#include "service/platform/SocialGamingBackendGameService.h"

#include "gannet/support/GNImageCodecs.h"
#include "support/GameServiceFixture.h"

#include <gtest/gtest.h>

#include <fstream>

using mvinternal::LocalGameService;
using mvinternal::PlatformBackendData;
using mvinternal::SocialGamingBackendGameService;

namespace {

class SocialGamingBackendGameServiceTest : public kmtest::GameServiceFixture {
protected:
    // Hands over the fixture's current service, so a test that replaces or configures the service
    // does so before calling this. The backend is also kept in the fixture for later calls.
    std::shared_ptr<SocialGamingBackendGameService> makeBackend(const PlatformBackendData& data = {}) {
        backend = std::make_shared<SocialGamingBackendGameService>("SocialGamingPlugin", data, service);
        return backend;
    }
};

TEST_F(SocialGamingBackendGameServiceTest, DebugTextsAreWrittenUnlessTheSwitchSaysNo) {
    struct Case {
        const char* value;
        bool written;
    };
    for (const Case& c : {Case{nullptr, true}, Case{"true", true}, Case{"false", false}, Case{"NO", false},
                          Case{"0", false}}) {
        PlatformBackendData data;
        // A null value leaves the key out altogether, which tests the default: without the switch
        // the texts are written.
        if (c.value) {
            data["gamecenter.debug.logs"] = c.value;
        }
        logText.clear();
        makeBackend(data)->setup();
        settle();
        backend->logout();
        const std::string text = logText;
        // Comparing the search result with c.written checks both directions: the text must be
        // there when logging is on and absent when it is off. The search is case-sensitive, and
        // this prefix and the one for the achievement data differ in one letter's case, so keep
        // each as it is.
        EXPECT_EQ(text.find("SocialGamingBackendGamecenter(SocialGamingPlugin): init()") != std::string::npos, c.written)
            << (c.value ? c.value : "missing");
        EXPECT_EQ(text.find("logout()\n    Thread: ") != std::string::npos, c.written);
        EXPECT_EQ(text.find("SocialGamingBackendGameCenter(SocialGamingPlugin): Achievement Data:") != std::string::npos,
                  c.written);
        // Drops this case's backend and its reports, so neither runs into the next case.
        backend.reset();
        take();
    }
}

TEST_F(SocialGamingBackendGameServiceTest, SetupSignsInWithOnePlayerIdAndAnAlreadySignedInPlayerNeedsNoHandler) {
    makeBackend()->setup();
    const std::string id = service->playerId();
    EXPECT_EQ(take(), (std::vector<std::string>{"3 " + id + " Ada GC", "0 " + id}));
    EXPECT_TRUE(backend->isAuthenticated());

    // Signed in already: answered at once, and the service's later sign-in answers reach nobody.
    service->setSignInAnswer(LocalGameService::SignInAnswer::Error, "no");
    // The service is now set to answer with an error, so getting the same two success lines again
    // shows that login() did not take its answer from there.
    backend->login();
    EXPECT_EQ(answers.lines.size(), 0u) << "posted, not yet delivered";
    EXPECT_EQ(take(), (std::vector<std::string>{"3 " + id + " Ada GC", "0 " + id}));
}

TEST_F(SocialGamingBackendGameServiceTest, SignInAnswersOtherThanSuccess) {
    struct Case {
        LocalGameService::SignInAnswer answer;
        std::vector<std::string> expected;
    };
    // An error and an empty answer both report a failed sign-in. A view is not an answer yet, so
    // it reports nothing.
    for (const Case& c : {Case{LocalGameService::SignInAnswer::Error, {"1"}},
                          Case{LocalGameService::SignInAnswer::Nothing, {"1"}},
                          Case{LocalGameService::SignInAnswer::View, {}}}) {
        // A new service for each case keeps the sign-in state of the one before out of it. The
        // answer must be set before setup(), which starts the sign-in.
        service = std::make_shared<LocalGameService>(folders.writablePath("game-service"), "Ada");
        service->setSignInAnswer(c.answer, "The service is asleep.");
        logText.clear();
        makeBackend()->setup();
        EXPECT_EQ(take(), c.expected);
        EXPECT_FALSE(backend->isAuthenticated());
        // Error and Nothing give the same report, so only the log tells them apart: the service's
        // message appears for Error alone.
        const bool withError = c.answer == LocalGameService::SignInAnswer::Error;
        EXPECT_EQ(logText.find("4:SocialGamingBackendGamecenter(SocialGamingPlugin): login()\n    Error at gamecenter auth: "
                               "The service is asleep.\n    Thread: ") !=
                      std::string::npos,
                  withError);
    }
}

TEST_F(SocialGamingBackendGameServiceTest, AfterDisposeASignInReportsNothing) {
    // A view leaves the sign-in open, so there is still an answer to come when the backend is
    // disposed.
    service->setSignInAnswer(LocalGameService::SignInAnswer::View);
    makeBackend()->setup();
    EXPECT_TRUE(take().empty());
    backend->dispose();
    service->setSignInAnswer(LocalGameService::SignInAnswer::SignedIn);
    service->setAuthenticateHandler(nullptr);
    EXPECT_TRUE(take().empty());
    // Destroying the backend after dispose() must not post a report either.
    backend.reset();
    EXPECT_TRUE(take().empty());
}

TEST_F(SocialGamingBackendGameServiceTest, PicturesOnlyOfTheSignedInPlayerPremultiplied) {
    // 2 x 1: opaque red, then half-transparent white.
    const unsigned char straight[8] = {255, 0, 0, 255, 255, 255, 255, 128};
    std::vector<unsigned char> png;
    ASSERT_TRUE(gannet::gnEncodePng(straight, 2, 1, true, png));
    std::ofstream(folders.writablePath("game-service/photo.png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    SocialGamingBackendGameService& signedInBackend = signedIn();
    const std::string id = service->playerId();

    // The first two ask for the player's own picture with second arguments 1 and 2, the third asks
    // for another player's with 0. Each fails with -1 for width and height, and the request count
    // stays 0 because the service is not asked.
    signedInBackend.requestImage(id, 1, "x");
    signedInBackend.requestImage(id, 2, "");
    signedInBackend.requestImage("someone else", 0, "GC");
    EXPECT_EQ(service->requestCount(), 0);
    EXPECT_EQ(take(), (std::vector<std::string>{"4 " + id + " 1 -1 -1", "4 " + id + " 2 -1 -1",
                                                "4 someone else 0 -1 -1"}));

    signedInBackend.requestImage(id, 0, "GC");
    EXPECT_EQ(take(), (std::vector<std::string>{"4 " + id + " 0 2 1 [8 bytes]"}));
    // Colour is scaled by alpha: white at alpha 128 becomes 255 * 128 / 255 = 128 in each channel,
    // while opaque red stays as it was. The 8 bytes are 2 x 1 pixels of 4 bytes.
    EXPECT_EQ(answers.lastData, (std::vector<unsigned char>{255, 0, 0, 255, 128, 128, 128, 128}));
}

TEST_F(SocialGamingBackendGameServiceTest, AnOversizedOrMissingPhotoFails) {
    // One row of 600 pixels, 4 bytes each: a valid PNG, so it is the size that makes the request
    // fail.
    std::vector<unsigned char> pixels(600 * 4, 200);
    std::vector<unsigned char> png;
    ASSERT_TRUE(gannet::gnEncodePng(pixels.data(), 600, 1, true, png));
    std::ofstream(folders.writablePath("game-service/photo.png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    signedIn().requestImage(service->playerId(), 0, "GC");
    EXPECT_EQ(take(), (std::vector<std::string>{"4 " + service->playerId() + " 0 -1 -1"}));
    std::remove(folders.writablePath("game-service/photo.png").c_str());
    backend->requestImage(service->playerId(), 0, "GC");
    EXPECT_EQ(take(), (std::vector<std::string>{"4 " + service->playerId() + " 0 -1 -1"}));
}

TEST_F(SocialGamingBackendGameServiceTest, SignedOutRequestsFailAtOnceAndRequestsAndQuestsAlwaysFail) {
    signedIn();
    // Signing out behind the backend's back shows that it looks at the service's state on each
    // call instead of remembering the earlier sign-in.
    service->signOut();
    backend->unlockAchievement("rank", false);
    backend->setAchievementProgress("capDepot", 3, true);
    backend->requestAchievements();
    backend->showAchievements();
    backend->sendScore("lb.xp", 12);
    backend->requestScores("lb.xp", 0, 2, true);
    backend->showLeaderboard("lb.xp", 0, 2);
    EXPECT_EQ(service->requestCount(), 0);
    EXPECT_FALSE(backend->achievementHelper()->isCacheLoaded());
    // One failure for each of the seven calls, in call order, carrying the id or score where the
    // call had one.
    EXPECT_EQ(take(), (std::vector<std::string>{"14 rank", "14 capDepot", "11", "5", "7 lb.xp 12", "9 lb.xp", "5"}));

    backend->getRequests(true);
    backend->sendRequest(1, nullptr, nullptr, "hi");
    backend->acceptRequest("r1");
    backend->dismissRequest("r2");
    backend->showRequests();
    backend->showQuests("");
    backend->loadQuests();
    backend->acceptQuest("q1");
    backend->claimQuest("q2", "m2");
    backend->sendQuestEvent("e", 3);
    const std::vector<std::string> lines = take();
    // Ten calls give nine lines. This has to be an ASSERT, because the checks below index into the
    // list.
    ASSERT_EQ(lines.size(), 9u) << "the quest event posts nothing";
    // Only the part from the first space on is compared, so these checks do not depend on the
    // number that opens the line.
    EXPECT_EQ(lines[0].substr(lines[0].find(' ')), " 1");
    EXPECT_EQ(lines[1], "18 0");
    EXPECT_EQ(lines[2].substr(lines[2].find(' ')), " r1");
    EXPECT_EQ(lines[3].substr(lines[3].find(' ')), " r2");
    EXPECT_EQ(lines[4], "5");
    EXPECT_EQ(lines[5], "5");
    EXPECT_EQ(lines[8].substr(lines[8].find(' ')), " q2 m2");
}

} // namespace
