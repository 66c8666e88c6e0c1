// The service glue: its start-up, the pacing of the between-turns interstitial, the answers of the video
// and offer-wall modules turned into messages and gold, and the dialog service built anew.
#include "src/audio/AudioPause.h"
#include "src/services/LibraryDelegate.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNScheduler.h"
#include "service/core/Framework.h"
#include "service/dialog/DialogManager.h"
#include "service/interstitial/InterstitialConnector.h"
#include "service/interstitial/InterstitialManager.h"
#include "service/virtualcurrency/VirtualCurrencyManager.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/IGameEventReceiver.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/profile/PlayerProfile.h"
#include "src/services/AdBannerManager.h"
#include "src/util/PauseCounters.h"
#include "support/FreshProfile.h"
#include "support/LogCapture.h"
#include "support/ResourceFolders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using kestrelmoor::LibraryDelegate;
using kestrelmoor::PlayerProfile;
using testing::ElementsAre;
using testing::IsEmpty;

// One list for all recording modules, in the order of the calls; each entry carries the module's
// id to tell them apart.
std::vector<std::string>& glueModuleCalls() {
    static std::vector<std::string> calls;
    return calls;
}

// Stands for a video or interstitial module: writes what it is asked and is ready when told.
class GlueRecordingModule : public mvinternal::InterstitialConnector {
public:
    using InterstitialConnector::InterstitialConnector;
    void requestInterstitial() override { glueModuleCalls().push_back("request " + getModuleId()); }
    bool isInterstitialReady() override { return ready(); }
    void showInterstitial() override { glueModuleCalls().push_back("show " + getModuleId()); }
    // A single flag for all recording modules, since tests reach the modules only through the
    // service. SetUp puts it back to false.
    static bool& ready() {
        static bool isReady = false;
        return isReady;
    }
};

// Writes down the five messages the tests care about as "id param1", in the order sent, such as
// "100 0" when the turn may proceed. It registers on construction and must be removed before it
// goes, because the shared dispatcher would otherwise keep a pointer to a local object.
class GlueMessages : public kestrelmoor::IGameEventReceiver {
public:
    GlueMessages() {
        for (int32_t id : {kestrelmoor::kTurnMayProceedEvent, kestrelmoor::kRewardedVideoAvailableEvent,
                           kestrelmoor::kRewardedVideoClosedEvent, kestrelmoor::kRewardedVideoFailedEvent,
                           kestrelmoor::kGoldSetEvent}) {
            kestrelmoor::GameEventDispatcher::sharedInstance()->addReceiver(this, id, 0);
        }
    }
    ~GlueMessages() override { kestrelmoor::GameEventDispatcher::sharedInstance()->removeReceiver(this); }
    void onGameEvent(kestrelmoor::Message* message) override {
        log.push_back(std::to_string(message->getId()) + " " + std::to_string(message->getParam1()));
    }
    std::vector<std::string> log;
};

// The time the profile's clock reports, in seconds. It moves only when a test adds to it, so
// intervals can be checked to the second.
int64_t& glueClockSeconds() {
    static int64_t seconds = 1700000000;
    return seconds;
}

