// The main menu: the first start's rename popup and the mode switch, the intro and its input blocks, the
// start-up popups, the news badge from a scripted news server, the side buttons under a popup, and the
// social gaming group and waiting-games count from the services' answers.
#include "src/menus/MainMenu.h"

#include "gannet/base/GNDirector.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "service/analytics/AnalyticsManager.h"
#include "service/core/Framework.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/social/SocialGamingManager.h"
#include "service/social/SocialGamingQuest.h"
#include "src/menus/SharedData.h"
#include "src/hud/NotificationManager.h"
#include "src/menus/AnalyticsNode.h"
#include "src/menus/CloudSyncSettingsPopup.h"
#include "src/menus/DailyRewardNode.h"
#include "src/menus/InitialCloudsyncPopup.h"
#include "src/menus/LevelSelectionSceneLocalMP.h"
#include "src/menus/LevelSelectionSceneSP.h"
#include "src/menus/MainMenuButton.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/menus/Popup.h"
#include "src/menus/RenamePlayerPopup.h"
#include "src/profile/KestrelMoorCloudManager.h"
#include "src/profile/PlayerProfile.h"
#include "src/menus/QuestHandler.h"
#include "src/util/AnalyticsEvents.h"
#include "src/util/PauseCounters.h"
#include "support/AnalyticsHits.h"
#include "support/BattleFixture.h"
#include "support/DailyRewardFrames.h"
#include "support/FreshProfile.h"
#include "support/LevelSelectionLevels.h"
#include "support/LevelSelectionKit.h"
#include "support/QuestEventNames.h"
#include "support/QuestPanels.h"
#include "support/ServiceTestSupport.h"
#include "src/util/ServiceIdentifiers.h"
#include "support/SocialGamingRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// Shows a real main menu on the director, with the news server and the URL opener replaced by
// recording ones. Tests prepare the profile and the server's answer first, then call show(), then
// let time pass in frames, because the intro, the input blocks and the start-up popups all follow
// the frame clock.
class MainMenuTest : public kmtest::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        mvutil::Framework::startOnce();
        loadDescription(kmtest::kSelectionLevels);
        kmtest::addLevelSelectionFrames();
        kmtest::addDailyRewardFrames();
        moorshare::ArmyData armies;
        armies.firstFactionShortName = "US";
        armies.secondFactionShortName = "JP";
        moorshare::SharedData::sharedInstance()->setArmyData(armies);
        resetInputBlock();
        // By default the server reports nothing new, so a test that does not ask for news gets no
        // badge.
        answer(0, 0);
    }
    void TearDown() override {
        // The test's hold on the menu ends first, while the shared data and the base fixture's
        // state are still there.
        shown.reset();
        moorshare::SharedData::purgeSharedInstance();
        BattleFixture::TearDown();
        kmtest::removeLevelSelectionTextures();
        // Tasks still waiting in the queue run now instead of in the middle of the next test.
        mvutil::Framework::runMainThreadTasks();
    }

    // A returning player: no start-up question is due, the name was given.
    static void returningPlayer() {
        PlayerProfile* profile = PlayerProfile::sharedInstance();
        profile->answerAnalyticsPopup(true);
        profile->setFirstStart(false);
        profile->save();
        profile->setPlayerName("Ada");
    }
    // The news server's next answers.
    void answer(int news, int updates) {
        // Both counts travel as JSON strings, not numbers: answer(2, 3) gives
        // {"news":"2","updates":"3"}.
        const std::string body =
            R"({"news":")" + std::to_string(news) + R"(","updates":")" + std::to_string(updates) + R"("})";
        transport.reply.completed = true;
        transport.reply.status = 200;
        transport.reply.body.assign(body.begin(), body.end());
    }
    // The platform's answers arrive through the main-thread queue, a frame later.
    void deliverAnswers() {
        // A task may queue another one while it runs. The repeated passes give such followers
        // their turn before the frame.
        for (int pass = 0; pass < 3; ++pass) {
            mvutil::Framework::runMainThreadTasks();
        }
        runFrames(1);
    }

    // Makes the menu the running scene and returns it two frames later, so it has been entered but
    // its intro has barely begun. The menu shown before is released by the test at this point, as
    // only the latest one is held.
    MainMenu* show(MainMenu* menu) {
        shown = menu;
        EXPECT_NE(menu, nullptr);
        if (running()) {
            gannet::GNDirector::sharedDirector()->replaceScene(menu);
        } else {
            gannet::GNDirector::sharedDirector()->runWithScene(menu);
        }
        runFrames(2);
        return menu;
    }
    static gannet::GNScene* running() { return gannet::GNDirector::sharedDirector()->getRunningScene(); }
    // The extra frame makes sure that at least the given time passes even if the product is cut
    // down: 0.5 s becomes 31 frames and 2 s become 121.
    void runSeconds(float seconds) { runFrames(static_cast<int>(seconds * 60.0f) + 1); }
    static Popup* topPopup() { return NotificationManager::sharedInstance()->getTopPopup(); }

    // The transport and the opener are each declared before the seam that points to them. Members
    // are destroyed in reverse order, so each seam goes before its target.
    kmtest::CannedHttpTransport transport;
    kmtest::ScopedSeam<mvinternal::HttpTransport> transportSeam{&transport};
    kmtest::RecordingUrlOpener opener;
    kmtest::ScopedSeam<mvinternal::UrlOpener> openerSeam{&opener};
    // Keeps the menu alive after the director has left it, so a test can still ask it for its
    // state after a scene switch.
    gannet::GNRetained<MainMenu> shown;
};

