/*
 * Drives the achievement helper of a signed-in backend against a local service, then checks the
 * answers it gives, the percentages the service has stored and how many calls reached the service.
 * A test may first store a record, then signs in, makes its calls and collects the answers with
 * take(), which also lets waiting work finish. In those answers 10 lists each achievement as name,
 * current steps, total steps and unlocked flag, and 11 is a failed load. 13 is an accepted report,
 * 12 an unlock and 14 a failed report.
 */
#include "service/platform/AchievementHelper.h"

#include "support/GameServiceFixture.h"

#include <gtest/gtest.h>

#include <fstream>

using mvinternal::LocalGameService;
using mvinternal::PlatformBackendData;
using mvinternal::SocialGamingAchievement;

namespace {

class AchievementHelperTest : public kmtest::GameServiceFixture {
protected:
    // What the service holds before the backend starts.
    void storeAchievements(const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the new service is made on the same folder.
        std::ofstream(folders.writablePath("game-service/achievements")) << text;
        service = std::make_shared<LocalGameService>(folders.writablePath("game-service"), "Ada");
    }
    // Dereferences the backend's helper without a check, so a test signs in before calling this.
    mvinternal::AchievementHelper& helper() { return *backend->achievementHelper(); }
    // Looks up by the service's identifier, which can differ from the local one (store.capDepot
    // for capDepot). A missing record gives -1, which cannot be mistaken for zero progress.
    double storedPercent(const std::string& identifier) {
        for (const auto& entry : service->storedAchievements()) {
            if (entry.identifier == identifier) {
                return entry.percentComplete;
            }
        }
        return -1.0;
    }
};

// Entry 2 is missing, so reading stops there and "d" at index 3 never enters the table. Without a
// remote identifier the local one is used, and without a step count the total is 1.
TEST_F(AchievementHelperTest, TheTableEndsAtTheFirstMissingEntryAndFillsInDefaults) {
    signedIn({{"gamecenter.achievement.0.gameId", "a"},
              {"gamecenter.achievement.0.type", "Default"},
              {"gamecenter.achievement.1.gameId", "b"},
              {"gamecenter.achievement.1.type", "incremental"},
              {"gamecenter.achievement.1.steps", "0"},
              {"gamecenter.achievement.3.gameId", "d"}});
    const auto& cache = helper().achievementCache();
    ASSERT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache[0]->localIdentifier(), "a");
    EXPECT_EQ(cache[0]->remoteIdentifier(), "a");
    EXPECT_EQ(cache[0]->achievementType(), SocialGamingAchievement::kTypeOther) << "compared case included";
    EXPECT_EQ(cache[0]->totalProgress(), 1);
    EXPECT_EQ(cache[1]->totalProgress(), 1) << "no division by zero steps";

    // Type 0 always fails; so does an identifier outside the table.
    helper().unlockAchievement("a", false);
    // Five steps of a total of 1 would be 500 percent; the service must receive 100.
    helper().setAchievementProgress("b", 5, false);
    helper().unlockAchievement("unknown", true);
    // The failure for "unknown" overtakes the earlier call for "b", whose answer has to wait for
    // its report. Forcing does not help an identifier the table lacks.
    EXPECT_EQ(take(), (std::vector<std::string>{"14 a", "14 unknown", "13 b", "12 b"}));
    EXPECT_DOUBLE_EQ(storedPercent("b"), 100.0) << "clamped at a whole achievement";
}

// Both list requests share a single 10 answer, while each of the three reports gets its own. The
// call count is read before take(), when only the load has gone out.
TEST_F(AchievementHelperTest, CallsBeforeTheCacheWaitForOneLoadAndAreAnsweredInOrder) {
    signedIn();
    helper().setAchievementProgress("capDepot", 3, false);
    helper().requestAchievements();
    helper().unlockAchievement("rank", false);
    helper().requestAchievements();
    helper().setAchievementProgress("capDepot", 6, false);
    EXPECT_EQ(service->requestCount(), 1) << "one load";
    // The request is answered with the cache as loaded; the reports answer after the service has them.
    EXPECT_EQ(take(), (std::vector<std::string>{"10 rank 0 1 0 capDepot 0 30 0 shipOcopter 0 1 0", "13 capDepot",
                                                "13 rank", "12 rank", "13 capDepot"}));
    EXPECT_EQ(service->requestCount(), 4) << "the load and three reports";
}