class LibraryDelegateTest : public testing::Test {
protected:
    void SetUp() override {
        gannet::GNPoolManager::sharedPoolManager()->push();
        mvutil::Framework::startOnce();
        purgeServices();
        kmtest::purgeProfile();
        mvutil::InterstitialManager::addModuleType("glue-recording", [](const std::string& id, const std::string& type) {
            return new GlueRecordingModule(id, type);
        });
        glueModuleCalls().clear();
        GlueRecordingModule::ready() = false;
        glueClockSeconds() = 1700000000;
        // The profile's clock counts in microseconds, hence the factor of a million. The shared
        // value is read anew at each call, so later changes to it take effect at once.
        PlayerProfile::setClock([] { return glueClockSeconds() * 1000000; });
        // Outside the tutorial, because gold earned during it is paid without a message.
        kestrelmoor::getGameContext()->setInt("game.tutorial", 0);
    }
    void TearDown() override {
        purgeServices();
        kmtest::purgeProfile();
        PlayerProfile::setClock(nullptr);
        // Pauses are counted, so one resume may not be enough after a test that stopped halfway;
        // the loops go on until nothing holds input or sound.
        while (kestrelmoor::isInputManagerPaused()) {
            kestrelmoor::resumeInputManager();
        }
        while (kestrelmoor::isAudioPaused()) {
            kestrelmoor::resumeAudio();
        }
        gannet::GNPoolManager::purgePoolManager();
    }
    // The glue goes before the services it talks to. The queued tasks run last, so that nothing
    // posted during the purge reaches the next test.
    static void purgeServices() {
        LibraryDelegate::purgeSharedInstance();
        mvutil::InterstitialManager::purgeSharedInstance();
        mvutil::VirtualCurrencyManager::purgeSharedInstance();
        mvutil::DialogManager::purgeSharedInstance();
        mvutil::Framework::runMainThreadTasks();
    }
    // The video and between-turns modules answer through recording stand-ins.
    static LibraryDelegate* glueWithRecordingModules() {
        // The modules must be added before the glue is first asked for, because that first use
        // initialises the services with their modules.
        mvutil::InterstitialManager* manager = mvutil::InterstitialManager::sharedInstance();
        for (const char* id : {"DefaultInterstitials", "AdColonyRewardInterstitials", "AdColonyDailyRewardInterstitial"}) {
            manager->addModule(id, "glue-recording", mvinternal::kPlatformEvery);
        }
        return LibraryDelegate::sharedInstance();
    }
    // Moves the scheduler's timers only. The profile's clock, which paces the interstitials,
    // stands still meanwhile.
    static void advanceScheduler(float seconds) {
        gannet::GNDirector::sharedDirector()->getScheduler()->update(seconds);
    }

    kmtest::ResourceFolders folders;
};

TEST_F(LibraryDelegateTest, TheFirstUseBuildsBothServicesWithTheProfilesInterstitialValues) {
    // Stored before the first use of the glue, since the values are handed over while the service
    // is built. The key is the module's id, a dot and the item, and getItemData later takes the
    // two parts separately.
    kestrelmoor::PlayerProfile::sharedInstance()->setInterstitialManagerValue(
        "DefaultInterstitials.AdmobInterstitials.weight", 5);
    LibraryDelegate::sharedInstance();
    // Peeking does not create the service, so a non-null answer proves that the glue built it.
    mvutil::InterstitialManager* interstitials = mvutil::InterstitialManager::peekSharedInstance();
    mvutil::VirtualCurrencyManager* offerWalls = mvutil::VirtualCurrencyManager::peekSharedInstance();
    ASSERT_NE(interstitials, nullptr);
    ASSERT_NE(offerWalls, nullptr);
    EXPECT_TRUE(interstitials->isInitialized());
    EXPECT_TRUE(offerWalls->isInitialized());
    EXPECT_EQ(interstitials->getItemData("DefaultInterstitials", "AdmobInterstitials.weight"), "5");
    // Only the stored weight is replaced; the neighbour, for which the profile was given no value,
    // keeps its 6.
    EXPECT_EQ(interstitials->getItemData("DefaultInterstitials", "AdColonyInterstitials.weight"), "6");
    // Its members are all dummies here, so a dummy serves the weighted module.
    EXPECT_EQ(interstitials->getModuleBackend("DefaultInterstitials"), "dummy");

    // Built once: a second glue after the first is let go changes nothing, and both go cleanly.
    LibraryDelegate::purgeSharedInstance();
    LibraryDelegate::sharedInstance();
    EXPECT_EQ(mvutil::InterstitialManager::peekSharedInstance(), interstitials);
    mvutil::Framework::runMainThreadTasks();
}

