/*
 * Drives the gaming backend with a long random mix of calls while errors are injected and the
 * player signs in and out, then compares the number of calls with the number of answers. Totals
 * are compared only at the end, after a last count, since answers are collected at random moments
 * on the way.
 */
#include "service/platform/SocialGamingBackendGameService.h"

#include "support/GameServiceFixture.h"

#include <gtest/gtest.h>

#include <random>

using mvinternal::LocalGameService;

namespace {

class GameServiceSoakTest : public kmtest::GameServiceFixture {};

// Random reports, loads, sign-outs and injected errors: every achievement and score call gets exactly one
// final answer, and nothing leaks.
TEST_F(GameServiceSoakTest, TenThousandRandomCallsAreEachAnsweredOnce) {
    signedIn();
    // The fixed seed makes a failing run repeatable with the same build.
    std::mt19937 random(20261217);
    const std::vector<std::string> achievements = {"rank", "capDepot", "shipOcopter", "unknown"};
    const std::vector<LocalGameService::Operation> operations = {
        LocalGameService::Operation::LoadAchievements, LocalGameService::Operation::ReportAchievement,
        LocalGameService::Operation::ReportScore, LocalGameService::Operation::LoadScores};
    int achievementCalls = 0;
    int scoreCalls = 0;
    int listCalls = 0;
    int achievementAnswers = 0;
    int scoreAnswers = 0;
    int listAnswers = 0;
    auto count = [&] {
        for (const std::string& line : take()) {
            // An answer line starts with its numeric code, up to the first space. Two codes belong
            // to each kind of call, and either one counts as its answer; lines with other codes
            // are passed over.
            const int code = std::stoi(line.substr(0, line.find(' ')));
            achievementAnswers += code == 13 || code == 14 ? 1 : 0;
            scoreAnswers += code == 6 || code == 7 ? 1 : 0;
            listAnswers += code == 8 || code == 9 ? 1 : 0;
        }
    };
    for (int step = 0; step < 10000; ++step) {
        const unsigned choice = random() % 100;
        const std::string& achievement = achievements[random() % achievements.size()];
        if (choice < 40) {
            // Progress runs from -5 to 34, so negative values are tried too and must still be
            // answered.
            backend->setAchievementProgress(achievement, static_cast<int32_t>(random() % 40) - 5, random() % 4 == 0);
            ++achievementCalls;
        } else if (choice < 50) {
            backend->unlockAchievement(achievement, random() % 2 == 0);
            ++achievementCalls;
        } else if (choice < 60) {
            // Not tallied: only achievement changes, scores and score lists are compared at the
            // end.
            backend->requestAchievements();
        } else if (choice < 70) {
            backend->sendScore("lb.xp", static_cast<int64_t>(random() % 100000));
            ++scoreCalls;
        } else if (choice < 75) {
            backend->requestScores("lb.xp", random() % 4, random() % 6, random() % 2 == 0);
            ++listCalls;
        } else if (choice < 85) {
            const auto operation = operations[random() % operations.size()];
            service->setError(operation, random() % 2 == 0 ? "injected" : "");
        } else if (choice < 90) {
            service->signOut();
        } else if (choice < 95) {
            backend->login();
        } else {
            count();
        }
    }
    count();
    EXPECT_EQ(achievementAnswers, achievementCalls);
    EXPECT_EQ(scoreAnswers, scoreCalls);
    EXPECT_EQ(listAnswers, listCalls);
    // Only four names are ever reported, so more entries than that would mean duplicates.
    EXPECT_LE(service->storedAchievements().size(), 4u);
}

} // namespace