TEST_F(AchievementHelperTest, IncrementalProgressIsReportedOnlyWhenItRises) {
    // The file is keyed by the remote identifier. 33.4 percent of 30 steps is 10.02, which becomes
    // 10 whole steps.
    storeAchievements("store.capDepot\t33.4\t0\t5\n");
    signedIn();
    helper().requestAchievements();
    EXPECT_EQ(take(), (std::vector<std::string>{"10 rank 0 1 0 capDepot 10 30 0 shipOcopter 0 1 0"}))
        << "33.4 % of 30 steps is 10";

    // 12 of 30 steps is 40 percent: a rise, so it is sent, but not yet an unlock.
    helper().setAchievementProgress("capDepot", 12, false);
    EXPECT_EQ(take(), (std::vector<std::string>{"13 capDepot"}));
    EXPECT_NEAR(storedPercent("store.capDepot"), 40.0, 1e-4);
    helper().setAchievementProgress("capDepot", 30, false);
    EXPECT_EQ(take(), (std::vector<std::string>{"13 capDepot", "12 capDepot"}));
    const int calls = service->requestCount();
    // 9 is below the recorded 30 and not forced, so the caller still gets its 13 while the service
    // is not called and the record stays at 30.
    helper().setAchievementProgress("capDepot", 9, false);
    EXPECT_EQ(take(), (std::vector<std::string>{"13 capDepot"}));
    EXPECT_EQ(service->requestCount(), calls);
    EXPECT_EQ(helper().getAchievementFromLocalId("capDepot")->currentProgress(), 30);

    // Forced lower: reported and the record lowered; unlocked already, so no second unlock.
    helper().setAchievementProgress("capDepot", 9, true);
    EXPECT_EQ(take(), (std::vector<std::string>{"13 capDepot"}));
    EXPECT_EQ(helper().getAchievementFromLocalId("capDepot")->currentProgress(), 9);
    EXPECT_NEAR(storedPercent("store.capDepot"), 30.0, 1e-4);
}

TEST_F(AchievementHelperTest, AnUnlockedAchievementIsSentAgainOnlyWhenForced) {
    signedIn();
    helper().unlockAchievement("rank", false);
    EXPECT_EQ(take(), (std::vector<std::string>{"13 rank", "12 rank"}));
    const int calls = service->requestCount();
    // Repeats must cost no service call, yet each one is still answered with 13 and without a
    // second 12.
    for (int i = 0; i < 1000; ++i) {
        helper().unlockAchievement("rank", false);
    }
    EXPECT_EQ(service->requestCount(), calls) << "unchanged reports stop in the helper";
    EXPECT_EQ(take(), std::vector<std::string>(1000, "13 rank"));
    // Forcing a full unlock announces the unlock again, unlike a forced lower progress, which
    // gives 13 alone.
    helper().unlockAchievement("rank", true);
    EXPECT_EQ(take(), (std::vector<std::string>{"13 rank", "12 rank"}));
}

// The unknown record comes first in the file, so the test also shows that loading goes on past it:
// shipOcopter still arrives complete and unlocked.
TEST_F(AchievementHelperTest, AnUnknownStoredAchievementIsSkippedWithOneWarning) {
    storeAchievements("stranger\t100\t1\t1\nshipOcopter\t100\t1\t1\n");
    signedIn();
    helper().requestAchievements();
    EXPECT_EQ(take(), (std::vector<std::string>{"10 rank 0 1 0 capDepot 0 30 0 shipOcopter 1 1 1"}));
    const std::string text = logText;
    const std::string warning = "3:No achievement matches the remote id: stranger";
    // This has to stop the test when the warning is absent: npos + 1 wraps to 0, and the search
    // below would then pass without any warning.
    ASSERT_NE(text.find(warning), std::string::npos);
    EXPECT_EQ(text.find(warning, text.find(warning) + 1), std::string::npos);
}

// The waiting reports fail first, in call order, and the list request is answered last, although
// it was made between them.
TEST_F(AchievementHelperTest, AFailedLoadFailsTheWaitingCallsAndTheNextCallLoadsAgain) {
    signedIn();
    service->setError(LocalGameService::Operation::LoadAchievements, "offline");
    helper().setAchievementProgress("capDepot", 3, false);
    helper().requestAchievements();
    helper().unlockAchievement("rank", false);
    EXPECT_EQ(take(), (std::vector<std::string>{"14 capDepot", "14 rank", "11"}));
    EXPECT_FALSE(helper().isCacheLoaded());

    service->setError(LocalGameService::Operation::LoadAchievements, "");
    // The failed reports are not replayed by the new load: capDepot comes back at 0 steps, not 3.
    helper().requestAchievements();
    EXPECT_EQ(take(), (std::vector<std::string>{"10 rank 0 1 0 capDepot 0 30 0 shipOcopter 0 1 0"}));
}

TEST_F(AchievementHelperTest, AFailedReportKeepsTheRecord) {
    signedIn();
    helper().requestAchievements();
    // Drops the answer to the load, so that the next take() holds just the two reports.
    take();
    service->setError(LocalGameService::Operation::ReportAchievement, "full");
    helper().unlockAchievement("rank", false);
    helper().setAchievementProgress("capDepot", 4, false);
    EXPECT_EQ(take(), (std::vector<std::string>{"14 rank", "14 capDepot"}));
    // The record changes only with a successful report; here both achievements stay as they were
    // loaded.
    EXPECT_FALSE(helper().getAchievementFromLocalId("rank")->isUnlocked());
    EXPECT_EQ(helper().getAchievementFromLocalId("capDepot")->currentProgress(), 0);
}

TEST_F(AchievementHelperTest, ClearingReturnsToNotLoaded) {
    signedIn();
    helper().requestAchievements();
    take();
    // Clearing sets the progress to -1 but keeps the table, so the totals 1 and 30 are still there
    // after the reload.
    helper().clearAcheivementCache();
    EXPECT_EQ(helper().getAchievementFromLocalId("rank")->currentProgress(), -1);
    helper().requestAchievements();
    // Records the service does not list keep their cleared state.
    EXPECT_EQ(take(), (std::vector<std::string>{"10 rank -1 1 0 capDepot -1 30 0 shipOcopter -1 1 0"}));
}

} // namespace
