// The platform's offer-wall backends behind the game's own offer-wall modules, with the game's accounts
// given and scripted clients: the polling backend's waits, the availability backend's one shown wall, the
// client starter, and the amounts read from the clients' reports.
#include "service/platform/VirtualCurrencyBackendSponsorpay.h"

#include "service/core/Framework.h"
#include "service/platform/ClientReport.h"
#include "service/platform/PlatformServiceClass.h"
#include "service/platform/SponsorpayManager.h"
#include "service/platform/VirtualCurrencyBackendSupersonic.h"
#include "service/virtualcurrency/VirtualCurrencyManager.h"
#include "support/AdAnswerLogs.h"
#include "support/FrameStepper.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/ScriptedAdClients.h"
#include "support/ServiceTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

using mvutil::VirtualCurrencyManager;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

// The scripted clients record each call made to them as text and hold the listeners the backends
// register, so a test plays the client's part by calling a listener and then reads the calls. Work
// posted to the main queue runs in nextFrame(), and timers follow the clock of the stepper. The
// accounts are members, so they are set before SetUp and well before start() builds the modules
// from them.
class OfferWallBackendTest : public kmtest::ServiceLibraryTest {
protected:
    void SetUp() override {
        ServiceLibraryTest::SetUp();
        VirtualCurrencyManager::purgeSharedInstance();
        drainQueue();
        // The starter keeps its first identifier in static state. Without this reset "first-app"
        // of one test would make it refuse "wall-app" in the next.
        mvinternal::SponsorpayManager::reset();
    }
    void TearDown() override {
        VirtualCurrencyManager::purgeSharedInstance();
        ServiceLibraryTest::TearDown();
        mvinternal::SponsorpayManager::reset();
    }

    static VirtualCurrencyManager* manager() { return VirtualCurrencyManager::sharedInstance(); }
    static void nextFrame() { mvutil::Framework::runMainThreadTasks(); }

    // The game's modules, with its accounts, built and set up; the test listens to all of them.
    void start() {
        // The capture opens before the modules are built, so that startLog also holds what the
        // backends write while they are created and set up.
        kmtest::LogCapture capture;
        manager()->initModules();
        manager()->addDelegate(&answers, "");
        // The backends' setup is posted to the main queue, so the clients have seen no setup calls
        // until this frame has run.
        nextFrame();
        startLog = capture.take();
    }
    // The cast gives null when the module runs on another backend, such as a dummy. The pointer
    // belongs to the platform class and must not be kept past a purge of the manager.
    template <class Backend> static Backend* backendOf(const std::string& moduleId) {
        return dynamic_cast<Backend*>(
            mvinternal::PlatformServiceClass::named("VirtualCurrencyManager").getBackend(moduleId));
    }
    static mvinternal::VirtualCurrencyBackendSponsorpay* polling() {
        return backendOf<mvinternal::VirtualCurrencyBackendSponsorpay>("SponsorpayOfferwall");
    }
    // Moves the clock by the seconds and runs the frame at that time; true when a poll went out.
    bool pollAfter(double seconds) {
        const size_t before = clients.rewardedWall->calls.size();
        stepper.advanceClock(seconds);
        nextFrame();
        return clients.rewardedWall->calls.size() > before && clients.rewardedWall->calls.back() == "coins?";
    }
    // The seconds until the next poll, found by stepping a tenth of a second at a time (at most 400 s).
    double waitForPoll() {
        for (int tenths = 1; tenths <= 4000; ++tenths) {
            if (pollAfter(0.1)) {
                return tenths / 10.0;
            }
        }
        return -1.0;
    }

    kmtest::ScopedEnvironment applicationId{"KM_SPONSORPAY_APPLICATION_IDENTIFIER", "wall-app"};
    kmtest::ScopedEnvironment securityToken{"KM_SPONSORPAY_SECURITY_TOKEN",
                                            "0123456789abcdef0123456789abcdef"};
    kmtest::ScopedEnvironment applicationKey{"KM_SUPERSONIC_APPLICATION_IDENTIFIER", "wall-key"};
    kmtest::FrameStepper stepper;
    kmtest::ScriptedAdClients clients;
    // take() returns the lines and empties the log, so each check sees just the answers since the
    // one before.
    kmtest::CurrencyAnswerLog answers;
    std::string startLog;
};

