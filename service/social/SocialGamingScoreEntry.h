#pragma once

#include <cstdint>

namespace mvutil {

class SocialGamingPlayer;

// One score of a leaderboard answer; lent to the delegates for the call only.
struct SocialGamingScoreEntry {
    int64_t score = 0;
    // Null when the service has not reported the player.
    SocialGamingPlayer* player = nullptr;
};

} // namespace mvutil
