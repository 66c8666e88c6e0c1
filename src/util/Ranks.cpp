/*
 * Derives ranks, stars and step values from experience points. getXpForRank is the base of it all:
 * the rank search compares against it, and the star thresholds divide the span between two
 * neighbouring ranks.
 */
#include "src/util/Ranks.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace kestrelmoor {

const char* const kRankNames[kRankCount] = {"Corporal", "Sergeant", "Leutenant", "Captain",
                                            "Major",    "Colonel",  "General"};

int getXpForRank(int rank) {
    if (rank <= 0) {
        return 0;
    }
    // Keeps the shift well inside 64 bits; the product passes INT_MAX from rank 22 on anyway.
    if (rank >= 31) {
        return INT_MAX;
    }
    const int64_t xp = 1000 * ((int64_t{1} << rank) - 1);
    return xp > INT_MAX ? INT_MAX : static_cast<int>(xp);
}

int getRankForXp(int xp) {
    for (int rank = 0; rank < kRankCount; ++rank) {
        if (xp < getXpForRank(rank + 1)) {
            return rank;
        }
    }
    // Reached from 127000 XP on, where a rank 7 would begin.
    return kRankCount - 1;
}

int getRankStarThreshold(int star, int rank) {
    const int span = getXpForRank(rank + 1) - getXpForRank(rank);
    // Summed in single precision, as the shown thresholds were.
    float fraction = 0.0f;
    // The fractions add up to about 0.1, 0.25, 0.45 and 0.7 of the span. Star 2 of rank 1 lies at
    // 1000 + 2000 * 0.25 = 1500 XP.
    for (int i = 0; i < star; ++i) {
        fraction += 0.1f + 0.05f * static_cast<float>(i);
    }
    return static_cast<int>(static_cast<float>(span) * fraction) + getXpForRank(rank);
}

int getRankStarsForXp(int xp) {
    const int rank = getRankForXp(xp);
    for (int stars = 0; stars < 4; ++stars) {
        if (xp < getRankStarThreshold(stars + 1, rank)) {
            return stars;
        }
    }
    return 4;
}

int getRankStepValue(int star, int rank) {
    if (rank <= 0) {
        return star == 0
                   ? 350
                   : static_cast<int>(static_cast<float>(getRankStarThreshold(star, 0)) * 0.5f + 350.0f);
    }
    // For rank 2 and star 1 the base is 1500 and the step 400, which gives 1900 * 0.5 + 350 =
    // 1300.
    const int base = static_cast<int>(std::pow(1.5, rank - 1) * 1000.0);
    const int step = star > 0 ? getRankStarThreshold(star, rank) - getRankStarThreshold(star - 1, rank) : 0;
    return static_cast<int>(static_cast<float>(base + step) * 0.5f + 350.0f);
}

std::string getRankStarFrameName(int rank) {
    return rank == 5 ? "RanksStar2" : "RanksStar1";
}

} // namespace kestrelmoor
