/*
 * Checks the scene that closes an online match: the gold it grants, the order of the avatars, the
 * badge for waiting games, the name of a shared picture and when a share is counted. Apart from
 * the file name test, a test starts an online battle, builds the scene from that battle and its
 * match, and reads the outcome from the profile, the request recorder, the album or the analytics
 * hits. Tests that loop over cases call nextBattle before the next round. Saves and share events
 * are compared as differences, so earlier ones do not count.
 */
#include "src/menus/MultiplayerEndScene.h"

#include "service/core/Framework.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/multiplayer/TurnbasedMatch.h"
#include "service/platform/PhotoAlbum.h"
#include "src/players/Player.h"
#include "src/profile/PlayerProfile.h"
#include "src/scenes/GameScene.h"
#include "support/AnalyticsHits.h"
#include "support/BattleFixture.h"
#include "support/EndSceneKit.h"
#include "support/FreshProfile.h"
#include "support/GoldQuestEvents.h"
#include "support/LogCapture.h"
#include "support/MultiplayerRecorder.h"
#include "support/OnlineMatch.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// Keeps what it is given, or refuses it.
class TestAlbum : public mvinternal::PhotoAlbum {
public:
    bool addJpeg(const std::vector<unsigned char>& /*jpeg*/, std::string* address, std::string* error) override {
        // The call is counted before the answer is chosen, so a refused picture counts too. That
        // is why the failed save below expects one picture and no event.
        ++pictures;
        if (!accepts) {
            *error = "full";
            return false;
        }
        *address = "/album/picture.jpg";
        return true;
    }
    bool accepts = true;
    int pictures = 0;
};

int sharedVictories(const kmtest::AnalyticsHits& hits) {
    const std::vector<std::string> events = hits.events();
    // The whole event string has to match, with the name twice and the closing bar.
    return static_cast<int>(std::count(events.begin(), events.end(), "SHARE_TBMP_VICTORY|SHARE_TBMP_VICTORY|"));
}

class MultiplayerEndSceneTest : public kmtest::BattleFixture {
protected:
    // The shared picture is rendered into a texture.
    bool needsGLContext() const override { return true; }
    void addSceneFrames() override { kmtest::addEndSceneFrames(); }

    // An online battle whose second side is this device's, the local player having spent 30 gold.
    Player* startOnlineBattle() {
        loadBattleLevels({kmtest::BattleLevel()});
        GameSetup setup;
        setup.gameMode = GameSetup::kOnlineMatch;
        setup.faction = 2;
        // The function returns a value, so ASSERT cannot be used here and a battle that fails to
        // start is only recorded.
        EXPECT_NE(newBattle(1, setup, startOnlineMatch()), nullptr);
        Player* local = battle->getLocalPlayer();
        // These 30 are what the winner gets back when the opponent has left.
        local->addGold(-30);
        return local;
    }
};

