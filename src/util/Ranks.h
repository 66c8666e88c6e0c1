#pragma once

// Military ranks 0 to 6 and the stars within a rank, from the player's experience points.

#include <string>

namespace kestrelmoor {

constexpr int kRankCount = 7;
// Spelled as the game shows them.
extern const char* const kRankNames[kRankCount];

// 1000 * (2^rank - 1); 0 for rank 0 and below, the largest int where that would not fit.
int getXpForRank(int rank);
// 0 below 1000 XP up to 6 from 63000 XP on.
int getRankForXp(int xp);
// The XP at which star (1 to 4) of the rank is reached; star 0 is the rank's own threshold.
int getRankStarThreshold(int star, int rank);
// 0 to 4.
int getRankStarsForXp(int xp);
// The value the end scene shows for a star step of a rank.
int getRankStepValue(int star, int rank);
// The sprite frame of a rank's star icon.
std::string getRankStarFrameName(int rank);

} // namespace kestrelmoor
