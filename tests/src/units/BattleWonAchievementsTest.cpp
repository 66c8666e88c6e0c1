/*
 * Plays a battle for each case, reports its end as won or lost, and compares the unlocks and the
 * score that reached the recorded gaming service. Which reports appear depends on the level's
 * place in its campaign, the finished missions, the game mode and whether a cutscene is running.
 * The level description is generated and then cut into three campaigns by editing its text. Each
 * case loads everything afresh, because the battle, the profile, the missions and the game context
 * are state that the report reads or that outlives it.
 */
#include "src/object/Context.h"
#include "src/profile/PlayerProfile.h"
#include "src/scenes/GameScene.h"
#include "src/hud/MissionManager.h"
#include "src/hud/MissionSaveRecord.h"
#include "src/units/AchievementReports.h"
#include "src/util/ServiceIdentifiers.h"
#include "support/BattleFixture.h"
#include "support/SocialGamingRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kestrelmoor::GameSetup;
using kestrelmoor::MissionSaveRecord;
using kmtest::SocialGamingRecorder;

// The first US campaign holds levels 1 and 2; campaign 77, which no achievement names, holds level 3; the
// level of the trap mission stands alone in a third.
constexpr int32_t kUsCampaign = 441273623;
constexpr int32_t kTrapLevel = 1107871844;
// Distinct from zero, so a score taken from the profile differs from the one sent in local
// multiplayer.
constexpr int32_t kXp = 1234;

// Extends the battle fixture with the split campaigns and with one call that takes a case from
// loading to its list of reports.
class BattleWonAchievementsTest : public kmtest::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        SocialGamingRecorder::start();
    }
    void TearDown() override {
        // The context outlives the battle, so the modes of the last case are put back for the
        // tests that follow.
        kestrelmoor::getGameContext()->setInt("game.mode", 0);
        kestrelmoor::getGameContext()->setInt("cutscene.mode", 0);
        BattleFixture::TearDown();
    }

    void loadLevels() {
        // The generator puts the four levels into one campaign, in this order; the edits below
        // depend on that order and on its exact spacing.
        std::vector<kmtest::BattleLevel> levels(4);
        const int32_t ids[] = {1, 2, 3, kTrapLevel};
        for (size_t i = 0; i < levels.size(); ++i) {
            levels[i].id = ids[i];
            levels[i].units = kmtest::kFacingTanks;
        }
        std::string json = kmtest::battleLevelsDescription(levels);
        // Edits the text in place and fails the test, naming the piece, if it is not there;
        // otherwise a changed generator would silently leave the levels in one campaign.
        const auto replace = [&json](const std::string& from, const std::string& to) {
            EXPECT_TRUE(kmtest::replaceInDescription(json, from, to)) << from;
        };
        replace(R"("campaigns": [{"id": 1, )", R"("campaigns": [{"id": )" + std::to_string(kUsCampaign) + ", ");
        // Closes the level list and the campaign before level 3 and opens a new one. After the
        // next edit the split is 1 and 2, then 3, then the trap level, each the last of its own
        // campaign except level 1.
        replace(R"(, {"id": 3, )", R"(]}, {"id": 77, "levels": [{"id": 3, )");
        replace(R"(, {"id": )" + std::to_string(kTrapLevel) + ", ",
                R"(]}, {"id": 78, "levels": [{"id": )" + std::to_string(kTrapLevel) + ", ");
        loadDescription(json);
    }

    // What the battle's end reported: "unlock <id>" and "score <board> <xp>".
    std::vector<std::string> reportsOfEnd(int32_t levelId, int32_t gameMode, bool won, bool cutscene = false) {
        loadLevels();
        EXPECT_NE(newBattle(levelId, setupOf(gameMode)), nullptr);
        // The check above does not stop the function, as it returns a value, so a battle that
        // could not be made has to be left here.
        if (!battle) {
            return {};
        }
        runBattle();
        kestrelmoor::PlayerProfile* profile = kestrelmoor::PlayerProfile::sharedInstance();
        // Raises by the difference to end at 1234: from 1000 it adds 234, and in a later case that
        // already stands at 1234 it adds nothing.
        profile->raiseXp(kXp - profile->getXp());
        MissionSaveRecord record;
        // The same two primary missions are given in every case, so the trap achievement has to
        // depend on the level too: the other levels do not earn it.
        for (int32_t id : {3, 4}) {
            record.missions.emplace_back();
            record.missions.back().id = id;
            record.missions.back().primary = true;
            record.missions.back().status = 3;
        }
        kestrelmoor::MissionManager::sharedInstance()->applySaveData(record);
        // Set once the battle has run, so the mode applies to the reports and not to the play
        // before them.
        kestrelmoor::getGameContext()->setInt("game.mode", gameMode == GameSetup::kLocalMultiplayer ? 1 : 0);
        kestrelmoor::getGameContext()->setInt("cutscene.mode", cutscene ? 1 : 0);
        // Directly before the call under test, so requests from loading and playing are left out.
        SocialGamingRecorder::clear();
        kestrelmoor::reportBattleWonAchievements(battle.get(), won);
        std::vector<std::string> lines;
        for (const std::string& entry : SocialGamingRecorder::requests()) {
            const std::string words = entry.substr(entry.find(' ') + 1);
            if (entry.rfind("unlockAchievement ", 0) == 0) {
                // Cuts the request's name and its last word, leaving the id. Requests that are
                // neither an unlock nor a score are ignored here.
                lines.push_back("unlock " + words.substr(0, words.rfind(' ')));
            } else if (entry.rfind("sendScore ", 0) == 0) {
                lines.push_back("score " + words);
            }
        }
        // Ends this battle once its reports are read, so the next case can load its own.
        nextBattle();
        return lines;
    }
};