// The wall named "Offerwall" is a meta module that passes its requests on to another module. The
// test shows that they land at the availability client, while the polling client gets its three
// setup calls and nothing after them.
TEST_F(OfferWallBackendTest, EveryWallOfTheGameGoesToTheAvailabilityBackendTheOtherIsOnlySetUp) {
    start();
    EXPECT_EQ(manager()->getModuleBackend("SponsorpayOfferwall"), "sponsorpay");
    EXPECT_EQ(manager()->getModuleBackend("SuperSonicOfferwall"), "supersonic");
    EXPECT_EQ(manager()->getModuleBackend("Offerwall"), "metaconfig");
    // Half of the token is searched for, so a token printed in part fails the test as well.
    EXPECT_THAT(startLog, Not(HasSubstr("0123456789abcdef")));
    EXPECT_THAT(
        clients.rewardedWall->calls,
        ElementsAre("log level 30", "start wall-app 0123456789abcdef0123456789abcdef", "no reward notice"));
    // The size is asserted first because the lines below index into the list and would read past
    // its end if setup had stopped early.
    ASSERT_EQ(clients.offerWall->calls.size(), 3u);
    EXPECT_EQ(clients.offerWall->calls[0], "callbacks 1");
    EXPECT_EQ(clients.offerWall->calls[2], "initialize wall-key offerwall");

    // The wall must be reported available before the requests. Otherwise they would wait and be
    // merged into one "show wall" instead of giving three.
    clients.offerWall->listener->onAvailabilityChanged(true);
    for (int i = 0; i < 3; ++i) {
        manager()->requestOffers("Offerwall");
    }
    manager()->requestCurrencyUpdate("Offerwall");
    nextFrame();
    EXPECT_THAT(
        std::vector<std::string>(clients.offerWall->calls.begin() + 3, clients.offerWall->calls.end()),
        ElementsAre("show wall", "show wall", "show wall", "credits?"));
    // The polling backend was never asked: it does not poll.
    EXPECT_FALSE(polling()->hasCurrencyTimer());
    // 400 s is longer than the longest wait between polls, 300 s, so a running timer would have
    // fired by then.
    EXPECT_FALSE(pollAfter(400.0));
    EXPECT_THAT(answers.log, IsEmpty());
}

// The waits come from a table of steps. An answer moves to the next step and sets the timer again,
// a failure sets the timer again at the same step, and a new currency request goes back to the
// first step.
TEST_F(OfferWallBackendTest, PollsWaitLongerAfterEachAnswerAndAsLongAgainAfterAFailure) {
    start();
    manager()->requestCurrencyUpdate("SponsorpayOfferwall");
    nextFrame();
    std::vector<double> waits;
    for (int poll = 0; poll < 7; ++poll) {
        waits.push_back(waitForPoll());
        // The next timer is set by the answer, not by the poll. Without this call the following
        // waitForPoll() would run its 400 s and return -1.0.
        clients.rewardedWall->currencyListener->onCoinDelta(0.0);
        EXPECT_TRUE(polling()->hasCurrencyTimer());
    }
    // Six steps serve seven polls: after 300 s the index stays at the last step instead of running
    // off the table.
    EXPECT_THAT(waits, ElementsAre(1.0, 10.0, 30.0, 60.0, 120.0, 300.0, 300.0));

    // From the 60 s step a failed poll waits 60 s again.
    manager()->requestCurrencyUpdate("SponsorpayOfferwall");
    nextFrame();
    // The new request dropped the index from the last step to 0. Three answered polls, after 1, 10
    // and 30 s, bring it to 3, the 60 s step.
    for (int poll = 0; poll < 3; ++poll) {
        waitForPoll();
        clients.rewardedWall->currencyListener->onCoinDelta(0.0);
    }
    EXPECT_EQ(polling()->getTimerIndex(), 3);
    EXPECT_EQ(waitForPoll(), 60.0);
    clients.rewardedWall->currencyListener->onCurrencyError("offline");
    // A successful answer here would have moved on to 120 s.
    EXPECT_EQ(waitForPoll(), 60.0);
    // Neither answers of zero coins nor the failure reach the game.
    EXPECT_THAT(answers.log, IsEmpty());
}