// The checks fall 0, 10, 600 and 601 seconds after the first. The interval is 600 seconds and must
// be exceeded, so only the last one sends a request.
TEST_F(LibraryDelegateTest, InterstitialsBetweenTurnsComeOnlyAfterMoreThanTheInterval) {
    LibraryDelegate* glue = glueWithRecordingModules();
    GlueMessages messages;
    // The very first check asks for nothing and only starts the interval. It still sends message
    // 100, without which the turn change would wait.
    glue->requestDefaultInterstitial();
    glueClockSeconds() += 10;
    glue->requestDefaultInterstitial();
    EXPECT_THAT(glueModuleCalls(), IsEmpty());
    EXPECT_THAT(messages.log, ElementsAre("100 0", "100 0"));

    // Exactly the interval after the first check is not enough.
    glueClockSeconds() += 590;
    glue->requestDefaultInterstitial();
    EXPECT_THAT(glueModuleCalls(), IsEmpty());
    glueClockSeconds() += 1;
    messages.log.clear();
    glue->requestDefaultInterstitial();
    EXPECT_THAT(glueModuleCalls(), ElementsAre("request DefaultInterstitials"));
    // The message is held back while an interstitial is on its way; an answer or the timeout sends
    // it later.
    EXPECT_THAT(messages.log, IsEmpty());

    // Nothing arrives: after 20 s the turn change goes on with input and sound back.
    kestrelmoor::pauseInputManager();
    kestrelmoor::pauseAudio();
    // A timer's first tick only starts its clock.
    advanceScheduler(0.0f);
    advanceScheduler(19.5f);
    EXPECT_THAT(messages.log, IsEmpty());
    // Together 20.5 s on the timer, just past its 20 s.
    advanceScheduler(1.0f);
    EXPECT_THAT(messages.log, ElementsAre("100 0"));
    EXPECT_FALSE(kestrelmoor::isInputManagerPaused());
    EXPECT_FALSE(kestrelmoor::isAudioPaused());
    // The timer fires once: another 25 s add no second message.
    advanceScheduler(25.0f);
    EXPECT_THAT(messages.log, ElementsAre("100 0"));

    // The request restarted the interval.
    glueClockSeconds() += 600;
    // Only 600 seconds have passed since the request, which again is not more than the interval,
    // so the count of requests stays at one.
    glue->requestDefaultInterstitial();
    EXPECT_EQ(glueModuleCalls().size(), 1u);
}

TEST_F(LibraryDelegateTest, AnInterstitialStepEndsOnceByFailureOrByTheDismissalOfTheOneShown) {
    LibraryDelegate* glue = glueWithRecordingModules();
    GlueMessages messages;
    // Starts the interval and gives the first "100 0"; the request comes with the check 601
    // seconds later.
    glue->requestDefaultInterstitial();
    glueClockSeconds() += 601;
    glue->requestDefaultInterstitial();
    // The failure ends the step at once with the second "100 0", without waiting for the timeout.
    glue->onFailedToReceiveInterstitial("DefaultInterstitials", 3);
    advanceScheduler(30.0f);
    EXPECT_THAT(messages.log, ElementsAre("100 0", "100 0"));

    glueClockSeconds() += 601;
    glue->requestDefaultInterstitial();
    glue->onInterstitialReceived("DefaultInterstitials");
    glue->showDefaultInterstitial();
    // Presenting pauses input and sound, and the dismissal below must free both and send the
    // message. A pause left over would leave the game without input.
    glue->onPresentInterstitial("DefaultInterstitials");
    EXPECT_TRUE(kestrelmoor::isInputManagerPaused());
    EXPECT_TRUE(kestrelmoor::isAudioPaused());
    messages.log.clear();
    glue->onInterstitialDismissed("DefaultInterstitials");
    advanceScheduler(30.0f);
    EXPECT_THAT(messages.log, ElementsAre("100 0"));
    EXPECT_FALSE(kestrelmoor::isInputManagerPaused());
    EXPECT_FALSE(kestrelmoor::isAudioPaused());
    EXPECT_THAT(glueModuleCalls(), ElementsAre("request DefaultInterstitials", "request DefaultInterstitials",
                                               "show DefaultInterstitials"));

    // A dismissal without the flag (cleared by the next check) says nothing.
    glue->requestDefaultInterstitial();
    // The check just made lies within the interval and sent its own "100 0". That is dropped here,
    // so only the dismissal is judged.
    messages.log.clear();
    glue->onInterstitialDismissed("DefaultInterstitials");
    EXPECT_THAT(messages.log, IsEmpty());
}