TEST_F(BattleWonAchievementsTest, AWonBattleSubmitsTheScoreAndUnlocksWhatItsLevelAndSidesEarned) {
    const std::string score = "score " + kestrelmoor::LEADERBOARD_XP + " " + std::to_string(kXp);
    // Local multiplayer has no profile of its own to rank.
    const std::string noScore = "score " + kestrelmoor::LEADERBOARD_XP + " 0";
    const std::string campaign = "unlock " + kestrelmoor::ACHIEVEMENT_CAMPAIGN_US1;
    const std::string perfect = "unlock " + kestrelmoor::ACHIEVEMENT_PERFECT_VICTORY;
    const std::string trap = "unlock " + kestrelmoor::ACHIEVEMENT_A_TRAP;
    // Reports are compared in order. A loss sends nothing, not even the score. A cutscene holds
    // back the perfect victory and the trap but not the campaign, and local multiplayer likewise
    // keeps the campaign without the perfect victory.
    const struct {
        const char* name;
        int32_t levelId;
        int32_t gameMode;
        bool won;
        bool cutscene;
        std::vector<std::string> reports;
    } cases[] = {
        {"lost", 2, GameSetup::kSinglePlayer, false, false, {}},
        {"a level before the campaign's last", 1, GameSetup::kSinglePlayer, true, false, {score, perfect}},
        {"the campaign's last level", 2, GameSetup::kSinglePlayer, true, false, {score, campaign, perfect}},
        {"the last level of an unlisted campaign: the score only", 3, GameSetup::kSinglePlayer, true, false,
         {score, perfect}},
        {"the trap level with its missions done", kTrapLevel, GameSetup::kSinglePlayer, true, false,
         {score, perfect, trap}},
        {"local multiplayer: score and campaign", 2, GameSetup::kLocalMultiplayer, true, false, {noScore, campaign}},
        {"a cutscene: the score", kTrapLevel, GameSetup::kSinglePlayer, true, true, {score}},
        {"a cutscene on the campaign's last level", 2, GameSetup::kSinglePlayer, true, true, {score, campaign}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(reportsOfEnd(test.levelId, test.gameMode, test.won, test.cutscene), test.reports);
    }
}

} // namespace
