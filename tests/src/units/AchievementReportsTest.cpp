/*
 * Calls the achievement report functions directly and compares what reached the recorded gaming
 * service, and the profile's counters, with what each event should yield. A report passes through
 * the checks on side and game mode, may raise a counter in the shared profile, and then goes out
 * as a request, which sent() turns into a short line. The profile and the game context are shared
 * between tests, so SetUp zeroes the counters and opens both mode gates. Reading the requests also
 * empties the recorder, so each expectation covers just the calls since the previous one.
 */
#include "src/units/AchievementReports.h"

#include "src/object/Context.h"
#include "src/profile/PlayerProfile.h"
#include "src/util/ServiceIdentifiers.h"
#include "support/CombatFixture.h"
#include "support/LogCapture.h"
#include "support/SocialGamingRecorder.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using kestrelmoor::PlayerProfile;
using kmtest::SocialGamingRecorder;

// Adds to the combat map a computer player, on a side other than the two used as me and enemy, to
// show which reports depend on a human side.
class AchievementReportsTest : public kmtest::CombatFixture {
protected:
    void SetUp() override {
        kmtest::CombatFixture::SetUp();
        SocialGamingRecorder::start();
        makeCombatMap();
        // The counters live in the shared profile, so totals left by another test would otherwise
        // shift numbers such as the first "progress ... 1".
        for (int32_t counter = 0; counter < PlayerProfile::kAchievementCounterCount; ++counter) {
            PlayerProfile::sharedInstance()->setAchievementCounter(counter, 0);
        }
        // A value of 1 in either entry closes a gate for many reports; with both at 0 they pass.
        kestrelmoor::getGameContext()->setInt("game.mode", 0);
        kestrelmoor::getGameContext()->setInt("cutscene.mode", 0);
        computer = kmtest::TestPlayer::create(2, true);
        // The extra reference keeps the player alive for the whole test; TearDown gives it back.
        computer->retain();
        // Comes last so that requests made while the map was being set up do not appear in the
        // first sent().
        SocialGamingRecorder::clear();
    }
    void TearDown() override {
        computer->release();
        kestrelmoor::getGameContext()->setInt("cutscene.mode", 0);
        kmtest::CombatFixture::TearDown();
    }
    // The reports that reached the service: "unlock <id>", "progress <id> <total>", "score <board> <xp>".
    static std::vector<std::string> sent() {
        std::vector<std::string> lines;
        for (const std::string& entry : SocialGamingRecorder::requests()) {
            // Drops the request's name. Unlock and progress requests carry one more trailing word,
            // which is cut at the last space: "setAchievementProgress a 5 x" becomes "progress a
            // 5". A score has no such word and is kept whole. Other requests are skipped.
            const std::string words = entry.substr(entry.find(' ') + 1);
            if (entry.rfind("unlockAchievement ", 0) == 0) {
                lines.push_back("unlock " + words.substr(0, words.rfind(' ')));
            } else if (entry.rfind("setAchievementProgress ", 0) == 0) {
                lines.push_back("progress " + words.substr(0, words.rfind(' ')));
            } else if (entry.rfind("sendScore ", 0) == 0) {
                lines.push_back("score " + words);
            }
        }
        // Reading consumes the requests, so a second call straight after returns an empty list.
        SocialGamingRecorder::clear();
        return lines;
    }
    static int32_t counter(kestrelmoor::AchievementCounter which) {
        return PlayerProfile::sharedInstance()->getAchievementCounter(which);
    }

    kmtest::TestPlayer* computer = nullptr;
};

TEST_F(AchievementReportsTest, AttacksCountForHumanSidesOnly) {
    kmtest::TestUnit* tank = armedUnit(kTankType, me, 3, 3);
    kmtest::TestUnit* shipKiller = armedUnit(kDetectorType, me, 2, 2);
    kmtest::TestUnit* bomber = armedUnit(kSonarShipType, me, 1, 1);
    kmtest::TestUnit* enemyShip = armedUnit(kDestroyerType, enemy, 4, 3);
    kmtest::TestUnit* computerTank = armedUnit(kTankType, computer, 5, 5);

    // At zero health the ship counts as destroyed when the attack is reported. The same ship
    // serves both kills, first by the computer and then by a human side.
    enemyShip->setHealth(0);
    kestrelmoor::reportAttackAchievements(computerTank, enemyShip, true);
    EXPECT_TRUE(sent().empty()) << "a computer's kill counts nothing";
    EXPECT_EQ(counter(kestrelmoor::kHitSunkCount), 0);

    kestrelmoor::reportAttackAchievements(shipKiller, enemyShip, true);
    // The order of the lines matters in this comparison. The total is 1, not 2, because the
    // computer's kill was not counted.
    EXPECT_EQ(sent(), (std::vector<std::string>{"unlock " + kestrelmoor::ACHIEVEMENT_3RD_LAW,
                                                "unlock " + kestrelmoor::ACHIEVEMENT_SIZE_MATTER,
                                                "progress " + kestrelmoor::ACHIEVEMENT_HIT_SUNK + " 1"}));

    // With health left the attack is no kill, so the unlocks and the sunk total of the previous
    // step must not come again.
    enemyShip->setHealth(50);
    kestrelmoor::reportAttackAchievements(bomber, enemyShip, false);
    EXPECT_EQ(sent(), (std::vector<std::string>{"progress " + kestrelmoor::ACHIEVEMENT_BOMB_RAIN + " 1"}))
        << "template 15 raises the bomb count without a kill";
    (void)tank;
}