// An amount is cut to a whole number first and reported only if it is above zero. So 0.9 becomes 0
// and is dropped, 7.6 is reported as 7, a NaN counts as 0, and 1e12 is held at the largest int32.
TEST_F(OfferWallBackendTest, OnlyWholePositiveCoinsAreReported) {
    start();
    manager()->requestCurrencyUpdate("SponsorpayOfferwall");
    nextFrame();
    for (double coins : {0.9, -5.0, 0.0, 7.6, std::nan(""), 1e12}) {
        // The reports go straight to the listener, with no poll before them. The backend takes an
        // amount whether or not it has just asked.
        clients.rewardedWall->currencyListener->onCoinDelta(coins);
    }
    nextFrame();
    EXPECT_THAT(answers.take(),
                ElementsAre("currency SponsorpayOfferwall 7", "currency SponsorpayOfferwall 2147483647"));
}

// The poll after a closed wall has to come soon, since the player may just have earned coins. Two
// answered polls first raise the step to 2, which makes the return to 0 visible.
TEST_F(OfferWallBackendTest, ClosingThePollingWallAsksForCurrencyThenReportsItClosedAndPollsAfterOneSecond) {
    start();
    manager()->requestCurrencyUpdate("SponsorpayOfferwall");
    nextFrame();
    waitForPoll();
    clients.rewardedWall->currencyListener->onCoinDelta(0.0);
    waitForPoll();
    clients.rewardedWall->currencyListener->onCoinDelta(0.0);
    EXPECT_EQ(polling()->getTimerIndex(), 2);

    manager()->requestOffers("SponsorpayOfferwall");
    nextFrame();
    EXPECT_EQ(clients.rewardedWall->calls.back(), "offer wall dismiss on redirect close button");
    clients.rewardedWall->wallShown();
    clients.rewardedWall->wallDismissed("");
    // The step is reset within the dismissal call itself, before a frame runs. The closed answer
    // needs the next frame.
    EXPECT_EQ(polling()->getTimerIndex(), 0);
    nextFrame();
    EXPECT_THAT(answers.take(), ElementsAre("closed SponsorpayOfferwall"));
    EXPECT_EQ(waitForPoll(), 1.0);
}

