// The quests of the social gaming service as the handler takes them: the list fetched, retried and
// refreshed, offered quests accepted and announced, completed quests claimed and paid, and the chains of
// panels one after another, each gone at a tap. The service is scripted: its answers are delegate calls.
#include "src/menus/QuestHandler.h"

#include "gannet/base/GNDirector.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/layers_scenes/GNScene.h"
#include "service/l10n/Language.h"
#include "service/social/SocialGamingManager.h"
#include "service/social/SocialGamingQuest.h"
#include "service/util/StringUtils.h"
#include "src/hud/NotificationManager.h"
#include "src/profile/PlayerProfile.h"
#include "src/menus/QuestPopup.h"
#include "support/BattleFixture.h"
#include "support/FreshProfile.h"
#include "support/QuestEventNames.h"
#include "support/QuestPanels.h"
#include "support/TouchFingers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrelmoor;
using mvutil::SocialGamingQuest;

namespace {

// Scripts the quest service around one handler. A test posts quest records, passes the service's
// answers to the delegates by hand, lets time run, and then reads the requests the handler has
// sent and the panels on the screen. The handler, the notification layer, the profile and the
// recorder are shared instances, so they are reset around each test.
class QuestHandlerTest : public kmtest::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        kmtest::addQuestPanelFrames();
        // Where another test has read the kit's table first, its texts stand.
        mvutil::Language::addEntry("T_QUEST_NEW_SINGLE", "One new quest");
        mvutil::Language::addEntry("T_QUEST_NEW_MULTIPLE", "New quests");
        mvutil::Language::addEntry("T_QUEST_COMPLETE", "Done: QUESTNAME");
        mvutil::Language::addEntry("T_VUZIVA_REWARDS_POPUP_BUTTON", "GOLD gold");
        kmtest::ScopedQuestEventNames::clear();
        kmtest::purgeProfile();
        // The gold that the claim test expects is counted from this amount.
        PlayerProfile::sharedInstance()->setGold(100);
        stage = gannet::GNScene::create();
        // The panels need a running scene to appear on, so it runs before the handler is fetched.
        gannet::GNDirector::sharedDirector()->runWithScene(stage.get());
        runFrames(1);
        handler = QuestHandler::sharedInstance();
    }
    void TearDown() override {
        // The handler goes first, while the layer and the scene that its panels stand on are still
        // there.
        QuestHandler::purgeSharedInstance();
        NotificationManager::purgeSharedInstance();
        stage.reset();
        kmtest::purgeProfile();
        kmtest::SocialGamingRecorder::clear();
        BattleFixture::TearDown();
    }

    // As the service reports it (code 32): the module's record, updated in place when reported again.
    static SocialGamingQuest* quest(const std::string& id, int32_t state, const std::string& reward = "") {
        // In these tests state 2 is an offered quest, 1 an accepted one and 3 a completed one.
        return kmtest::SocialGamingRecorder::postQuest(id, "Quest " + id, "Do " + id + " three times.", state,
                                                       reward);
    }
    static void answerList(const std::vector<SocialGamingQuest*>& quests) {
        // The call reaches the delegates registered at this moment, before it returns. Without a
        // handler the list goes unheard.
        mvutil::SocialGamingManager::sharedInstance()->notifyDelegates(
            "", [&](mvutil::SocialGamingDelegate* d) { d->onQuestsLoaded("", quests); });
    }
    static void answerFailure() {
        mvutil::SocialGamingManager::sharedInstance()->notifyDelegates(
            "", [](mvutil::SocialGamingDelegate* d) { d->onFailedToLoadQuests(""); });
    }
    static void answerClaimed(SocialGamingQuest* claimed) {
        mvutil::SocialGamingManager::sharedInstance()->notifyDelegates(
            "", [claimed](mvutil::SocialGamingDelegate* d) { d->onQuestClaimed("", claimed); });
    }
    static std::vector<std::string> requests() { return kmtest::SocialGamingRecorder::questRequests(); }
    // Only whole requests count: "loadQuests" does not match a request that carries a quest's id.
    static size_t countOf(const std::string& request) {
        const std::vector<std::string> all = requests();
        return static_cast<size_t>(std::count(all.begin(), all.end(), request));
    }
    // What each panel of the chain said, in order, as it came up; the run ends when the chain is over.
    std::vector<std::string> panelsOfTheChain(float limitSeconds = 120.0f) {
        // Looks at the screen every 0.1 seconds and notes a panel when its address differs from
        // the last one, so a panel that stays up for many steps is noted once. A chain that does
        // not end is given up after limitSeconds.
        std::vector<std::string> seen;
        const QuestPopup* last = nullptr;
        for (float passed = 0.0f; passed < limitSeconds; passed += 0.1f) {
            runFor(0.1f);
            const std::vector<QuestPopup*> panels = kmtest::shownQuestPanels();
            EXPECT_LE(panels.size(), 1u) << "one panel at a time";
            if (!panels.empty() && panels.front() != last) {
                last = panels.front();
                seen.push_back(describe(last));
            }
            // A chain shows nothing for its first 1.5 seconds, so an empty screen does not count
            // as its end before 2 seconds have passed.
            if (!handler->isBusy() && panels.empty() && passed > 2.0f) {
                break;
            }
        }
        return seen;
    }
    // The panel kind and the text its key gives, with the placeholder filled.
    static std::string shown(int32_t kind, const char* key, const char* placeholder = "",
                             const std::string& value = "") {
        // The expected text comes from the same table the panels read, so it holds whether the
        // table has the fixture's texts or the kit's. With the fixture's, kind 3 and "Quest q"
        // give "3 Done: Quest q".
        std::string text = mvutil::Language::getString(key);
        if (*placeholder) {
            mvutil::StringUtils::replaceAll(text, placeholder, value);
        }
        return std::to_string(kind) + " " + text;
    }
    static std::string describe(const QuestPopup* panel) {
        // A panel without a text label is described by its kind and an empty text.
        const std::string text = panel->getTextLabel() ? panel->getTextLabel()->getString() : "";
        return std::to_string(panel->getKind()) + " " + text;
    }

    gannet::GNRetained<gannet::GNScene> stage;
    // Borrowed from the shared instance, which owns it; purging leaves this pointer dangling until
    // it is fetched again.
    QuestHandler* handler = nullptr;
};