TEST_F(MainMenuTest, ANewProfilesFirstModePressAsksForTheNameThenThatModeStarts) {
    // The statistics question is answered beforehand, so the popup on top after the press can be
    // the rename popup and not a start-up question.
    PlayerProfile::sharedInstance()->answerAnalyticsPopup(true);
    PlayerProfile::sharedInstance()->setFirstStart(true);
    MainMenu* menu = show(MainMenu::create(0, 0, 1));
    // Lets the entry's input block run out, which takes about a second and a half, before a button
    // is pressed.
    runSeconds(2.0f);
    menu->getPassAndPlayButton()->activate();
    auto* rename = dynamic_cast<RenamePlayerPopup*>(topPopup());
    ASSERT_NE(rename, nullptr);
    // The first-start flag is cleared as soon as the popup is up, not when the name is confirmed.
    EXPECT_FALSE(PlayerProfile::sharedInstance()->isFirstStart());
    runSeconds(1.0f);
    // The pressed mode waits for the popup: a second later the menu is still the running scene.
    EXPECT_EQ(running(), menu);
    // Confirming the name is enough to go on. The mode button is not pressed a second time.
    rename->getRightButtons().front()->activate();
    runSeconds(1.5f);
    EXPECT_EQ(menu->getSelectedGameMode(), MainMenu::kPassAndPlay);
    auto* levels = dynamic_cast<LevelSelectionSceneLocalMP*>(running());
    ASSERT_NE(levels, nullptr);
    // The background goes along with its motion.
    EXPECT_NE(levels->getMenuBackground(), nullptr);
    // The background is handed over and not copied, so the old menu, still held by the fixture,
    // has none left.
    EXPECT_EQ(menu->getMenuBackground(), nullptr);
}

TEST_F(MainMenuTest, DuringTheExitBothModeButtonsAreDisabledAndInputIsBlockedUntilTheSwitch) {
    returningPlayer();
    MainMenu* menu = show(MainMenu::create(0, 0, 1));
    runSeconds(2.0f);
    EXPECT_FALSE(isInputBlocked());
    menu->getCampaignButton()->activate();
    // Checked without a frame in between: the block and the disabled buttons come with the press
    // itself, so a second press cannot start another mode.
    EXPECT_TRUE(isInputBlocked());
    EXPECT_FALSE(menu->getCampaignButton()->isEnabled());
    EXPECT_FALSE(menu->getPassAndPlayButton()->isEnabled());
    // A touch reaches neither disabled button while input is blocked.
    runSeconds(0.4f);
    EXPECT_TRUE(isInputBlocked());
    EXPECT_FALSE(menu->getPassAndPlayButton()->isEnabled());
    EXPECT_EQ(running(), menu);
    // The check above came 25 frames after the press with the menu still running. The seven frames
    // here make 32, so the switch has to fall between about 0.42 s and 0.53 s.
    runSeconds(0.1f);
    EXPECT_EQ(menu->getSelectedGameMode(), MainMenu::kCampaign);
    EXPECT_NE(dynamic_cast<LevelSelectionSceneSP*>(running()), nullptr);
}