TEST_F(OfferWallBackendTest, TheAvailabilityBackendShowsAWaitingWallOnceOrReportsItClosed) {
    start();
    mvinternal::OfferWallClient::Listener* wall = clients.offerWall->listener;
    ASSERT_NE(wall, nullptr);
    // The number of setup calls is kept so that callsSinceSetup() can skip them. It copies the
    // list anew at each call, so the expected lists below grow through the test.
    const size_t setupCalls = clients.offerWall->calls.size();
    auto callsSinceSetup = [&] {
        return std::vector<std::string>(clients.offerWall->calls.begin() +
                                            static_cast<std::ptrdiff_t>(setupCalls),
                                        clients.offerWall->calls.end());
    };
    // Before the availability report currency requests do nothing and wall requests wait.
    manager()->requestCurrencyUpdate("SuperSonicOfferwall");
    manager()->requestOffers("SuperSonicOfferwall");
    manager()->requestOffers("SuperSonicOfferwall");
    nextFrame();
    EXPECT_THAT(callsSinceSetup(), IsEmpty());
    wall->onAvailabilityChanged(true);
    // Two waiting requests give one wall, shown inside the availability report without a frame.
    // The earlier currency request was dropped, not kept, or "credits?" would stand here too.
    EXPECT_THAT(callsSinceSetup(), ElementsAre("show wall"));
    wall->onAvailabilityChanged(true);
    // Showing the wall cleared the waiting request, so a repeated report has nothing left to show.
    EXPECT_THAT(callsSinceSetup(), ElementsAre("show wall"));

    // Credits, 0 too, are reported; the wall's closing asks for credits and reports it closed. The game
    // hears them from the meta module, a frame after it.
    EXPECT_TRUE(
        wall->onCreditsReceived({{"credits", "0"}, {"totalCredits", "10"}, {"totalCreditsFlag", "1"}}));
    wall->onCreditsReceived({{"credits", "15"}});
    // Credits that are no number count as 0 and are still reported, unlike zero coins at the
    // polling backend. The failure on the next line produces no answer.
    wall->onCreditsReceived({{"credits", "lots"}});
    wall->onCreditsFailed(3, "offline");
    wall->onOfferWallClosed();
    // This frame brings the backend's answers to the meta module, and the second one brings them
    // from there to the game. That is why they carry the name "Offerwall" although the requests
    // named "SuperSonicOfferwall".
    nextFrame();
    EXPECT_THAT(answers.log, IsEmpty());
    nextFrame();
    EXPECT_THAT(answers.take(), ElementsAre("currency Offerwall 0", "currency Offerwall 15",
                                            "currency Offerwall 0", "closed Offerwall"));
    EXPECT_THAT(callsSinceSetup(), ElementsAre("show wall", "credits?"));

    // Unavailable: every request is answered closed at once.
    wall->onAvailabilityChanged(false);
    manager()->requestOffers("SuperSonicOfferwall");
    manager()->requestCurrencyUpdate("SuperSonicOfferwall");
    nextFrame();
    nextFrame();
    // The one answer belongs to the wall request. The currency request gets none and sends no
    // "credits?".
    EXPECT_THAT(answers.take(), ElementsAre("closed Offerwall"));
    EXPECT_THAT(callsSinceSetup(), ElementsAre("show wall", "credits?"));
}

// Waiting is a single state, not a count: two requests before the report end in one closed answer.
TEST_F(OfferWallBackendTest, AWaitingWallIsReportedClosedOnceWhenUnavailable) {
    start();
    manager()->requestOffers("SuperSonicOfferwall");
    manager()->requestOffers("SuperSonicOfferwall");
    nextFrame();
    clients.offerWall->listener->onAvailabilityChanged(false);
    nextFrame();
    nextFrame();
    EXPECT_THAT(answers.take(), ElementsAre("closed Offerwall"));
}

// A repeated create() with the same identifier succeeds and raises the start count, but the client
// is started once. dispose() does not lower the count, and a refused create() leaves it at 2.
TEST_F(OfferWallBackendTest, TheStarterStartsOnceForOneIdentifierAndRefusesAnother) {
    EXPECT_TRUE(mvinternal::SponsorpayManager::create("first-app", "token"));
    EXPECT_TRUE(mvinternal::SponsorpayManager::create("first-app", "token"));
    mvinternal::SponsorpayManager::dispose();
    EXPECT_EQ(mvinternal::SponsorpayManager::getStartCount(), 2);
    EXPECT_THAT(clients.rewardedWall->calls,
                ElementsAre("log level 30", "start first-app token", "no reward notice"));
    kmtest::LogCapture capture;
    EXPECT_FALSE(mvinternal::SponsorpayManager::create("other-app", "secret-token"));
    const std::string log = capture.take();
    EXPECT_THAT(
        log,
        HasSubstr("Error: Tried to initialize the SDK again with applicationID other-app . However the SDK "
                  "was previously initialized with applicationID first-app . Sponsorpay no longer "
                  "supports multiple identifiers with one application"));
    EXPECT_THAT(log, Not(HasSubstr("secret-token")));
    EXPECT_EQ(mvinternal::SponsorpayManager::getStartCount(), 2);

    // A backend whose start ("wall-app") is refused stays inert.
    start();
    EXPECT_THAT(startLog, HasSubstr("with applicationID wall-app . However"));
    manager()->requestCurrencyUpdate("SponsorpayOfferwall");
    manager()->requestOffers("SponsorpayOfferwall");
    nextFrame();
    EXPECT_FALSE(polling()->hasCurrencyTimer());
    EXPECT_EQ(clients.rewardedWall->currencyListener, nullptr);
}

