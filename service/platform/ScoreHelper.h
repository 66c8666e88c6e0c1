#pragma once

// The leaderboard work of the game-service backend: the leaderboard table of the module's items, score
// reports, score lists with the players' names, and the leaderboard view. It checks the sign-in itself.
// Platform main queue only.

#include "service/platform/PlatformBackend.h"

#include <cstdint>
#include <map>
#include <string>

namespace mvinternal {

class SocialGamingBackendGameService;

class ScoreHelper {
public:
    // Reads "gamecenter.leaderboard.<i>.gameId" and ".storeId" for i from 0 up to the first entry without
    // a game identifier.
    ScoreHelper(SocialGamingBackendGameService& backend, const PlatformBackendData& data, bool enableDebugLogs);

    // "" when the table has no such entry.
    std::string getLeaderboardFromLocalId(const std::string& leaderboardId) const;
    void sendScore(const std::string& leaderboardId, int64_t score);
    // Player scope 0 everyone, 1 friends, 2 the own score only; time span 0 today, 1 this week, 2 to 4 all
    // time, others the service's default.
    void requestScores(const std::string& leaderboardId, uint64_t playerScope, uint64_t timeSpan,
                       bool includeOwnScore);
    void showLeaderboard(const std::string& leaderboardId, uint64_t playerScope, uint64_t timeSpan);

private:
    void log(int level, const std::string& text) const;

    SocialGamingBackendGameService& mBackend;
    bool mEnableDebugLogs;
    std::map<std::string, std::string> mLeaderboardMappings;
};

} // namespace mvinternal