TEST_F(MainMenuTest, TheIntroBringsEverythingInButTheControllerHelpWithoutAController) {
    returningPlayer();
    MainMenu* menu = show(MainMenu::create(0, 0, 1));
    const float width = gannet::GNDirector::sharedDirector()->getWinSize().width;
    // Two frames into the intro the logo is still fully transparent and the settings button lies
    // beyond the right edge.
    EXPECT_EQ(menu->getLogo()->getOpacity(), 0);
    EXPECT_GT(menu->getSettingsButton()->getPositionX(), width);
    runSeconds(2.5f);
    EXPECT_EQ(menu->getLogo()->getOpacity(), 255);
    for (int which = 0; which < MainMenu::kSocialButtonCount; ++which) {
        EXPECT_FLOAT_EQ(menu->getSocialButton(which)->getScale(), 1.0f) << which;
    }
    EXPECT_FLOAT_EQ(menu->getSettingsButton()->getPositionX(), width);
    EXPECT_FLOAT_EQ(menu->getInfoButton()->getPositionX(), width);
    // The group's button rests one button width further in than the settings and information
    // buttons, whose position is the screen's width itself.
    EXPECT_FLOAT_EQ(menu->getGameCenterButton()->getPositionX(),
                    width - menu->getGameCenterButton()->getContentSize().width);
    EXPECT_FALSE(menu->isGameCenterExpanded());
    // Without a controller the help button keeps its place outside the screen and stays disabled,
    // even after the rest of the intro is over.
    EXPECT_GT(menu->getControllerHelpButton()->getPositionX(), width);
    EXPECT_FALSE(menu->getControllerHelpButton()->isEnabled());
    EXPECT_FLOAT_EQ(menu->getCampaignButton()->getPositionY(),
                    0.34f * gannet::GNDirector::sharedDirector()->getWinSize().height);
}

// Input is still blocked about 1.4 s after the menu is shown and free at about 1.6 s if nothing is
// due. If a popup is due, it is up by then with a block of its own, so input stays blocked without
// a gap until the popup closes.
TEST_F(MainMenuTest, TheEntryBlockEndsBeforeTheIntroIsOverAndAStartUpPopupHoldsOneMoreUntilItCloses) {
    struct Case {
        const char* what;
        bool analyticsDue;
        bool dailyRewardDue;
    };
    const Case cases[] = {
        {"nothing due", false, false},
        {"the analytics question", true, false},
        {"the daily reward", false, true},
    };
    // A fresh profile's reward is due from the next day on.
    const int64_t nextDay = (static_cast<int64_t>(std::time(nullptr)) + 2 * 86400) * 1000000;
    kmtest::AnalyticsHits hits;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The clock goes back before the profile is made anew. The fresh profile has to begin at
        // the present time, or the date set further down would not count as a later day for its
        // reward.
        PlayerProfile::setClock(nullptr);
        kmtest::purgeProfile();
        PlayerProfile* profile = PlayerProfile::sharedInstance();
        if (!c.analyticsDue) {
            // The refusal settles the question and keeps statistics off, so no view may be
            // reported in these cases either.
            profile->answerAnalyticsPopup(false);
        }
        if (c.dailyRewardDue) {
            // The clock counts in microseconds, which is why the two days of 86400 s are
            // multiplied by 1000000. It is set after the profile was created under the real time.
            PlayerProfile::setClock([nextDay] { return nextDay; });
        }
        profile->save();
        hits.clear();
        resetInputBlock();
        show(MainMenu::create(0, 0, 1));
        // No consent yet: the menu's view is not reported.
        EXPECT_TRUE(hits.events().empty());
        runSeconds(1.4f);
        EXPECT_TRUE(isInputBlocked());
        runSeconds(0.2f);
        const bool popupDue = c.analyticsDue || c.dailyRewardDue;
        // The same moment gives opposite results: without a popup the entry block has ended, with
        // one the popup's block has taken over.
        EXPECT_EQ(isInputBlocked(), popupDue);
        Popup* popup = topPopup();
        ASSERT_EQ(popup != nullptr, popupDue);
        if (!popupDue) {
            continue;
        }
        if (auto* question = dynamic_cast<AnalyticsNode*>(popup->getContent())) {
            // The plain button allows statistics and closes the popup.
            question->onCancelPressed();
            EXPECT_TRUE(profile->isAnalyticsEnabled());
            const std::vector<std::string> events = hits.events();
            // The menu's view, held back on entry for want of consent, is reported once the answer
            // allows it.
            EXPECT_NE(std::find(events.begin(), events.end(), "VIEW|MainMenu|"), events.end());
        } else {
            auto* reward = dynamic_cast<DailyRewardNode*>(popup->getContent());
            ASSERT_NE(reward, nullptr);
            // Collecting pays at once; the popup closes after the gold animation.
            reward->onGetItPressed();
            EXPECT_FALSE(profile->isDailyRewardDue());
            // The reward counts as collected straight away, but the popup and its block stay for
            // the gold animation. They must still be there after 2.7 s and gone 0.2 s later.
            runSeconds(2.7f);
            EXPECT_TRUE(isInputBlocked());
            runSeconds(0.2f);
        }
        EXPECT_FALSE(isInputBlocked());
        // Gives the closed popup time to leave before the next case puts a new menu on.
        runSeconds(1.0f);
        PlayerProfile::setClock(nullptr);
    }
}

