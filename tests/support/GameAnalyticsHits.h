#pragma once

// The game's usage events as the analytics service's hits, followed by the achievement reports the
// social gaming service received (AchievementReportLog). Making a player profile puts the service on its dummy until the player agrees, so the
// service is restarted on its local backend after the profile is there.

#include "src/profile/PlayerProfile.h"
#include "src/util/AnalyticsEvents.h"
#include "support/AchievementReportLog.h"
#include "support/AnalyticsHits.h"

#include <string>
#include <vector>

namespace kmtest {

class GameAnalyticsHits : public AnalyticsHits {
public:
    GameAnalyticsHits() { restartWithProfile(); }

    // Forgets what was sent and reported so far.
    void restartWithProfile() const {
        kestrelmoor::PlayerProfile::sharedInstance();
        restart();
        AchievementReportLog::start();
    }

    std::vector<std::string> withAchievements() const {
        std::vector<std::string> all = events();
        const std::vector<std::string> reported = AchievementReportLog::take();
        all.insert(all.end(), reported.begin(), reported.end());
        return all;
    }
};

} // namespace kmtest