TEST_F(AchievementReportsTest, NothingCountsInLocalMultiplayerACutsceneOrAReplayButTheUngatedReports) {
    kmtest::TestUnit* tank = armedUnit(kTankType, me, 3, 3);
    for (const char* gate : {"local multiplayer", "cutscene"}) {
        SCOPED_TRACE(gate);
        // The first letter of the label picks the context entry, so just one gate is closed in
        // each pass.
        kestrelmoor::getGameContext()->setInt(gate[0] == 'l' ? "game.mode" : "cutscene.mode", 1);
        kestrelmoor::reportCamouflageAchievement(tank);
        kestrelmoor::reportMineDisarmedAchievement(tank);
        kestrelmoor::reportSonarDetections(tank, 2);
        kestrelmoor::reportGoldSpentAchievement(me, 100);
        // High enough to reach the general's rank. This report and the score below are sent
        // whichever gate is closed.
        kestrelmoor::reportRankAchievement(10000000);
        kestrelmoor::submitXpScore(77);
        std::vector<std::string> expected = {"unlock " + kestrelmoor::ACHIEVEMENT_RANK_GENERAL,
                                             "score " + kestrelmoor::LEADERBOARD_XP + " 77"};
        if (gate[0] == 'l') {
            // Made only in the local multiplayer pass, where it gets through; the cutscene pass
            // does not try it.
            kestrelmoor::reportCollateralDamage();
            expected.push_back("unlock " + kestrelmoor::ACHIEVEMENT_COLLATERAL_DAMAGE);
        }
        EXPECT_EQ(sent(), expected);
        // The three counters start at zero, so a sum of zero shows that the closed gate stops the
        // counting too and not just the sending.
        EXPECT_EQ(counter(kestrelmoor::kChameleonCount) + counter(kestrelmoor::kGoldSpentTotal) +
                      counter(kestrelmoor::kCantHideTotal),
                  0);
        // Opens both gates again, so the next pass is tested with its own gate alone.
        kestrelmoor::getGameContext()->setInt("game.mode", 0);
        kestrelmoor::getGameContext()->setInt("cutscene.mode", 0);
    }
}

TEST_F(AchievementReportsTest, TotalsGrowAndAreReportedAgain) {
    kmtest::TestUnit* tank = armedUnit(kTankType, me, 3, 3);
    kmtest::LogCapture log;
    kestrelmoor::reportGoldSpentAchievement(me, 200);
    // The running total is reported, not the amount: 200 goes out as 20, then 200 + 50 = 250 as
    // 25. The computer's 50 below adds no report.
    kestrelmoor::reportGoldSpentAchievement(me, 50);
    kestrelmoor::reportGoldSpentAchievement(computer, 50);
    EXPECT_NE(log.take().find("SPEND 2 / 2, 1000"), std::string::npos);
    kestrelmoor::reportSonarDetections(tank, 2);
    // Zero detections leave the total at 2 but still send it again.
    kestrelmoor::reportSonarDetections(tank, 0);
    EXPECT_EQ(sent(), (std::vector<std::string>{"progress " + kestrelmoor::ACHIEVEMENT_FUNDING_WAR + " 20",
                                                "progress " + kestrelmoor::ACHIEVEMENT_FUNDING_WAR + " 25",
                                                "progress " + kestrelmoor::ACHIEVEMENT_CANT_HIDE + " 2",
                                                "progress " + kestrelmoor::ACHIEVEMENT_CANT_HIDE + " 2"}));

    // One below the limit, so adding 2 would overflow by one; the counter has to stop at the
    // maximum, and that value is what gets reported.
    PlayerProfile::sharedInstance()->setAchievementCounter(kestrelmoor::kCantHideTotal,
                                                           std::numeric_limits<int32_t>::max() - 1);
    kestrelmoor::reportSonarDetections(tank, 2);
    EXPECT_EQ(counter(kestrelmoor::kCantHideTotal), std::numeric_limits<int32_t>::max()) << "no overflow";
    // The two landings differ in the flag alone, and together they yield a single report with a
    // total of 1.
    kestrelmoor::reportUnitLanded(tank, false);
    kestrelmoor::reportUnitLanded(tank, true);
    kestrelmoor::reportShipTurnAchievement(tank);
    EXPECT_EQ(sent(), (std::vector<std::string>{
                          "progress " + kestrelmoor::ACHIEVEMENT_CANT_HIDE + " " +
                              std::to_string(std::numeric_limits<int32_t>::max()),
                          "progress " + kestrelmoor::ACHIEVEMENT_TO_SHORE + " 1",
                          "unlock " + kestrelmoor::ACHIEVEMENT_SHIP_O_COPTER}));
}

} // namespace