// For the battle video module, received gives 101, failed 103 and dismissed 102, each with
// parameter 0. The answers are fed in by hand, as the recording module sends none itself.
TEST_F(LibraryDelegateTest, TheBattleVideoModulesAnswersBecomeMessages) {
    LibraryDelegate* glue = glueWithRecordingModules();
    GlueMessages messages;
    glue->requestRewardVideo();
    EXPECT_FALSE(glue->isRewardVideoReady());
    GlueRecordingModule::ready() = true;
    // The answer follows the module each time it is asked; the earlier false is not kept.
    EXPECT_TRUE(glue->isRewardVideoReady());
    glue->showRewardVideo();
    EXPECT_THAT(glueModuleCalls(),
                ElementsAre("request AdColonyRewardInterstitials", "show AdColonyRewardInterstitials"));

    glue->onInterstitialReceived("AdColonyRewardInterstitials");
    glue->onFailedToReceiveInterstitial("AdColonyRewardInterstitials", 1);
    glue->onInterstitialDismissed("AdColonyRewardInterstitials");
    // A rewarded video is announced whatever the module's id, with its amount as the parameter:
    // "101 7".
    glue->onRewardedInterstitialReceived("AnyModule", 7);
    // Other modules' answers say nothing.
    glue->onInterstitialReceived("AdColonyDailyRewardInterstitial");
    glue->onFailedToReceiveInterstitial("AdColonyDailyRewardInterstitial", 1);
    glue->onInterstitialDismissed("AdColonyDailyRewardInterstitial");
    EXPECT_THAT(messages.log, ElementsAre("101 0", "103 0", "102 0", "101 7"));
}