// The kit asks whether statistics should stay off: the green confirm button is the refusal.
TEST_F(MainMenuTest, TheGreenButtonKeepsAnalyticsOffAndThePlainOneRestartsTheServiceWithOneMenuView) {
    struct Case {
        const char* what;
        bool green;
        bool enabled;
        const char* backend;
        long views;
    };
    const Case cases[] = {
        {"the green confirm button", true, false, "dummy", 0},
        {"the plain cancel button", false, true, "google", 1},
    };
    // This test presses the question's own buttons instead of calling their handlers, so the
    // frames for the buttons are registered first.
    kmtest::addSizedFrame("ButtonMiddle", 64.0f, 36.0f);
    kmtest::addSizedFrame("ButtonMiddleGreen", 64.0f, 36.0f);
    kmtest::AnalyticsHits hits;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kmtest::purgeProfile();
        PlayerProfile* profile = PlayerProfile::sharedInstance();
        hits.clear();
        resetInputBlock();
        show(MainMenu::create(0, 0, 1));
        runSeconds(1.6f);
        Popup* popup = topPopup();
        ASSERT_NE(popup, nullptr);
        auto* question = dynamic_cast<AnalyticsNode*>(popup->getContent());
        ASSERT_NE(question, nullptr);
        MenuButton* button = c.green ? question->getConfirmButton() : question->getCancelButton();
        ASSERT_NE(button, nullptr);
        button->activate();
        // All of this is checked right after the press, without a frame: the answer is stored, the
        // question is no longer due, the backend has been chosen and the input block is gone.
        EXPECT_EQ(profile->isAnalyticsEnabled(), c.enabled);
        EXPECT_FALSE(profile->isAnalyticsPopupDue());
        EXPECT_EQ(mvutil::AnalyticsManager::sharedInstance()->getModuleBackend("Analytics"), c.backend);
        const std::vector<std::string> events = hits.events();
        EXPECT_EQ(std::count(events.begin(), events.end(), "VIEW|MainMenu|"), c.views);
        // The total equals the number of menu views, so with consent there is exactly one event
        // and after a refusal none at all.
        EXPECT_EQ(events.size(), static_cast<size_t>(c.views));
        EXPECT_FALSE(isInputBlocked());
        runSeconds(1.0f);
        EXPECT_EQ(topPopup(), nullptr) << "the answer closed the popup";
    }
}

