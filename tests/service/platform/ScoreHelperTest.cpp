/*
 * Runs the score helper against a local game service that keeps its scores in a text file. A test
 * writes that file, builds the service on it with a fixed clock, signs in and then calls the
 * helper with the game's own board name, "lb.xp", which is mapped to "store.xp". The helper's
 * answers arrive as lines that start with a message number, and take() returns and empties them.
 * The order matters: the files must be complete before the service is built, and the service must
 * be in place before signing in.
 */
#include "service/platform/ScoreHelper.h"

#include "support/GameServiceFixture.h"

#include <gtest/gtest.h>

#include <fstream>

using mvinternal::LocalGameService;

namespace {

// One hour into a day: 864000 + 3600 = 867600. A score from 86400 seconds earlier therefore lies
// on the day before.
constexpr int64_t kScoreNow = 10 * 86400 + 3600;

class ScoreHelperTest : public kmtest::GameServiceFixture {
protected:
    // Two other players on the board: Bea yesterday, Cy three weeks ago.
    void storeScores(const std::string& own = std::string()) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete when the service below is built on it. A line holds board, player id, name,
        // score and time, separated by tabs.
        std::ofstream(folders.writablePath("game-service/scores"))
            << "store.xp\tL:b\tBea\t700\t" << (kScoreNow - 86400) << "\n"
            << "store.xp\tL:c\tCy\t900\t" << (kScoreNow - 21 * 86400) << "\n"
            << own;
        service = std::make_shared<LocalGameService>(folders.writablePath("game-service"), "Ada");
        service->setClock([] { return kScoreNow; });
    }
    mvinternal::ScoreHelper& scores() { return *backend->scoreHelper(); }
};

// Sending 20 after 50 is still answered as a success, but the stored score stays at 50. The
// unmapped board is answered with the failure line and adds no entry, so the list holds the two
// players and one own score.
TEST_F(ScoreHelperTest, ScoresAreSentUnderTheMappedIdentifierAndKeptAtTheBest) {
    storeScores();
    signedIn();
    scores().sendScore("lb.xp", 50);
    scores().sendScore("lb.xp", 20);
    scores().sendScore("unmapped", 5);
    EXPECT_EQ(take(), (std::vector<std::string>{"6 lb.xp 50", "6 lb.xp 20", "7 unmapped 5"}));
    EXPECT_EQ(scores().getLeaderboardFromLocalId("lb.xp"), "store.xp");
    const auto& stored = service->storedScores();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[2].playerId, service->playerId());
    EXPECT_EQ(stored[2].name, "Ada");
    EXPECT_EQ(stored[2].value, 50);
}

TEST_F(ScoreHelperTest, ListsLeaveOutOrAddTheOwnScoreAndNameEveryPlayerFirst) {
    const std::string ownLine = "store.xp\t" + std::string("L:0000000000000000") + "\tAda\t800\t" +
                                std::to_string(kScoreNow) + "\n";
    // The player file is written before storeScores() builds the service, so the service takes
    // this id and the own line in the score file counts as the signed-in player's.
    std::ofstream(folders.writablePath("game-service/player")) << "L:0000000000000000\n";
    storeScores(ownLine);
    signedIn();
    const std::string id = service->playerId();
    ASSERT_EQ(id, "L:0000000000000000");

    struct Case {
        uint64_t scope;
        uint64_t span;
        bool own;
        std::vector<std::string> expected;
    };
    // Name lines come before the list line, since the list refers to players by id. With {1, 1}
    // Bea from yesterday stays and Cy from three weeks ago drops out. With {0, 0} both drop out
    // and the answer is a list without entries. Scope 2 leaves just the own score, whose name is
    // sent twice.
    const std::vector<Case> cases = {
        {0, 4, true, {"3 L:c Cy GC", "3 " + id + " Ada GC", "3 L:b Bea GC", "8 lb.xp L:c 900 " + id + " 800 L:b 700"}},
        {0, 4, false, {"3 L:c Cy GC", "3 L:b Bea GC", "8 lb.xp L:c 900 L:b 700"}},
        {1, 1, true, {"3 " + id + " Ada GC", "3 L:b Bea GC", "8 lb.xp " + id + " 800 L:b 700"}},
        {0, 0, false, {"8 lb.xp"}},
        {2, 7, true, {"3 " + id + " Ada GC", "3 " + id + " Ada GC", "8 lb.xp " + id + " 800"}},
        {2, 2, false, {"8 lb.xp"}},
    };
    for (const Case& c : cases) {
        scores().requestScores("lb.xp", c.scope, c.span, c.own);
        EXPECT_EQ(take(), c.expected) << "scope " << c.scope << " span " << c.span << " own " << c.own;
    }
}

TEST_F(ScoreHelperTest, WithoutAnOwnScoreTheOwnEntryComesLastWithZero) {
    storeScores();
    signedIn();
    const std::string id = service->playerId();
    // The own entry is put at the end with 0 and is not sorted in, and the stored scores stay as
    // they are.
    scores().requestScores("lb.xp", 0, 4, true);
    EXPECT_EQ(take(), (std::vector<std::string>{"3 " + id + " Ada GC", "3 L:c Cy GC", "3 L:b Bea GC",
                                                "3 " + id + " Ada GC", "8 lb.xp L:c 900 L:b 700 " + id + " 0"}))
        << "the own player twice: when added, and with the list";
    scores().requestScores("lb.xp", 2, 4, true);
    EXPECT_EQ(take(), (std::vector<std::string>{"3 " + id + " Ada GC", "3 " + id + " Ada GC", "8 lb.xp " + id + " 0"}));
}

TEST_F(ScoreHelperTest, FailuresAndTheLeaderboardView) {
    storeScores();
    signedIn();
    // An error is set for each operation separately. The failed load is answered with the board
    // alone and no name lines, the failed report with board and score.
    service->setError(LocalGameService::Operation::LoadScores, "offline");
    service->setError(LocalGameService::Operation::ReportScore, "full");
    scores().requestScores("lb.xp", 0, 2, true);
    scores().sendScore("lb.xp", 3);
    EXPECT_EQ(take(), (std::vector<std::string>{"9 lb.xp", "7 lb.xp 3"}));

    std::vector<LocalGameService::View> shown;
    std::function<void()> close;
    service->setViewPresenter([&](const LocalGameService::View& view, std::function<void()> closed) {
        shown.push_back(view);
        // The callback is kept so that the test can decide when the view closes. Each new view
        // replaces it, so close() below ends the last one and gives a single "5".
        close = closed;
        return true;
    });
    scores().showLeaderboard("", 0, 0);
    scores().showLeaderboard("lb.xp", 1, 4);
    scores().showLeaderboard("lb.xp", 1, 1);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].board, "") << "the default view";
    EXPECT_EQ(shown[1].board, "store.xp");
    // The view takes another numbering than the caller: span 4 arrives as 2, while span 1 stays 1.
    EXPECT_EQ(shown[1].timeScope, 2);
    EXPECT_EQ(shown[2].timeScope, 1);
    EXPECT_TRUE(take().empty());
    close();
    EXPECT_EQ(take(), (std::vector<std::string>{"5"}));

    service->signOut();
    scores().showLeaderboard("lb.xp", 0, 2);
    scores().sendScore("lb.xp", 9);
    EXPECT_EQ(shown.size(), 3u);
    // Signed out, no view is shown, yet the closing is answered at once, so a game waiting for it
    // is not left hanging. The score is answered as failed.
    EXPECT_EQ(take(), (std::vector<std::string>{"5", "7 lb.xp 9"}));
}

} // namespace