// A video of at least 1 pays the larger of its amount and 150, so 20 becomes 150 and 400 stays
// 400. Offer-wall coins have no such minimum: 75 pays 75.
TEST_F(LibraryDelegateTest, WatchedVideosAndOfferWallCurrencyBecomeGold) {
    struct Case {
        const char* what;
        bool video;
        const char* moduleId;
        int32_t amount;
        int32_t tutorial;
        // The gain, not the total; the profile's starting gold is added when comparing.
        int32_t expectedGold;
        // Whether the gold message goes out. It is separate from the gain: a video worth 0 is
        // announced without paying, and the tutorial pays without announcing.
        bool announced;
    };
    const Case cases[] = {
        {"a short video pays at least 150", true, "AdColonyRewardInterstitials", 20, 0, 150, true},
        {"a larger video reward is paid as it is", true, "AdColonyRewardInterstitials", 400, 0, 400, true},
        {"a video paying nothing still announces", true, "AdColonyRewardInterstitials", 0, 0, 0, true},
        {"the daily reward pays its own video", true, "AdColonyDailyRewardInterstitial", 400, 0, 0, false},
        {"offer-wall coins are paid exactly", false, "Offerwall", 75, 0, 75, true},
        {"no coins, nothing", false, "Offerwall", 0, 0, 0, false},
        {"the tutorial gets the gold but no message", true, "RewardedInterstitial", 400, 1, 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins with a new profile, so gold from the case before cannot hide a wrong
        // payment.
        kmtest::purgeProfile();
        kestrelmoor::getGameContext()->setInt("game.tutorial", c.tutorial);
        PlayerProfile* profile = PlayerProfile::sharedInstance();
        const int32_t before = profile->getGold();
        // A new listener for each case, so its log starts empty and goes with the end of the
        // round.
        GlueMessages messages;
        LibraryDelegate* glue = LibraryDelegate::sharedInstance();
        if (c.video) {
            glue->onRewardedInterstitialFinished(c.moduleId, c.amount);
        } else {
            glue->onCurrencyUpdate(c.moduleId, c.amount);
        }
        EXPECT_EQ(profile->getGold(), before + c.expectedGold);
        // The message carries the new total, not what was added: with 100 gold before and 150 paid
        // it would read "89 250".
        const std::string announcement = "89 " + std::to_string(before + c.expectedGold);
        if (c.announced) {
            EXPECT_THAT(messages.log, ElementsAre(announcement));
        } else {
            EXPECT_THAT(messages.log, IsEmpty());
        }
        // Saved: a fresh read of the files holds the new gold.
        PlayerProfile::purgeSharedInstance();
        // The instance is fetched again, since the pointer taken above belongs to the profile just
        // purged.
        EXPECT_EQ(PlayerProfile::sharedInstance()->getGold(), before + c.expectedGold);
    }
}

// At the last check 700 seconds have passed since the first, which would be enough, but only 200
// since the video. That no request goes out shows that the video counted as a new start.
TEST_F(LibraryDelegateTest, AWatchedVideoRestartsTheInterstitialInterval) {
    LibraryDelegate* glue = glueWithRecordingModules();
    glue->requestDefaultInterstitial();
    glueClockSeconds() += 500;
    glue->onRewardedInterstitialFinished("AdColonyRewardInterstitials", 1);
    glueClockSeconds() += 200;
    glue->requestDefaultInterstitial();
    EXPECT_THAT(glueModuleCalls(), IsEmpty());
}

// The first round looks at the dialog service built by the glue's first use, the second at the one
// built by setupDialogs. Both must carry the same data.
TEST_F(LibraryDelegateTest, TheDialogServiceIsBuiltAnewEachTimeWithTheInfoTextAndTheRateMeTimeouts) {
    PlayerProfile::sharedInstance()->setRateMeValue("RateMe.rateme.timeout.0", 30);
    // Begins before the glue is first used, so the messages of both builds are caught.
    kmtest::LogCapture log;
    LibraryDelegate* glue = LibraryDelegate::sharedInstance();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) {
            glue->setupDialogs();
        }
        mvutil::DialogManager* dialogs = mvutil::DialogManager::sharedInstance();
        EXPECT_TRUE(dialogs->isInitialized());
        EXPECT_EQ(dialogs->getModuleBackend("InfoDialog"), "info");
        EXPECT_NE(dialogs->getItemData("InfoDialog", "info.custom.text").find("\n\n"), std::string::npos);
        // The profile holds the timeout in minutes and the dialog service takes seconds: 30 * 60 =
        // 1800.
        EXPECT_EQ(dialogs->getItemData("RateMe", "rateme.timeout.0"), "1800");
    }
    // This line in the log would mean that an existing service was initialised a second time
    // instead of being replaced by a new one.
    EXPECT_EQ(log.take().find("Backend is already initialized."), std::string::npos);
}

// A stream writes six significant digits and drops trailing zeros, so 0.1f does not show its
// inexact tail and 1800 has no decimal point. From a million upwards it changes to exponents, as
// with 1e+07.
TEST_F(LibraryDelegateTest, FloatsAreWrittenWithTheStreamsDefaultFormat) {
    EXPECT_EQ(LibraryDelegate::toString(0.1f), "0.1");
    EXPECT_EQ(LibraryDelegate::toString(1e7f), "1e+07");
    EXPECT_EQ(LibraryDelegate::toString(1800.0f), "1800");
}

TEST_F(LibraryDelegateTest, TheRemoveAdsPurchaseTurnsTheAdsOffOnce) {
    LibraryDelegate* glue = LibraryDelegate::sharedInstance();
    // Taken after the glue's first use, because that already sets the dialogs up once.
    const int setups = glue->getDialogSetupCount();
    glue->onItemPurchased("Store", "GOLD_1");
    EXPECT_TRUE(PlayerProfile::sharedInstance()->isAdsEnabled());
    glue->onItemPurchased("Store", "REMOVE_ADS");
    // A repeated purchase must change nothing more: the setup count below rises by one, not by
    // two.
    glue->onItemPurchased("Store", "REMOVE_ADS");
    EXPECT_FALSE(PlayerProfile::sharedInstance()->isAdsEnabled());
    EXPECT_FALSE(kestrelmoor::AdBannerManager::isBannerVisible());
    EXPECT_EQ(glue->getDialogSetupCount(), setups + 1);
}

} // namespace