TEST_F(QuestHandlerTest, OfferedQuestsAreAcceptedAndAnnouncedOneAfterAnother) {
    struct Case {
        std::vector<std::string> offered;
        std::vector<std::string> panels;
    };
    // One offered quest gets the notice for a single quest, several get the one for many. Then
    // each quest follows with a panel of its own, in the order of the list.
    const Case cases[] = {
        {{"a"}, {shown(1, "T_QUEST_NEW_SINGLE"), "2 Quest a"}},
        {{"a", "b", "c"}, {shown(1, "T_QUEST_NEW_MULTIPLE"), "2 Quest a", "2 Quest b", "2 Quest c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered.size());
        // The requests of the case before would otherwise count here too.
        kmtest::SocialGamingRecorder::clear();
        std::vector<SocialGamingQuest*> list;
        for (const std::string& id : c.offered) {
            list.push_back(quest(id, SocialGamingQuest::kStateOffered));
        }
        // These two are in the list but not on offer, so they must show up neither among the
        // requests nor among the panels.
        list.push_back(quest("accepted", 1));
        list.push_back(quest("done", 3));
        answerList(list);
        runFor(0.1f);
        std::vector<std::string> accepted;
        for (const std::string& id : c.offered) {
            accepted.push_back("acceptQuest " + id);
        }
        EXPECT_EQ(requests(), accepted) << "accepted as the chain starts, before any panel";
        EXPECT_TRUE(kmtest::shownQuestPanels().empty()) << "1.5 s first";
        EXPECT_EQ(panelsOfTheChain(), c.panels);
        EXPECT_FALSE(handler->isBusy());
        EXPECT_EQ(countOf("loadQuests"), 0u) << "no main menu runs";
    }
}

TEST_F(QuestHandlerTest, QuestsInOtherStatesShowNothingAndAreNotAccepted) {
    // The completed quest "y" is not claimed from the list either: the request log stays empty.
    answerList({quest("x", 1), quest("y", 3), quest("z", 0)});
    EXPECT_EQ(handler->getNewQuestCount(), 0u);
    // Twice the 1.5 seconds a chain waits, so a first panel would be up by now.
    runFor(3.0f);
    EXPECT_TRUE(kmtest::shownQuestPanels().empty());
    EXPECT_TRUE(requests().empty());
    EXPECT_FALSE(handler->isBusy());
}

TEST_F(QuestHandlerTest, ACompletedQuestIsClaimedAndItsClaimPaysWhatTheRewardTextSays) {
    struct Case {
        const char* reward;
        int32_t shown;
        int32_t gold;
    };
    // The second number is the reward shown, the third the gold afterwards, starting from 100.
    // 2000 is cut to 1500, which makes 1600. A reward of 0, a missing one or one too large for 32
    // bits gives 1250. Without the version line the panel shows 700, but nothing is paid and the
    // gold stays at 100.
    const Case cases[] = {
        {"version:1\ngoldReward:2000", 1500, 1600},
        {"version:1\ngoldReward:0", 1250, 1350},
        {"version:1", 1250, 1350},
        {"goldReward:700", 700, 100},
        {"version:1\ngoldReward:99999999999", 1250, 1350},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reward);
        PlayerProfile::sharedInstance()->setGold(100);
        kmtest::SocialGamingRecorder::clear();
        SocialGamingQuest* done = quest("q", 3, c.reward);
        mvutil::SocialGamingManager::sharedInstance()->notifyDelegates(
            "", [done](mvutil::SocialGamingDelegate* d) { d->onQuestCompleted("", done); });
        // Completion only sends the claim. The panel and the gold wait for the service's answer,
        // which comes next.
        EXPECT_EQ(requests(), std::vector<std::string>{"claimQuest q"});
        answerClaimed(done);
        // Just past the 1.5 seconds before the first panel.
        runFor(1.6f);
        const std::vector<QuestPopup*> panels = kmtest::shownQuestPanels();
        ASSERT_EQ(panels.size(), 1u);
        EXPECT_EQ(describe(panels.front()), shown(3, "T_QUEST_COMPLETE", "QUESTNAME", "Quest q"));
        EXPECT_EQ(panels.front()->getShownReward(), c.shown);
        EXPECT_EQ(std::string(panels.front()->getRewardLabel()->getString()),
                  shown(3, "T_VUZIVA_REWARDS_POPUP_BUTTON", "GOLD", std::to_string(c.shown)).substr(2));
        EXPECT_EQ(PlayerProfile::sharedInstance()->getGold(), c.gold);
        // Lets the chain run out, so that the next case starts with an idle handler and an empty
        // screen.
        panelsOfTheChain();
    }
}

TEST_F(QuestHandlerTest, AFailedLoadIsRetriedEvery180SecondsOnlyUntilAListHasArrived) {
    answerFailure();
    runFor(179.0f);
    EXPECT_EQ(countOf("loadQuests"), 0u);
    // 179 + 2 seconds pass the 180 second mark, and a single load has gone out.
    runFor(2.0f);
    EXPECT_EQ(countOf("loadQuests"), 1u);
    // Two failures in a row leave one retry pending. Two would have sent two loads and made the
    // count 3.
    answerFailure();
    answerFailure();
    runFor(181.0f);
    EXPECT_EQ(countOf("loadQuests"), 2u) << "a new failure replaces the pending retry";

    answerList({});
    EXPECT_TRUE(handler->areQuestsLoaded());
    EXPECT_TRUE(handler->isRefreshScheduled());
    // 200 seconds are longer than the retry's 180, so a retry started by this failure would have
    // shown.
    answerFailure();
    runFor(200.0f);
    EXPECT_EQ(countOf("loadQuests"), 2u) << "after a first list no retry";
    answerList({});
    // 200 + 701 = 901 seconds since the first list. Had the second list started the timer anew,
    // its load would come only after 1100 seconds.
    runFor(701.0f);
    EXPECT_EQ(countOf("loadQuests"), 3u) << "the 900 s refresh, one timer however many lists";
    // The timer repeats: 1801 seconds after the first list the second refresh, due at 1800, has
    // gone out.
    runFor(900.0f);
    EXPECT_EQ(countOf("loadQuests"), 4u);
}

TEST_F(QuestHandlerTest, ATapHidesThePanelAtOnceAndReachesNothingElse) {
    struct Below : gannet::GNTargetedTouchDelegate {
        int touches = 0;
        bool gnTouchBegan(gannet::GNTouch*, gannet::GNEvent*) override {
            ++touches;
            return true;
        }
    } below;
    gannet::GNTouchDispatcher* dispatcher = gannet::GNDirector::sharedDirector()->getTouchDispatcher();
    dispatcher->addTargetedDelegate(&below, 0, true);
    kmtest::TouchFingers fingers(static_cast<gannet::EGLTouchDelegate*>(dispatcher));
    answerList({quest("a", 2)});
    // 1.5 seconds of waiting, and then time for the notice to come into view.
    runFor(2.5f);
    ASSERT_EQ(kmtest::shownQuestPanels().size(), 1u);
    QuestPopup* notice = kmtest::shownQuestPanels().front();
    EXPECT_EQ(notice->getKind(), QuestPopup::kNewQuestsNotice);
    EXPECT_GT(notice->getPositionY(), 0.0f);
    // All three taps of this test hit the same point, so what changes is only whether a panel is
    // there to take them.
    fingers.down({{0, 240.0f, 160.0f}});
    fingers.up({0});
    EXPECT_EQ(below.touches, 0);
    // The action that keeps the panel on show is gone as soon as the finger is up, without any
    // time having run.
    EXPECT_EQ(notice->getActionByTag(QuestPopup::kDisplayActionTag), nullptr);
    // Time enough for the tapped panel to leave and for the next one to come up.
    runFor(0.6f);
    ASSERT_EQ(kmtest::shownQuestPanels().size(), 1u);
    EXPECT_EQ(kmtest::shownQuestPanels().front()->getKind(), QuestPopup::kQuestInfo)
        << "the next one comes up";
    fingers.down({{1, 240.0f, 160.0f}});
    fingers.up({1});
    runFor(0.6f);
    EXPECT_TRUE(kmtest::shownQuestPanels().empty());
    fingers.down({{2, 240.0f, 160.0f}});
    fingers.up({2});
    EXPECT_EQ(below.touches, 1) << "no panel left to take it";
    // The dispatcher must not keep a delegate that dies with this function.
    dispatcher->removeDelegate(&below);
}

TEST_F(QuestHandlerTest, AQuestClaimedDuringAChainShowsAfterItAndNewQuestsComeFirst) {
    SocialGamingQuest* done = quest("won", 3, "version:1\ngoldReward:500");
    // The claim is answered before the list, yet its panel has to come after those of the new
    // quest.
    answerClaimed(done);
    answerList({quest("a", 2)});
    runFor(2.0f);
    // The new quests' chain is running by now, so this claim joins the first one in the queue, and
    // they show in the order they came.
    answerClaimed(quest("later", 3));
    EXPECT_TRUE(handler->isBusy());
    EXPECT_EQ(handler->getClaimedQuestCount(), 2u) << "both claims wait for the running chain";
    EXPECT_EQ(panelsOfTheChain(),
              (std::vector<std::string>{shown(1, "T_QUEST_NEW_SINGLE"), "2 Quest a",
                                        shown(3, "T_QUEST_COMPLETE", "QUESTNAME", "Quest won"),
                                        shown(3, "T_QUEST_COMPLETE", "QUESTNAME", "Quest later")}));
}

TEST_F(QuestHandlerTest, ListedQuestsOutliveTheServicesOwnReferences) {
    {
        auto* offered = new SocialGamingQuest("SocialGamingPlugin", "kept", "Kept quest", "Still here.", "m",
                                              0, 0, "", "", 2, 0, nullptr);
        answerList({offered});
        // Gives up the test's only reference while the chain is still in its first wait. The panel
        // with the quest's name comes up later, so the handler has to hold a reference of its own
        // until then.
        offered->release();
    }
    const std::vector<std::string> seen = panelsOfTheChain();
    EXPECT_EQ(seen, (std::vector<std::string>{shown(1, "T_QUEST_NEW_SINGLE"), "2 Kept quest"}));
}

TEST_F(QuestHandlerTest, PurgingMidChainLeavesNoPanelOrDelegateBehind) {
    answerList({quest("a", 2), quest("b", 2)});
    // The notice is up and the panels of both quests are still to come, so the purge has to take
    // away what is shown as well as what is waiting.
    runFor(2.0f);
    ASSERT_EQ(kmtest::shownQuestPanels().size(), 1u);
    QuestHandler::purgeSharedInstance();
    // Long enough for a timer or action left behind to bring up another panel.
    runFor(30.0f);
    EXPECT_TRUE(kmtest::shownQuestPanels().empty());
    answerList({quest("c", 2)});
    // peekSharedInstance() does not create a handler; sharedInstance() would make a new one and
    // hide the result.
    EXPECT_EQ(QuestHandler::peekSharedInstance(), nullptr) << "the purged handler heard nothing";
    // The member still points to the purged handler, so it is fetched anew here.
    handler = QuestHandler::sharedInstance();
}

} // namespace
