#pragma once

// The social gaming service: signs the player in to the platform's game service and carries scores,
// achievements, friend requests and quests between the game and it. Requests go to the module's
// connector; answers come back as native messages, which update the players, requests and quests kept
// here and reach the delegates a frame or more later. Main thread only.

#include "gannet/base/GNRetained.h"
#include "service/framework/AbstractManager.h"
#include "service/social/SocialGamingConnector.h"
#include "service/social/SocialGamingDelegate.h"
#include "service/social/SocialGamingPlayer.h"
#include "service/social/SocialGamingQuest.h"
#include "service/social/SocialGamingRequest.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mvutil {

class SocialGamingManager
    : public mvinternal::AbstractManager<SocialGamingManager, mvinternal::SocialGamingConnector,
                                         SocialGamingDelegate> {
public:
    // The largest player picture or quest image taken, in pixels a side.
    static constexpr int32_t kMaxImageSide = 4096;
    // The largest image file sendRequest reads.
    static constexpr uint64_t kMaxRequestImageBytes = 1024 * 1024;

    SocialGamingManager();
    ~SocialGamingManager() override;

    // Requests: nothing before initModules; the answer, if any, comes through the delegates.
    void login(const std::string& moduleId = std::string());
    void logout(const std::string& moduleId = std::string());
    // Image type 0 a player's picture, 1 a quest's icon, 2 a quest's banner.
    void requestImage(const std::string& identifier, int32_t imageType, const std::string& location,
                      const std::string& moduleId = std::string());
    void sendScore(const std::string& leaderboardId, int64_t score,
                   const std::string& moduleId = std::string());
    void requestScores(const std::string& leaderboardId, int32_t playerScope, int32_t timeScope, bool flag,
                       const std::string& moduleId = std::string());
    void showLeaderboard(const std::string& leaderboardId, int32_t playerScope, int32_t timeScope,
                         const std::string& moduleId = std::string());
    void unlockAchievement(const std::string& achievementId, bool forceSend,
                           const std::string& moduleId = std::string());
    void setAchievementProgress(const std::string& achievementId, int32_t progress, bool forceSend,
                                const std::string& moduleId = std::string());
    void showAchievements(const std::string& moduleId = std::string());
    void requestAchievements(const std::string& moduleId = std::string());
    void showRequests(const std::string& moduleId = std::string());
    // The image is the named file's bytes (none when it cannot be read or is over kMaxRequestImageBytes).
    void sendRequest(int32_t requestType, const unsigned char* payload, int32_t payloadLength,
                     const std::string& imageFileName, const std::string& message,
                     const std::string& moduleId = std::string());
    void getRequests(bool flag, const std::string& moduleId = std::string());
    void acceptRequest(const std::string& requestId, const std::string& moduleId = std::string());
    void dismissRequest(const std::string& requestId, const std::string& moduleId = std::string());
    void showQuests(const std::string& questId, const std::string& moduleId);
    void showQuests(const std::string& moduleId);
    void loadQuests(const std::string& moduleId = std::string());
    void acceptQuest(const std::string& questId, const std::string& moduleId = std::string());
    // Nothing for a quest the module does not keep; else with the quest's milestone.
    void claimQuest(const std::string& questId, const std::string& moduleId = std::string());
    void sendQuestEvent(const std::string& eventId, int32_t amount,
                        const std::string& moduleId = std::string());

    // The signed-in player, or null while nobody is signed in; the module id is not used.
    SocialGamingPlayer* getLocalPlayer(const std::string& moduleId = std::string()) const;
    SocialGamingPlayer* getPlayer(const std::string& playerId) const;
    SocialGamingRequest* getRequest(const std::string& requestId) const;
    const std::vector<SocialGamingRequest*>& getSelectedRequests() const { return mSelectedRequests; }
    // The module's quests; before initModules, or for an unknown module, one empty list.
    const std::vector<SocialGamingQuest*>& getQuests(const std::string& moduleId = std::string());

    // True when a request or quest record took over the data block.
    bool onNativeMessage(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments,
                         uint64_t dataLength, unsigned char* data) override;
    void onNativeMessage(int32_t code, const std::string& moduleId,
                         const std::vector<std::string>& arguments) override;

protected:
    mvinternal::SocialGamingConnector* createDefaultModule(const std::string& moduleId) override;

private:
    // The form of every request: the module's connector gets the call, once initialised.
    template <class Call> void toConnector(const std::string& moduleId, const Call& call);
    void setLocalPlayer(SocialGamingPlayer* player) { mLocalPlayer = player; }
    // The connector for the codes that need one: null before initModules or for an unknown module.
    mvinternal::SocialGamingConnector* answeringConnector(const std::string& moduleId) {
        return getInitializedModule(moduleId);
    }
    void createPlayer(const std::vector<std::string>& arguments);
    void attachImage(const std::string& moduleId, const std::vector<std::string>& arguments,
                     uint64_t dataLength, const unsigned char* data);
    void receiveScores(const std::string& moduleId, const std::vector<std::string>& arguments);
    void receiveAchievements(const std::string& moduleId, const std::vector<std::string>& arguments);
    bool createRequest(const std::vector<std::string>& arguments, uint64_t dataLength, unsigned char* data);
    std::vector<SocialGamingRequest*> requestsFrom(const std::vector<std::string>& arguments) const;
    void selectRequests(const std::string& moduleId, const std::vector<std::string>& arguments);
    bool storeQuest(const std::string& moduleId, const std::vector<std::string>& arguments,
                    uint64_t dataLength, unsigned char* data);
    template <class Call>
    void notifyAboutQuest(const std::string& moduleId, const std::string& questId, Call call);

    std::map<std::string, gannet::GNRetained<SocialGamingPlayer>> mPlayers;
    std::map<std::string, gannet::GNRetained<SocialGamingRequest>> mRequests;
    // The kept selection and its plain view for the game.
    std::vector<gannet::GNRetained<SocialGamingRequest>> mSelectedRequestsKept;
    std::vector<SocialGamingRequest*> mSelectedRequests;
    gannet::GNRetained<SocialGamingPlayer> mLocalPlayer;
};

} // namespace mvutil