namespace {

// Random answers of the interstitial, video and offer-wall modules against the turn change's pacing: every
// step ends with one message 100, input and sound are free again at the end, and the gold is what was paid.
TEST_F(LibraryDelegateTest, RandomAdAnswersEndEveryStepOnceAndPayExactly) {
    LibraryDelegate* glue = glueWithRecordingModules();
    GlueMessages messages;
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    const int32_t startGold = profile->getGold();
    // The test's own account of what should have been paid, kept beside the profile and compared
    // at the end.
    int32_t paid = 0;
    // A fixed seed, so a step that fails does so again in the next run.
    std::mt19937 random(20261217);
    // Gives 0 to count - 1; count must be above zero. The remainder is taken by hand because the
    // standard fixes this engine's numbers but not those of its distributions, so the sequence is
    // the same with every library.
    const auto pick = [&random](int32_t count) { return static_cast<int32_t>(random() % static_cast<uint32_t>(count)); };
    // Counts the turn messages since the start. The log is not cleared in this test, so each step
    // compares with the count before it.
    const auto turnEnds = [&messages] {
        return std::count(messages.log.begin(), messages.log.end(), std::string("100 0"));
    };
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        // Videos and coins between the turns.
        for (int extra = pick(3); extra > 0; --extra) {
            // Ranges from -50 to 449, so that negative amounts and zero turn up as well as rewards
            // below and above 150.
            const int32_t amount = pick(500) - 50;
            switch (pick(4)) {
            case 0:
                glue->onPresentInterstitial("AdColonyRewardInterstitials");
                glue->onRewardedInterstitialFinished("AdColonyRewardInterstitials", amount);
                glue->onInterstitialDismissed("AdColonyRewardInterstitials");
                // The rule for videos again: -5 and 0 pay nothing, 20 pays 150 and 400 pays 400.
                paid += amount >= 1 ? std::max(amount, 150) : 0;
                break;
            case 1:
                // The amount is not added to paid, since the daily reward pays for its own video
                // elsewhere.
                glue->onRewardedInterstitialFinished("AdColonyDailyRewardInterstitial", amount);
                break;
            case 2:
                glue->onCurrencyUpdate("Offerwall", amount);
                paid += std::max(amount, 0);
                break;
            default:
                glue->onFailedToReceiveInterstitial("AdColonyRewardInterstitials", 0);
                break;
            }
        }
        // Up to 899 seconds, so some steps pass the interval at once and others only together; a
        // paid video in between starts it again.
        glueClockSeconds() += pick(900);
        const auto endsBefore = turnEnds();
        const size_t requestsBefore = glueModuleCalls().size();
        glue->requestDefaultInterstitial();
        // A longer list means that this check sent a request, and the step now needs an ending:
        // shown and dismissed, failed, or timed out. Without a request the check has already sent
        // its message.
        if (glueModuleCalls().size() > requestsBefore) {
            switch (pick(3)) {
            case 0:
                glue->onInterstitialReceived("DefaultInterstitials");
                glue->showDefaultInterstitial();
                glue->onPresentInterstitial("DefaultInterstitials");
                glue->onInterstitialDismissed("DefaultInterstitials");
                break;
            case 1:
                glue->onFailedToReceiveInterstitial("DefaultInterstitials", 0);
                break;
            default:
                // The first tick only starts the timer; the second takes it past its 20 s.
                advanceScheduler(0.0f);
                advanceScheduler(20.5f);
                break;
            }
        }
        // Gives a timer left running after the step's end the time to fire. It would send a second
        // message, and the count below would be one too high.
        advanceScheduler(0.0f);
        advanceScheduler(30.0f);
        // Stops at the first wrong step, as the counts of later ones would tell nothing new.
        ASSERT_EQ(turnEnds(), endsBefore + 1);
    }
    // After 300 steps any pause that was not matched by a resume would still show here.
    EXPECT_FALSE(kestrelmoor::isInputManagerPaused());
    EXPECT_FALSE(kestrelmoor::isAudioPaused());
    EXPECT_EQ(profile->getGold(), startGold + paid);
}

} // namespace