// The start-up check looks for a due question and also for a popup already on screen. The question
// is due only when more than the interval has passed: at 86400 s it is not, at 86401 s it is, and
// then an open notice still keeps it from being shown.
TEST_F(MainMenuTest, ADeclinedQuestionComesBackAtTheFirstCheckMoreThanTheIntervalLaterUnlessANoticeIsUp) {
    const int64_t answered = 1800000000;
    struct Case {
        const char* what;
        int64_t later;
        bool notice;
        bool asked;
    };
    const Case cases[] = {
        {"exactly one day later", 86400, false, false},
        {"a second more", 86401, false, true},
        {"a second more, with a notice up", 86401, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kmtest::purgeProfile();
        // The clock is fixed before the profile is made, so the answer below is stored with a
        // known time. The test counts in seconds and the clock in microseconds.
        PlayerProfile::setClock([answered] { return answered * 1000000; });
        PlayerProfile* profile = PlayerProfile::sharedInstance();
        profile->setAnalyticsPopupInterval(86400);
        profile->answerAnalyticsPopup(false);
        profile->markDailyRewardCollected();
        const int64_t now = answered + c.later;
        PlayerProfile::setClock([now] { return now * 1000000; });
        resetInputBlock();
        show(MainMenu::create(0, 0, 1));
        // After one second the start-up check has not happened yet, as it comes at about a second
        // and a half. The notice opened now is therefore up when the check runs during the next
        // second.
        runSeconds(1.0f);
        gannet::GNRetained<Popup> notice;
        if (c.notice) {
            notice = Popup::createLarge(gannet::GNLabelTTF::create("Notice", "", 12.0f));
            ASSERT_NE(notice.get(), nullptr);
            notice->open();
        }
        runSeconds(1.0f);
        Popup* popup = topPopup();
        // The type of the content decides, because the popup on top may also be the notice or the
        // daily reward.
        const bool asked = popup && dynamic_cast<AnalyticsNode*>(popup->getContent());
        EXPECT_EQ(asked, c.asked);
        // A notice only stops the question from being shown. It remains due, as the case with the
        // notice expects.
        EXPECT_TRUE(profile->isAnalyticsPopupDue() == (c.later > 86400));
        // Whatever is up (the notice, the question or the daily reward) goes before the next case.
        for (int round = 0; round < 4 && topPopup(); ++round) {
            topPopup()->close();
            runSeconds(0.5f);
        }
        EXPECT_EQ(topPopup(), nullptr);
        // The time set for this case stays in force until the menu has settled, and the real clock
        // comes back afterwards.
        runSeconds(1.0f);
        PlayerProfile::setClock(nullptr);
    }
}

TEST_F(MainMenuTest, TheNewsBadgeShowsTheSumPulsesOnChangeAndGoesAtZero) {
    returningPlayer();
    MainMenu* menu = show(MainMenu::create(0, 0, 1));
    deliverAnswers();
    // The first answer was zero for both counts, so the menu starts without a badge.
    EXPECT_EQ(menu->getNewsBadge(), nullptr);
    struct Case {
        int news;
        int updates;
        const char* shown;
    };
    // The badge carries the sum, so 2 and 3 give "5". The order matters: the second case changes a
    // badge that is there, the third removes it, and the fourth has to make a new one.
    const Case cases[] = {{2, 3, "5"}, {1, 0, "1"}, {0, 0, nullptr}, {0, 4, "4"}};
    gannet::GNSprite* badge = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.news) + " " + std::to_string(c.updates));
        // Holding the old badge keeps its address from being reused, so the comparison further
        // down tells a kept badge from a new one. It also keeps the sprite alive for the check
        // after its removal.
        gannet::GNRetained<gannet::GNSprite> before(menu->getNewsBadge());
        // The answer has to be in place before the menu asks, as the transport replies with what
        // is set at that time.
        answer(c.news, c.updates);
        menu->updateNewsLabel();
        deliverAnswers();
        if (!c.shown) {
            // The menu gives up its badge at once, while the sprite itself may take up to 0.3 s to
            // leave its button.
            EXPECT_EQ(menu->getNewsBadge(), nullptr);
            runSeconds(0.3f);
            EXPECT_EQ(badge->getParent(), nullptr);
            continue;
        }
        badge = menu->getNewsBadge();
        ASSERT_NE(badge, nullptr) << transport.requests.size();
        EXPECT_EQ(badge->getParent(), menu->getSocialButton(MainMenu::kNews));
        EXPECT_STREQ(menu->getNewsBadgeLabel()->getString(), c.shown);
        // A badge already there pulses.
        runFrames(2);
        // Two frames on, a badge that was kept must be above its normal size, as in the second
        // case. A newly made one, as in the first and last cases, must not be.
        EXPECT_EQ(badge->getScale() > 1.0f, before.get() == badge);
        runSeconds(0.3f);
        EXPECT_FLOAT_EQ(badge->getScale(), 1.0f);
    }
}

// Keeps the requests' completions until the test lets them answer.
class HeldHttpTransport : public mvinternal::HttpTransport {
public:
    // A direct request is answered at once. Only those that go through send() wait for
    // answerAll().
    mvinternal::HttpTransportResponse perform(const mvinternal::HttpTransportRequest&) override {
        return reply;
    }
    void send(mvinternal::HttpTransportRequest, Completion completion) override {
        held.push_back(std::move(completion));
    }
    void answerAll() {
        for (Completion& completion : held) {
            completion(reply);
        }
        held.clear();
    }
    mvinternal::HttpTransportResponse reply;
    std::vector<Completion> held;
};