TEST_F(OfferWallBackendTest, MissingAccountsAreNamedAndTheModulesFallBack) {
    // These locals override the fixture's accounts for this test. The polling backend keeps its
    // application identifier and lacks just the token, which is enough to make its module a dummy.
    kmtest::ScopedEnvironment noKey{"KM_SUPERSONIC_APPLICATION_IDENTIFIER", nullptr};
    kmtest::ScopedEnvironment noToken{"KM_SPONSORPAY_SECURITY_TOKEN", nullptr};
    // Without accounts the configuration declares the modules dummies; a backend made without its items
    // names what is missing.
    kmtest::LogCapture capture;
    EXPECT_EQ(mvinternal::VirtualCurrencyBackendSponsorpay::create("Wall", {}), nullptr);
    EXPECT_EQ(mvinternal::VirtualCurrencyBackendSupersonic::create("Wall", {}), nullptr);
    const std::string log = capture.take();
    EXPECT_THAT(
        log, HasSubstr("VirtualCurrencyBackendSponsorpay(Wall): ctor()\n    ERROR initializing the plugin\n"
                       "    Missing application identifier, use sponsorpay.application.identifier to "
                       "specifiy a correct identifier\n    Missing application name, use "
                       "sponsorpay.security.token to specifiy a correct identifier"));
    EXPECT_THAT(
        log, HasSubstr("VirtualCurrencyBackendSuperSonic(Wall): ctor()\n    ERROR initializing the plugin\n"
                       "    Missing application name, use supersonic.application.identifier to specifiy a "
                       "correct identifier"));
    start();
    EXPECT_EQ(manager()->getModuleBackend("SponsorpayOfferwall"), "dummy");
    EXPECT_EQ(manager()->getModuleBackend("SuperSonicOfferwall"), "dummy");
    // With both modules behind it turned into dummies, the meta module becomes a dummy too.
    EXPECT_EQ(manager()->getModuleBackend("Offerwall"), "dummy");
}

// Both readers must give an int32 for whatever the client sends. Coins are cut towards zero, so
// -3.5 gives -3, and held at the int32 limits, infinities included.
TEST(ClientReportTest, AmountsAreWholeInt32sWhateverTheReportHolds) {
    const double huge = std::numeric_limits<double>::infinity();
    const struct {
        double coins;
        int32_t amount;
    } coins[] = {{0.9, 0},
                 {-0.9, 0},
                 {12.99, 12},
                 {-3.5, -3},
                 {std::nan(""), 0},
                 {huge, 2147483647},
                 {-huge, -2147483647 - 1},
                 {3e9, 2147483647},
                 {-3e9, -2147483647 - 1}};
    for (const auto& c : coins) {
        EXPECT_EQ(mvinternal::ClientReport::coinAmount(c.coins), c.amount) << c.coins;
    }
    // The text must be a number to its last character, so "15x" and "1.5" give 0. An amount that
    // fits 64 bits is held at the int32 limits, while the last one is too long even for 64 bits
    // and counts as unreadable, hence 0.
    const struct {
        const char* credits;
        int32_t amount;
    } credits[] = {{"15", 15},
                   {"-2", -2},
                   {"", 0},
                   {"15x", 0},
                   {"1.5", 0},
                   {"99999999999", 2147483647},
                   {"-99999999999", -2147483647 - 1},
                   {"999999999999999999999", 0}};
    for (const auto& c : credits) {
        EXPECT_EQ(mvinternal::ClientReport::creditsAmount({{"credits", c.credits}}), c.amount) << c.credits;
    }
    // A total is not taken in place of missing credits.
    EXPECT_EQ(mvinternal::ClientReport::creditsAmount({{"totalCredits", "5"}}), 0);
}

} // namespace
