/*
 * Runs the game service that keeps achievements and scores in tab-separated files, each test with
 * a folder of its own. A test either reports through the service or writes the files by hand, then
 * builds a service over the folder and looks at what it read. Answers to reports and score queries
 * come through the main queue, so drainQueue() has to run before a captured result is checked.
 * Where time matters, a fixed clock is set before the first call that depends on it.
 */
#include "service/platform/LocalGameService.h"

#include "support/LogCapture.h"
#include "support/ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using mvinternal::LocalGameService;

namespace {

class LocalGameServiceTest : public kmtest::ServiceLibraryTest {
protected:
    // Gives the same path throughout a test, which is how a second service finds what the first
    // one stored.
    std::string folder() { return folders.writablePath("game-service"); }
    std::string fileText(const std::string& name) {
        std::ifstream in(folder() + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Counts the files set aside for one name. rfind with position 0 matches only at the start, so
    // "achievements.damaged-" plus any ending counts for "achievements" and not for "scores". The
    // folder must exist, or the iterator throws.
    int damagedCopies(const std::string& name) {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder())) {
            count += entry.path().filename().string().rfind(name + ".damaged-", 0) == 0 ? 1 : 0;
        }
        return count;
    }
};

TEST_F(LocalGameServiceTest, ThePlayerIdIsMadeOnceAndTheNameIsPlainText) {
    // Control characters are dropped without a space in their place, so the two words close up to
    // "AdaLovelace".
    LocalGameService first(folder(), "Ada\n\tLovelace\x01");
    EXPECT_EQ(first.alias(), "AdaLovelace");
    EXPECT_EQ(first.playerId().size(), 18u);
    // The name is cut to 256 bytes, so the invalid byte at position 301 is gone from the result.
    // The identifier comes from the folder and not from the name, so it stays the same under a
    // different name.
    LocalGameService second(folder(), std::string(300, 'x') + "\xff");
    EXPECT_EQ(second.playerId(), first.playerId());
    EXPECT_EQ(second.alias(), std::string(256, 'x'));
    // A complete two-byte character passes unchanged; the lone lead byte at the end has no second
    // byte and becomes a question mark.
    EXPECT_EQ(LocalGameService::plainText("caf\xc3\xa9 \xc3"), "caf\xc3\xa9 ?");
}

TEST_F(LocalGameServiceTest, ReportsAreStoredAndReadBack) {
    {
        // The inner block ends this service before the next one opens the folder, so everything
        // checked below comes from the files.
        LocalGameService service(folder(), "Ada");
        service.setClock([] { return int64_t{1234}; });
        service.reportAchievement("depot", 40.0, [](const std::string&) {});
        // Above the range: 140 is stored as 100 and marks the achievement completed, while 40
        // above stays open. Entries keep the order in which they were reported.
        service.reportAchievement("rank", 140.0, [](const std::string&) {});
        service.reportScore("xp", 77, [](const std::string&) {});
    }
    LocalGameService again(folder(), "Ada");
    ASSERT_EQ(again.storedAchievements().size(), 2u);
    EXPECT_DOUBLE_EQ(again.storedAchievements()[0].percentComplete, 40.0);
    EXPECT_FALSE(again.storedAchievements()[0].completed);
    EXPECT_DOUBLE_EQ(again.storedAchievements()[1].percentComplete, 100.0);
    EXPECT_TRUE(again.storedAchievements()[1].completed);
    EXPECT_EQ(again.storedAchievements()[1].time, 1234);
    ASSERT_EQ(again.storedScores().size(), 1u);
    EXPECT_EQ(again.storedScores()[0].value, 77);
    EXPECT_EQ(again.storedScores()[0].name, "Ada");
    // The reading back above did not need this pass; it runs what the reports left in the queue,
    // so that nothing spills into the next test.
    drainQueue();
}

TEST_F(LocalGameServiceTest, ADamagedFileIsKeptAsideAndBegunAnew) {
    std::string tooMany;
    // Counts from 0 to 1000 inclusive, which makes 1001 entries, one more than a file may hold.
    // Each entry has four fields, with the identifier first and the percentage second.
    for (int i = 0; i <= 1000; ++i) {
        tooMany += "a" + std::to_string(i) + "\t1\t0\t0\n";
    }
    struct Case {
        const char* name;
        std::string achievements;
    };
    // Several cases sit one step past a bound: a byte over the file limit, 257 bytes of name, 101
    // percent. The entry with a missing field has three fields where four are needed.
    const std::vector<Case> cases = {
        {"too large", std::string(LocalGameService::kMaxFileBytes + 1, 'a')},
        {"too many entries", tooMany},
        {"long name", std::string(257, 'a') + "\t1\t0\t0\n"},
        {"bad UTF-8", "a\xc3\t1\t0\t0\n"},
        {"control character", "a\x1b[2J\t1\t0\t0\n"},
        {"missing field", "a\t1\t0\n"},
        {"percent out of range", "a\t101\t0\t0\n"},
        {"not a number", "a\tmany\t0\t0\n"},
    };
    for (const Case& c : cases) {
        // Every case starts from an empty folder, so exactly one file set aside can be expected
        // each time.
        std::filesystem::remove_all(folder());
        std::filesystem::create_directories(folder());
        // The stream is a temporary, so it is closed and flushed at the end of the statement,
        // before the service reads the file. The scores beside it are valid and must survive:
        // damage is judged per file.
        std::ofstream(folder() + "/achievements") << c.achievements;
        std::ofstream(folder() + "/scores") << "xp\tL:b\tBea\t5\t0\n";
        kmtest::LogCapture log;
        LocalGameService service(folder(), "Ada");
        EXPECT_TRUE(service.storedAchievements().empty()) << c.name;
        EXPECT_EQ(damagedCopies("achievements"), 1) << c.name;
        EXPECT_EQ(service.storedScores().size(), 1u) << c.name << ": the other file stays";
        EXPECT_NE(log.take().find("cannot be read"), std::string::npos) << c.name;
    }
    std::string thousand;
    for (int i = 0; i < 1000; ++i) {
        thousand += "a" + std::to_string(i) + "\t1\t0\t0\n";
    }
    // Exactly 1000 entries are still accepted, so the bound is inclusive.
    std::ofstream(folder() + "/achievements") << thousand;
    LocalGameService full(folder(), "Ada");
    EXPECT_EQ(full.storedAchievements().size(), 1000u);
    std::string error = "none";
    // A new identifier would be entry 1001, so it is refused through the answer, whose text names
    // the limit. The preset "none" makes the check fail if no answer comes.
    full.reportAchievement("one more", 5.0, [&error](const std::string& answer) { error = answer; });
    drainQueue();
    EXPECT_NE(error.find("1000"), std::string::npos);
}

TEST_F(LocalGameServiceTest, ScoreListsFollowTheTimeScope) {
    // 100 seconds into day 30. Bea's score is 200 seconds old and so belongs to the day before:
    // scope 0 starts at midnight and does not reach back 24 hours. Scope 1 takes in Cy at 3 days
    // but not Di at 20, and 2 and -1 take all of them.
    const int64_t now = 30 * 86400 + 100;
    std::filesystem::create_directories(folder());
    std::ofstream(folders.writablePath("game-service/scores"))
        << "xp\tL:b\tBea\t5\t" << now - 200 << "\n"
        << "xp\tL:c\tCy\t9\t" << now - 3 * 86400 << "\n"
        << "xp\tL:d\tDi\t7\t" << now - 20 * 86400 << "\n"
        << "other\tL:e\tEd\t1\t" << now << "\n";
    LocalGameService service(folder(), "Ada");
    service.setClock([now] { return now; });
    for (const auto& c : std::vector<std::pair<int, std::string>>{{-1, "Cy Di Bea"}, {2, "Cy Di Bea"}, {1, "Cy Bea"}, {0, ""}}) {
        LocalGameService::ScoreQuery query;
        query.board = "xp";
        query.timeScope = c.first;
        // Scope 0 expects an empty text, so this preset is what tells an empty list from an answer
        // that never came. Names are listed by falling score: 9, 7, 5.
        std::string names = "unanswered";
        service.loadScores(query, [&names](const std::vector<LocalGameService::Score>& scores, bool, const LocalGameService::Score&,
                                           const std::string&) {
            names.clear();
            for (const auto& score : scores) {
                names += (names.empty() ? "" : " ") + score.name;
            }
        });
        // Has to run inside the loop, as the callback writes to a variable that ends with this
        // round.
        drainQueue();
        EXPECT_EQ(names, c.second) << "time scope " << c.first;
    }
}

TEST_F(LocalGameServiceTest, AViewListsTheGamesAchievementsThenTheOthersAndABoardWithTheOwnRow) {
    const int64_t now = 30 * 86400 + 100;
    std::filesystem::create_directories(folder());
    std::ofstream(folders.writablePath("game-service/scores"))
        << "xp\tL:b\tBea\t5\t" << now - 200 << "\n"
        << "xp\tL:c\tCy\t9\t" << now - 3 * 86400 << "\n";
    LocalGameService service(folder(), "Ada");
    service.setClock([now] { return now; });
    service.reportAchievement("old", 100.0, [](const std::string&) {});
    service.reportAchievement("depot", 40.0, [](const std::string&) {});
    drainQueue();
    // Without a presenter the call reports false, which tells the caller that nothing was shown.
    EXPECT_FALSE(service.presentView(LocalGameService::View(), [] {})) << "no presenter";
    std::vector<LocalGameService::View> shown;
    // Stores a copy of the finished view and returns true for "shown"; the callback it is given is
    // not used here.
    service.setViewPresenter([&shown](const LocalGameService::View& view, std::function<void()>) {
        shown.push_back(view);
        return true;
    });

    LocalGameService::View achievements;
    // The game's own list sets the order of the first rows. "rank" was never reported and still
    // gets a row with 0; "old" is known only from the stored file and follows after the list.
    achievements.achievementIds = {"rank", "depot"};
    ASSERT_TRUE(service.presentView(achievements, [] {}));
    std::string rows;
    for (const auto& row : shown.back().achievementRows) {
        rows += row.identifier + " " + std::to_string(static_cast<int>(row.percentComplete)) +
                (row.completed ? " done; " : "; ");
    }
    EXPECT_EQ(rows, "rank 0; depot 40; old 100 done; ");

    // The player has no score yet: the own row comes last with 0; today has no other score.
    const struct {
        // In scope 0 Bea's score lies before midnight and Cy's is days old, so the player's own
        // row is all that remains.
        int timeScope;
        const char* rows;
    } boards[] = {{2, "Cy 9, Bea 5, Ada 0, "}, {0, "Ada 0, "}};
    for (const auto& board : boards) {
        LocalGameService::View view;
        // Switches the view from achievements to a score board; board and timeScope then choose
        // its rows.
        view.achievements = false;
        view.board = "xp";
        view.timeScope = board.timeScope;
        ASSERT_TRUE(service.presentView(view, [] {}));
        rows.clear();
        for (const auto& row : shown.back().scoreRows) {
            rows += row.name + " " + std::to_string(row.value) + ", ";
        }
        EXPECT_EQ(rows, board.rows) << "time scope " << board.timeScope;
        EXPECT_EQ(shown.back().ownPlayerId, service.playerId());
        EXPECT_EQ(shown.back().scoreRows.back().playerId, service.playerId());
    }
}

} // namespace