TEST_F(MainMenuTest, ANewsAnswerAfterTheMenuLeftIsDropped) {
    returningPlayer();
    HeldHttpTransport held;
    // Takes over the completed flag and the status 200 from the fixture's reply, so only the body
    // has to be replaced.
    held.reply = transport.reply;
    const std::string body = R"({"news":"3","updates":"0"})";
    held.reply.body.assign(body.begin(), body.end());
    // Lies over the fixture's own transport for this test. It has to be in place before the menu
    // is created, since the menu sends its news request on its own.
    kmtest::ScopedSeam<mvinternal::HttpTransport> heldSeam(&held);
    gannet::GNRetained<MainMenu> menu(show(MainMenu::create(0, 0, 1)));
    // Showing the menu sends exactly one request, and that is the one left open while the menu
    // goes.
    ASSERT_EQ(held.held.size(), 1u);
    gannet::GNDirector::sharedDirector()->replaceScene(gannet::GNScene::create());
    runFrames(2);
    EXPECT_EQ(MainMenu::getCurrent(), nullptr);
    // The menu object still exists because the test holds it, so a badge would show up here if the
    // late answer were applied. The count of 3 would be enough for one.
    held.answerAll();
    deliverAnswers();
    EXPECT_EQ(menu->getNewsBadge(), nullptr);
}

TEST_F(MainMenuTest, UnderAPopupTheSocialNewsSettingsAndInformationButtonsDoNothing) {
    returningPlayer();
    MainMenu* menu = show(MainMenu::create(0, 0, 1));
    runSeconds(2.0f);
    // An empty popup is enough: what matters is that one is open, not what it holds.
    Popup* blocker = Popup::create(nullptr);
    blocker->open();
    for (int which = 0; which < MainMenu::kSocialButtonCount; ++which) {
        menu->getSocialButton(which)->activate();
    }
    menu->onClickedSettings();
    menu->getInfoButton()->activate();
    EXPECT_TRUE(opener.opened.empty());
    // The blocker is still on top, so neither the settings nor the information button has opened a
    // popup over it.
    EXPECT_EQ(topPopup(), blocker);
    blocker->close();
    // The popup needs some time to go. The links below work only once no popup is on top.
    runSeconds(1.0f);
    ASSERT_EQ(topPopup(), nullptr);
    // Without the popup the three links open their https pages.
    for (int which : {MainMenu::kFacebook, MainMenu::kInstagram, MainMenu::kYoutube}) {
        menu->getSocialButton(which)->activate();
    }
    ASSERT_EQ(opener.opened.size(), 3u);
    for (const std::string& address : opener.opened) {
        // A find from the end that may start only at position 0 is a test for the beginning of the
        // text.
        EXPECT_EQ(address.rfind("https://", 0), 0u) << address;
    }
}