TEST_F(MultiplayerEndSceneTest, TheWinnerGetsThePotOrHisSpentGoldOnce) {
    struct Case {
        const char* what;
        bool won;
        bool alreadyRewarded;
        bool opponentLeft;
        float pot;
        int32_t granted;
        int32_t shownPot;
        bool saved;
    };
    // The pot is rounded to the nearest whole number, a half upwards: 12.5 gives 13 and 0.4 gives
    // 0. When the opponent left, the 30 spent are granted and the pot shows 0. When shown again or
    // lost, the pot still shows 13 but nothing is granted or saved.
    const Case cases[] = {
        {"a pot of 12.5", true, false, false, 12.5f, 13, 13, true},
        {"a pot of 0.4", true, false, false, 0.4f, 0, 0, true},
        {"the opponent left", true, false, true, 12.5f, 30, 0, true},
        {"shown again", true, true, false, 12.5f, 0, 13, false},
        {"a loss", false, false, false, 12.5f, 0, 13, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kmtest::ScopedGoldQuestEvents goldEvents;
        Player* local = startOnlineBattle();
        if (c.opponentLeft) {
            // The status has to be in place before the scene is created, because creating it
            // already decides between pot and refund.
            kmtest::MultiplayerRecorder::setParticipantStatus(onlineMatch->getMatchId(), "p-you", 3);
        }
        PlayerProfile* profile = PlayerProfile::sharedInstance();
        profile->setGold(100);
        // The counter is read after setGold, so only saves made while the scene is created are
        // counted.
        const int32_t saves = profile->getSaveCount();
        MultiplayerEndScene* end = MultiplayerEndScene::create(onlineMatch.get(), c.won, local, 1,
                                                               *battle->getGameSetup(), c.alreadyRewarded, c.pot);
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(profile->getGold(), 100 + c.granted);
        EXPECT_EQ(end->getGoldPot(), c.shownPot);
        EXPECT_EQ(end->isRefundGranted(), c.opponentLeft && !c.alreadyRewarded);
        // A refund changes the profile's gold but does not count as earned for the gold quests.
        EXPECT_EQ(kmtest::ScopedGoldQuestEvents::earned(), c.opponentLeft ? 0 : c.granted);
        EXPECT_EQ(profile->getSaveCount() - saves, c.saved ? 1 : 0);
        nextBattle();
    }
}

// The device's player stands on the left whichever participant's turn the match ended on; each avatar is
// asked for as its frame is built, left first.
TEST_F(MultiplayerEndSceneTest, TheDevicesPlayersAvatarStandsLeft) {
    for (const int current : {0, 1}) {
        SCOPED_TRACE(current);
        Player* local = startOnlineBattle();
        kmtest::MultiplayerRecorder::addParticipant(kmtest::kOnlineMatchId, "p-me", "me-id", "Me", "me-ref");
        kmtest::MultiplayerRecorder::addParticipant(kmtest::kOnlineMatchId, "p-you", "you-id", "You", "you-ref");
        gannet::GNRetained<mvutil::TurnbasedMatch> match(
            kmtest::MultiplayerRecorder::postMatch(kmtest::kOnlineMatchId, {"p-me", "p-you"}, current, 2));
        // Requests recorded while the match was set up are dropped, so the list below holds only
        // what creating the scene asks for.
        kmtest::MultiplayerRecorder::clear();
        gannet::GNRetained<MultiplayerEndScene> end(
            MultiplayerEndScene::create(match.get(), false, local, 1, *battle->getGameSetup(), false, 0.0f));
        ASSERT_NE(end.get(), nullptr);
        // The expected order is the same for both values of current, which shows that the side
        // does not follow the turn.
        EXPECT_EQ(kmtest::MultiplayerRecorder::requestsNamed("requestAvatar"),
                  (std::vector<std::string>{"me-id me-ref 0", "you-id you-ref 0"}));
        nextBattle();
    }
}

TEST_F(MultiplayerEndSceneTest, TheBadgeCountsTheGamesThatWait) {
    Player* local = startOnlineBattle();
    gannet::GNRetained<MultiplayerEndScene> end(
        MultiplayerEndScene::create(onlineMatch.get(), false, local, 1, *battle->getGameSetup(), false, 0.0f));
    ASSERT_NE(end.get(), nullptr);
    // The scene is entered by hand and not run by the director, so onExit at the end of the test
    // has to match this call.
    end->onEnter();
    EXPECT_EQ(kmtest::MultiplayerRecorder::requests().back(), "login") << "nobody signed in yet";
    EXPECT_FALSE(end->isPausedGamesBadgeShown());
    end->onRequestResumableMatchesSuccess("", 2);
    EXPECT_FALSE(end->isPausedGamesBadgeShown()) << "the badge comes with the buttons";
    // The wait is bounded at 900 frames, so buttons that never become enabled fail the ASSERT
    // below and do not hang the test.
    for (int frame = 0; frame < 900 && !end->getMenuButton()->isEnabled(); ++frame) {
        runFrames(1);
    }
    ASSERT_TRUE(end->getMenuButton()->isEnabled());
    runFor(0.2f);
    EXPECT_TRUE(end->isPausedGamesBadgeShown());
    end->onMatchReceived("", onlineMatch.get());
    // The two resumable matches and the one just received make 3. The three removals that follow,
    // one invitation and two matches, bring it to 0.
    EXPECT_EQ(end->getPausedGamesCount(), 3);
    end->onInvitationRemoved("", "m3");
    end->onMatchRemoved("", "m2");
    end->onMatchRemoved("", "m4");
    EXPECT_EQ(end->getPausedGamesCount(), 0);
    runFor(0.2f);
    EXPECT_FALSE(end->isPausedGamesBadgeShown()) << "a count of 0 hides the badge";
    end->onExit();
}

TEST_F(MultiplayerEndSceneTest, ShareFilesAreNamedByTheLocalMinute) {
    {
        // In the POSIX notation the sign is reversed: XST-2 is a zone two hours ahead of UTC, so
        // 12:07 UTC becomes 14:07.
        kmtest::ScopedEnvironment zone("TZ", "XST-2");
        tzset();
        // 14:07 on 3 May 2015 at UTC+2.
        EXPECT_EQ(MultiplayerEndScene::shareFileName(1430654820), "KestrelMoor_20150503_1407.jpg");
        EXPECT_EQ(MultiplayerEndScene::shareFileName(1430654879), "KestrelMoor_20150503_1407.jpg") << "the same minute";
    }
    // Run after the inner block has put the old TZ back, so the C library takes up the former zone
    // again for later tests.
    tzset();
}

TEST_F(MultiplayerEndSceneTest, OnlyTheWinnerSharesAndOnlyASavedPictureIsShared) {
    // The gallery answers through the library's callbacks.
    mvutil::Framework::startOnce();
    TestAlbum album;
    mvinternal::PhotoAlbumSeam::replace(&album);
    struct Case {
        const char* what;
        bool won;
        bool accepts;
        bool sceneGone;
        int pictures;
        int events;
    };
    const Case cases[] = {
        {"the loser", false, true, false, 0, 0},
        {"a saved picture", true, true, false, 1, 1},
        {"a failed save", true, false, false, 1, 0},
        {"the scene gone before the answer", true, true, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player* local = startOnlineBattle();
        kmtest::AnalyticsHits hits;
        album.accepts = c.accepts;
        album.pictures = 0;
        const int events = sharedVictories(hits);
        gannet::GNRetained<MultiplayerEndScene> end(
            MultiplayerEndScene::create(onlineMatch.get(), c.won, local, 1, *battle->getGameSetup(), true, 5.0f));
        ASSERT_NE(end.get(), nullptr);
        kmtest::LogCapture log;
        end->onShareButtonClicked(nullptr);
        EXPECT_EQ(log.take().find("Only valid if this player won the game!") != std::string::npos, !c.won);
        if (c.sceneGone) {
            // Entering and leaving before the tasks run makes the answer come too late. The object
            // is still retained, so the picture is saved but no event is sent.
            end->onEnter();
            end->onExit();
        }
        for (int i = 0; i < 3; ++i) {
            // The album's answer comes back through main thread tasks, so pictures and events are
            // checked only after these passes.
            mvutil::Framework::runMainThreadTasks();
        }
        EXPECT_EQ(album.pictures, c.pictures);
        EXPECT_EQ(sharedVictories(hits) - events, c.events);
        // The scene is released before the battle it was built from is replaced.
        end.reset();
        nextBattle();
    }
    // The album lives on this function's stack, so the seam has to let go of it before the test
    // returns.
    mvinternal::PhotoAlbumSeam::replace(nullptr);
}

} // namespace
