/*
 * Checks how an achievement turns percentages into whole steps and back, and what clearing leaves
 * behind.
 */
#include "service/platform/SocialGamingAchievement.h"

#include <gtest/gtest.h>

using mvinternal::SocialGamingAchievement;

TEST(SocialGamingAchievementTest, PercentagesTruncateToStepsThatOnlyRise) {
    auto achievement = SocialGamingAchievement::createWithAchievementId("game", "store", 2, 5);
    EXPECT_EQ(achievement->currentProgress(), 0);
    EXPECT_FALSE(achievement->isUnlocked());
    // With 5 steps, 50 percent is 2.5 and becomes 2. The later 10 percent would be 0, so the 2
    // already reached stays.
    achievement->setPercentage(50.0f);
    EXPECT_EQ(achievement->currentProgress(), 2) << "2.5 truncated";
    achievement->setPercentage(10.0f);
    EXPECT_EQ(achievement->currentProgress(), 2) << "never lower";

    auto steps = SocialGamingAchievement::createWithAchievementId("g", "s", 2, 4);
    steps->setCurrentProgress(3);
    EXPECT_FLOAT_EQ(steps->getPercentageProgress(), 75.0f);
    steps->setIsUnlocked(true);
    steps->clear();
    // clear() leaves -1, not 0, so the percentage also turns negative.
    EXPECT_EQ(steps->currentProgress(), -1);
    EXPECT_FALSE(steps->isUnlocked());
    EXPECT_LT(steps->getPercentageProgress(), 0.0f);
}
