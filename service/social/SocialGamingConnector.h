#pragma once

// The library-side object of one social gaming module: forwards the manager's requests to its backend and
// keeps the module's quests. Main thread only.

#include "gannet/base/GNRetained.h"
#include "service/framework/AbstractBackendConnector.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mvutil {
class SocialGamingManager;
class SocialGamingQuest;
} // namespace mvutil

namespace mvinternal {

class SocialGamingConnector : public AbstractBackendConnector<mvutil::SocialGamingManager> {
public:
    using AbstractBackendConnector::AbstractBackendConnector;
    ~SocialGamingConnector() override;

    virtual void login() = 0;
    virtual void logout() = 0;
    // Image type 0 a player's picture, 1 a quest's icon, 2 a quest's banner.
    virtual void requestImage(const std::string& identifier, int32_t imageType,
                              const std::string& location) = 0;
    virtual void sendScore(const std::string& leaderboardId, int64_t score) = 0;
    virtual void requestScores(const std::string& leaderboardId, int32_t playerScope, int32_t timeScope,
                               bool flag) = 0;
    virtual void showLeaderboard(const std::string& leaderboardId, int32_t playerScope,
                                 int32_t timeScope) = 0;
    virtual void unlockAchievement(const std::string& achievementId, bool forceSend) = 0;
    virtual void setAchievementProgress(const std::string& achievementId, int32_t progress,
                                        bool forceSend) = 0;
    virtual void showAchievements() = 0;
    virtual void requestAchievements() = 0;
    virtual void showRequests() = 0;
    // The bytes are lent for the call; either block may be null.
    virtual void sendRequest(int32_t requestType, const unsigned char* payload, int32_t payloadLength,
                             const unsigned char* image, int64_t imageLength, const std::string& message) = 0;
    virtual void getRequests(bool flag) = 0;
    virtual void acceptRequest(const std::string& requestId) = 0;
    virtual void dismissRequest(const std::string& requestId) = 0;
    virtual void showQuests(const std::string& questId) = 0;
    virtual void showQuests() = 0;
    virtual void loadQuests() = 0;
    virtual void acceptQuest(const std::string& questId) = 0;
    virtual void claimQuest(const std::string& questId, const std::string& milestoneId) = 0;
    virtual void sendQuestEvent(const std::string& eventId, int32_t amount) = 0;

    // Null when the module keeps no quest under the identifier.
    mvutil::SocialGamingQuest* getQuest(const std::string& questId) const;
    // The kept quests by identifier, rebuilt on every call.
    const std::vector<mvutil::SocialGamingQuest*>& getQuests();
    // A quest report: a new quest is kept, a known one updated in place (its image locations stay). The
    // quest takes over the reward data (an array, may be null); values 3 and 4 are not kept.
    void storeQuest(const std::string& questId, const std::string& name, const std::string& description,
                    const std::string& milestoneId, int64_t value1, int64_t value2,
                    const std::string& iconLocation, const std::string& bannerLocation, int64_t value3,
                    int64_t value4, int32_t state, uint64_t dataLength, unsigned char* data);

private:
    std::map<std::string, gannet::GNRetained<mvutil::SocialGamingQuest>> mQuestTable;
    std::vector<mvutil::SocialGamingQuest*> mQuestList;
};

} // namespace mvinternal
