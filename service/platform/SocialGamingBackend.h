#pragma once

// What a platform-side social gaming backend answers, besides setup and dispose; it answers only through
// the fire operations of SocialGamingManagerPlatform. Created by class name through PlatformClasses.
// Called on the platform's main queue.

#include "service/platform/PlatformBackend.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mvinternal {

class SocialGamingBackend : public PlatformBackend {
public:
    using PlatformBackend::PlatformBackend;

    virtual void login() = 0;
    virtual void logout() = 0;
    virtual void requestImage(const std::string& identifier, uint64_t imageType,
                              const std::string& location) = 0;
    virtual void sendScore(const std::string& leaderboardId, int64_t score) = 0;
    virtual void requestScores(const std::string& leaderboardId, uint64_t playerScope, uint64_t timeScope,
                               bool flag) = 0;
    virtual void showLeaderboard(const std::string& leaderboardId, uint64_t playerScope,
                                 uint64_t timeScope) = 0;
    virtual void requestAchievements() = 0;
    virtual void unlockAchievement(const std::string& achievementId, bool forceSend) = 0;
    virtual void setAchievementProgress(const std::string& achievementId, int32_t progress,
                                        bool forceSend) = 0;
    virtual void showAchievements() = 0;
    virtual void acceptRequest(const std::string& requestId) = 0;
    virtual void dismissRequest(const std::string& requestId) = 0;
    virtual void sendRequest(int32_t requestType, const PlatformData& payload, const PlatformData& image,
                             const std::string& message) = 0;
    virtual void getRequests(bool flag) = 0;
    virtual void showRequests() = 0;
    // An empty identifier shows every quest.
    virtual void showQuests(const std::string& questId) = 0;
    virtual void loadQuests() = 0;
    virtual void acceptQuest(const std::string& questId) = 0;
    virtual void claimQuest(const std::string& questId, const std::string& milestoneId) = 0;
    virtual void sendQuestEvent(const std::string& eventId, int32_t amount) = 0;
};

} // namespace mvinternal
