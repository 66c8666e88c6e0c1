/*
 * Checks the arithmetic that turns experience into ranks, stars within a rank and step values, in
 * both directions where there are two. Out-of-range ranks and negative experience are clamped
 * rather than refused.
 */
#include "src/util/Ranks.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace kestrelmoor;

TEST(RanksTest, ExperienceThresholdsOfTheRanks) {
    // The thresholds follow 1000 * (2^rank - 1), so rank 3 needs 1000 * 7 = 7000. At rank 40 this
    // no longer fits an int, and INT_MAX is expected.
    const std::vector<int> expected = {0, 1000, 3000, 7000, 15000, 31000, 63000, 127000, 255000};
    for (int rank = 0; rank <= 8; ++rank) {
        EXPECT_EQ(getXpForRank(rank), expected[rank]) << rank;
    }
    EXPECT_EQ(getXpForRank(-3), 0);
    EXPECT_EQ(getXpForRank(40), INT_MAX);

    // Experience one below a threshold still belongs to the rank before. The rank stops at 6,
    // although getXpForRank goes on giving thresholds for 7 and 8.
    const std::pair<int, int> ranks[] = {
        {-5, 0}, {0, 0}, {999, 0}, {1000, 1}, {2999, 1}, {3000, 2}, {62999, 5}, {63000, 6}, {1000000000, 6},
    };
    for (const auto& [xp, rank] : ranks) {
        EXPECT_EQ(getRankForXp(xp), rank) << xp;
    }
}

TEST(RanksTest, StarThresholdsAndStars) {
    struct Case {
        int rank;
        std::vector<int> thresholds; // stars 1 to 4
        std::vector<int> stepValues; // steps 0 to 4
    };
    // The stars lie 10, 25, 45 and 70 percent of the way to the next rank. Rank 1 runs from 1000
    // to 3000, so its second star is at 1000 + 2000 * 0.25 = 1500.
    const Case cases[] = {
        {0, {100, 250, 450, 700}, {350, 400, 475, 575, 700}},
        {1, {1200, 1500, 1900, 2400}, {850, 950, 1000, 1050, 1100}},
        {2, {3400, 4000, 4800, 5800}, {1100, 1300, 1400, 1500, 1600}},
        {6, {69400, 79000, 91800, 107800}, {4146, 7346, 8946, 10546, 12146}},
    };
    for (const Case& c : cases) {
        for (int star = 1; star <= 4; ++star) {
            EXPECT_EQ(getRankStarThreshold(star, c.rank), c.thresholds[star - 1]) << c.rank << "/" << star;
        }
        EXPECT_EQ(getRankStarThreshold(0, c.rank), getXpForRank(c.rank));
        for (int step = 0; step <= 4; ++step) {
            EXPECT_EQ(getRankStepValue(step, c.rank), c.stepValues[step]) << c.rank << "/" << step;
        }
    }

    // Stars count from the start of the current rank: 999 has all four of rank 0, and 1000 begins
    // rank 1 with none.
    const std::pair<int, int> stars[] = {{0, 0},   {99, 0},   {100, 1},   {700, 4},
                                         {999, 4}, {1000, 0}, {107800, 4}};
    for (const auto& [xp, count] : stars) {
        EXPECT_EQ(getRankStarsForXp(xp), count) << xp;
    }
}

TEST(RanksTest, NamesAndStarFrames) {
    EXPECT_STREQ(kRankNames[0], "Corporal");
    EXPECT_STREQ(kRankNames[2], "Leutenant");
    EXPECT_STREQ(kRankNames[6], "General");
    // The second frame starts at 5; 4 and a negative number both give the first.
    EXPECT_EQ(getRankStarFrameName(5), "RanksStar2");
    EXPECT_EQ(getRankStarFrameName(4), "RanksStar1");
    EXPECT_EQ(getRankStarFrameName(-1), "RanksStar1");
}
