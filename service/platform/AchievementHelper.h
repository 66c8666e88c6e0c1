#pragma once

// The achievement work of the game-service backend: the achievement table of the module's items, a cache
// of the records filled once from the service, step counts turned into percentages and reported, and the
// progress calls and the achievements request that arrive before the cache is there, run once it arrives.
// Called by the backend only while the player is signed in. Platform main queue only.

#include "service/platform/LocalGameService.h"
#include "service/platform/PlatformBackend.h"
#include "service/platform/SocialGamingAchievement.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mvinternal {

class SocialGamingBackendGameService;

class AchievementHelper {
public:
    // A progress call kept until the cache is loaded.
    struct CachedAchievementCall {
        std::string mAchievementId;
        int32_t mSteps = 0;
        bool mForceSend = false;
    };

    // Reads the table "gamecenter.achievement.<i>.gameId", ".storeId", ".type", ".steps" for i from 0 up to
    // the first entry without a game identifier.
    AchievementHelper(SocialGamingBackendGameService& backend, const PlatformBackendData& data, bool enableDebugLogs);

    void requestAchievements();
    void unlockAchievement(const std::string& achievementId, bool forceSend);
    void setAchievementProgress(const std::string& achievementId, int32_t steps, bool forceSend);
    void showAchievements();
    void requestAchievementCache();
    std::shared_ptr<SocialGamingAchievement> getAchievementFromLocalId(const std::string& achievementId) const;
    std::shared_ptr<SocialGamingAchievement> getAchievementFromRemoteId(const std::string& remoteId) const;
    // Back to not loaded: records cleared, waiting calls dropped unanswered.
    void clearAcheivementCache();

    const std::vector<std::shared_ptr<SocialGamingAchievement>>& achievementCache() const { return mAchievementCache; }
    bool isCacheLoaded() const { return mAchievementCacheLoaded; }

private:
    void applyProgress(const std::string& achievementId, int32_t steps, bool forceSend);
    void report(const std::shared_ptr<SocialGamingAchievement>& record, float percent, int32_t steps);
    void onCacheLoaded(const std::vector<LocalGameService::Achievement>& loaded, const std::string& error);

    SocialGamingBackendGameService& mBackend;
    bool mEnableDebugLogs;
    std::vector<std::shared_ptr<SocialGamingAchievement>> mAchievementCache;
    std::map<std::string, std::shared_ptr<SocialGamingAchievement>> mAchievementMappings;
    // The service's identifier each achievement is reported under.
    std::map<std::string, std::string> mGameCenterAchievements;
    std::vector<CachedAchievementCall> mPendingSetAchievementProgressCalls;
    bool mAchievementCacheLoaded = false;
    bool mAchievementCacheRequested = false;
    bool mHasPendingRequestAchievementCall = false;
    // Answers of the service that arrive after the helper is gone are dropped.
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
};

} // namespace mvinternal