// Goes through the group twice: first with the profile signed out, where presses ask for a login,
// then signed in, where they fold the group out and in. After that the achievements and
// leaderboard buttons are tested against the service itself.
TEST_F(MainMenuTest, TheSocialGamingGroupFoldsOutWhenSignedInAndBackOnTheNextPressAFailedLoginOrALogout) {
    using Recorder = kmtest::SocialGamingRecorder;
    Recorder::start();
    returningPlayer();
    MainMenu* menu = show(MainMenu::create(0, 0, 1));
    runSeconds(2.0f);
    // The menu may have asked for a login by itself while starting, so the presses are counted
    // from this value and not from zero.
    const int logins = Recorder::loginCount();
    // Signed out: a login instead.
    menu->onClickedGameCenter();
    EXPECT_EQ(Recorder::loginCount(), logins + 1);
    menu->onClickedAchievements(nullptr);
    EXPECT_EQ(Recorder::loginCount(), logins + 2);
    // Signed out, the achievements button leads to a login request and no screen is asked for.
    EXPECT_TRUE(Recorder::screenRequests().empty());
    runSeconds(0.5f);
    EXPECT_FALSE(menu->isGameCenterExpanded());

    // The social gaming service's sign-in reaches the profile.
    PlayerProfile::sharedInstance()->onLogin("", nullptr);
    struct Step {
        const char* what;
        std::function<void()> act;
        bool expanded;
    };
    // The steps build on each other, each starting from what the one before left. A press comes
    // before the failed login and before the logout so that there is an open group for them to
    // fold in, while the controller's button meets a closed group and must leave it so.
    const Step steps[] = {
        {"a press", [menu] { menu->onClickedGameCenter(); }, true},
        {"the next press", [menu] { menu->onClickedGameCenter(); }, false},
        {"a press again", [menu] { menu->onClickedGameCenter(); }, true},
        {"a failed login", [menu] { menu->onLoginFailed(""); }, false},
        {"controller button 2 while folded in", [menu] { menu->onControllerGameCenter(); }, false},
        {"a press once more", [menu] { menu->onClickedGameCenter(); }, true},
        {"a logout", [menu] { menu->onLogout(""); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // Gives the fold time to finish before the state is read and the next step acts.
        runSeconds(0.4f);
        EXPECT_EQ(menu->isGameCenterExpanded(), step.expanded);
    }
    // Folding in does not detach the achievements button: it is still a child of the group's
    // button.
    EXPECT_EQ(menu->getAchievementsButton()->getParent(), menu->getGameCenterButton());

    // Signed in through the service: the achievements button shows them instead of asking for a login.
    ASSERT_NE(Recorder::signIn("p1", "Ann"), nullptr);
    // Empties the record, sign-in included, so the login count below must be zero and the list
    // holds just the screen asked for next.
    Recorder::clear();
    menu->onClickedAchievements(nullptr);
    EXPECT_EQ(Recorder::screenRequests(), std::vector<std::string>{"showAchievements"});
    EXPECT_EQ(Recorder::loginCount(), 0);
    // The leaderboard: the experience board, every player, all time.
    Recorder::clear();
    menu->onClickedLeaderboard(nullptr);
    EXPECT_EQ(Recorder::screenRequests(),
              std::vector<std::string>{"showLeaderboard " + kestrelmoor::LEADERBOARD_XP + " 1 4"});
    // The sign-in belongs to the service and not to the menu, so it is undone here for the tests
    // that follow.
    Recorder::signOut();
}

TEST_F(MainMenuTest, TheWaitingGamesCountFollowsTheServicesAnswersAndALogoutClearsIt) {
    returningPlayer();
    // Recording starts before the menu is made, because the request for the waiting games goes out
    // while the menu is being shown.
    kmtest::MultiplayerRecorder::start();
    MainMenu* menu = show(MainMenu::create(0, 0, 1));
    mvutil::MultiplayerManager* multiplayer = mvutil::MultiplayerManager::sharedInstance();
    const std::vector<std::string> requests = kmtest::MultiplayerRecorder::requests();
    EXPECT_NE(std::find(requests.begin(), requests.end(), "requestResumableMatches"), requests.end());
    struct Step {
        const char* what;
        std::function<void(mvutil::MultiplayerDelegate*)> answer;
        int count;
    };
    // The count carries on from step to step: 2 from the list, 3 with the match, 4 with the
    // invitation, 3 when one is gone. A failed request leaves the 3 as it is and the logout sets
    // 0. A removal takes one off without a lower limit, so the last step gives -1.
    const Step steps[] = {
        {"resumable matches",
         [](mvutil::MultiplayerDelegate* d) { d->onRequestResumableMatchesSuccess("", 2); }, 2},
        {"a match", [](mvutil::MultiplayerDelegate* d) { d->onMatchReceived("", nullptr); }, 3},
        {"an invitation", [](mvutil::MultiplayerDelegate* d) { d->onInvitationReceived("", nullptr); }, 4},
        {"an invitation gone", [](mvutil::MultiplayerDelegate* d) { d->onInvitationRemoved("", "m2"); }, 3},
        {"a failure", [](mvutil::MultiplayerDelegate* d) { d->onRequestResumableMatchesFailure(""); }, 3},
        {"a logout", [](mvutil::MultiplayerDelegate* d) { d->onLogoutSuccess(""); }, 0},
        {"a match gone", [](mvutil::MultiplayerDelegate* d) { d->onMatchRemoved("", "m1"); }, -1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Through the service, as its answers come.
        multiplayer->notifyDelegates("", step.answer);
        EXPECT_EQ(menu->getPausedGamesCount(), step.count);
    }
}

// Runs the same quest twice, once with the menu staying and once with it replaced while the
// quest's panel is on screen. The chain itself finishes in both rounds, and only the new request
// for the list depends on the menu.
TEST_F(MainMenuTest, AQuestChainThatEndsInTheMenuAsksForTheListAgainButNotOnceTheMenuIsLeft) {
    returningPlayer();
    kmtest::addQuestPanelFrames();
    using Recorder = kmtest::SocialGamingRecorder;
    mvutil::SocialGamingManager* social = Recorder::start();
    for (const bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "left" : "stayed");
        // Both rounds use the same quest id, so the event names are cleared to give the second
        // round the same start as the first.
        kmtest::ScopedQuestEventNames::clear();
        show(MainMenu::create(0, 0, 1));
        EXPECT_EQ(Recorder::questRequests(), std::vector<std::string>{"loadQuests"}) << "built";
        runSeconds(2.0f);
        // The request made by the new menu has been checked and is wiped, so the list at the end
        // holds only what the chain itself asks for.
        Recorder::clear();
        mvutil::SocialGamingQuest* offered = Recorder::postQuest("q", "Quest", "Text", 2);
        social->notifyDelegates(
            "", [offered](mvutil::SocialGamingDelegate* d) { d->onQuestsLoaded("", {offered}); });
        runSeconds(2.0f);
        // The offer has brought up one panel by now, so the scene change below falls into a
        // running chain.
        ASSERT_EQ(kmtest::shownQuestPanels().size(), 1u);
        if (leave) {
            gannet::GNDirector::sharedDirector()->replaceScene(gannet::GNScene::create());
        }
        // Long enough for the whole chain to play out, which the empty panel list and the idle
        // handler confirm.
        runSeconds(20.0f);
        EXPECT_TRUE(kmtest::shownQuestPanels().empty());
        EXPECT_FALSE(QuestHandler::sharedInstance()->isBusy());
        // The quest is accepted in both rounds. The order counts as well: the new request for the
        // list comes after the acceptance.
        std::vector<std::string> after = {"acceptQuest q"};
        if (!leave) {
            after.push_back("loadQuests");
        }
        EXPECT_EQ(Recorder::questRequests(), after);
    }
    // The handler is a singleton and would carry its state into later tests.
    QuestHandler::purgeSharedInstance();
}

} // namespace

namespace {

// The sign-in comes from the service while the menu is idle. It brings up the cloud question, and
// the answer to it, not a timer from the menu's entry, sets off the remaining start-up popups. The
// second half shows when the question may come back: not on another sign-in, but on a press of the
// cloud button while sync is off.
TEST_F(MainMenuTest, ASignInBeforeTheCloudQuestionWasAnsweredAsksItThenGoesOnWithTheStartUpPopups) {
    returningPlayer();
    MainMenu* menu = show(MainMenu::create(0, 0, 1));
    runSeconds(2.0f);
    ASSERT_EQ(topPopup(), nullptr);
    // Finds the sync popup by its tag among the manager's children. The common base type lets the
    // same lookup serve the question and the settings, and the result is null when neither is
    // there.
    auto syncPopup = [] {
        return dynamic_cast<CloudSyncPopup*>(
            NotificationManager::sharedInstance()->getChildByTag(NotificationManager::kSyncPopupTag));
    };
    menu->onLoginSuccess("", nullptr);
    auto* question = dynamic_cast<InitialCloudsyncPopup*>(syncPopup());
    ASSERT_NE(question, nullptr);
    runSeconds(0.8f);
    // The next start-up step finds the daily reward due.
    const int64_t nextDay = (static_cast<int64_t>(std::time(nullptr)) + 2 * 86400) * 1000000;
    // The date moves only now, after the menu's own start-up check found nothing due. The reward
    // can therefore come up only through the step that follows the cloud question.
    PlayerProfile::setClock([nextDay] { return nextDay; });
    // Cancelling is an answer too: the question counts as shown and sync stays off.
    question->getPopup()->cancel(question->getButton());
    EXPECT_TRUE(PlayerProfile::sharedInstance()->isInitialCloudSyncShown());
    EXPECT_FALSE(PlayerProfile::sharedInstance()->isCloudSyncEnabled());
    runSeconds(1.6f);
    ASSERT_NE(topPopup(), nullptr);
    EXPECT_NE(dynamic_cast<DailyRewardNode*>(topPopup()->getContent()), nullptr);
    dynamic_cast<DailyRewardNode*>(topPopup()->getContent())->onGetItPressed();
    // Covers the gold animation of nearly three seconds and the closing after it, so no popup is
    // left when the next sign-in comes.
    runSeconds(3.5f);
    PlayerProfile::setClock(nullptr);

    menu->onLoginSuccess("", nullptr);
    EXPECT_EQ(syncPopup(), nullptr) << "answered: not asked again";
    // Unlike a sign-in, the button asks again although the question was answered before, because
    // sync is still off.
    menu->onClickedCloudSave();
    EXPECT_NE(dynamic_cast<InitialCloudsyncPopup*>(syncPopup()), nullptr) << "sync off: the question";
    // Closed so that the next lookup by tag can find the settings popup and not this question.
    syncPopup()->close(nullptr);
    PlayerProfile::sharedInstance()->setCloudSyncEnabled(true);
    menu->onClickedCloudSave();
    EXPECT_NE(dynamic_cast<CloudSyncSettingsPopup*>(syncPopup()), nullptr) << "sync on: the settings";
    syncPopup()->close(nullptr);
    runSeconds(1.0f);
    // The cloud manager is a singleton used with sync switched on here, so it is dropped before
    // other tests run.
    KestrelMoorCloudManager::purgeSharedInstance();
}

} // namespace
