#pragma once

// The social gaming backend over this data folder's game service (LocalGameService): it signs the local
// player in and reports it, loads its photo, hands leaderboard work to its ScoreHelper and achievement
// work to its AchievementHelper once the player is signed in, and fails every request and quest operation
// at once. Created by class name for the type "gamecenter"; answers go out through the fire operations of
// SocialGamingManagerPlatform. Platform main queue only.

#include "service/platform/SocialGamingBackend.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace mvinternal {

class AchievementHelper;
class LocalGameService;
class ScoreHelper;

class SocialGamingBackendGameService : public SocialGamingBackend {
public:
    // The platform class name the module registry gives the type "gamecenter".
    static constexpr const char* kClassName = "SocialGamingBackendGameCenter";

    // Registers the class over the service (the first registration wins).
    static void declare(std::shared_ptr<LocalGameService> service);

    SocialGamingBackendGameService(const std::string& moduleId, const PlatformBackendData& data,
                                   std::shared_ptr<LocalGameService> service);
    ~SocialGamingBackendGameService() override;

    void setup() override;
    void dispose() override;
    void login() override;
    void logout() override;
    void requestImage(const std::string& identifier, uint64_t imageType, const std::string& location) override;
    void sendScore(const std::string& leaderboardId, int64_t score) override;
    void requestScores(const std::string& leaderboardId, uint64_t playerScope, uint64_t timeScope,
                       bool flag) override;
    void showLeaderboard(const std::string& leaderboardId, uint64_t playerScope, uint64_t timeScope) override;
    void requestAchievements() override;
    void unlockAchievement(const std::string& achievementId, bool forceSend) override;
    void setAchievementProgress(const std::string& achievementId, int32_t progress, bool forceSend) override;
    void showAchievements() override;
    void acceptRequest(const std::string& requestId) override;
    void dismissRequest(const std::string& requestId) override;
    void sendRequest(int32_t requestType, const PlatformData& payload, const PlatformData& image,
                     const std::string& message) override;
    void getRequests(bool flag) override;
    void showRequests() override;
    void showQuests(const std::string& questId) override;
    void loadQuests() override;
    void acceptQuest(const std::string& questId) override;
    void claimQuest(const std::string& questId, const std::string& milestoneId) override;
    void sendQuestEvent(const std::string& eventId, int32_t amount) override;

    bool isAuthenticated() const;
    const std::string& moduleIdentifier() const { return mModuleIdentifier; }
    LocalGameService& service() const { return *mService; }
    const std::shared_ptr<LocalGameService>& sharedService() const { return mService; }
    AchievementHelper* achievementHelper() const { return mAchievementHelper.get(); }
    ScoreHelper* scoreHelper() const { return mScoreHelper.get(); }

    // One log entry of the pieces and the thread line, at the level, only with debug logs on.
    static void writeLog(bool enabled, int level, const std::string& text);
    // One log entry as it is, at the level.
    static void writeText(int level, const std::string& text);
    // Where the entries go instead of the native log (tests); empty restores it.
    static void setLogSink(std::function<void(int level, const std::string& text)> sink);

private:
    void reportSignedInPlayer();
    void onAuthentication(bool withView, const std::string& error);
    void log(int level, const std::string& text) const;
    std::string authorized() const;

    std::string mModuleIdentifier;
    bool mEnableDebugLogs = true;
    std::set<std::string> mKnownPlayers;
    std::unique_ptr<AchievementHelper> mAchievementHelper;
    std::unique_ptr<ScoreHelper> mScoreHelper;
    std::shared_ptr<LocalGameService> mService;
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
};

} // namespace mvinternal
