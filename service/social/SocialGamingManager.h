#pragma once

// Holds only what its callers need so far: the social gaming service's manager with its modules and
// delegates, the signed-in local player and the quest requests; the service's requests and the codes of
// its answers come with the service itself. Main thread only.

#include "gannet/base/GNRetained.h"
#include "service/framework/AbstractManager.h"
#include "service/social/SocialGamingConnector.h"
#include "service/social/SocialGamingDelegate.h"
#include "service/social/SocialGamingPlayer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mvutil {

class SocialGamingManager : public mvinternal::AbstractManager<SocialGamingManager, mvinternal::SocialGamingConnector,
                                                               SocialGamingDelegate> {
public:
    SocialGamingManager();

    // The signed-in player, or null while nobody is signed in; the module id is not used.
    SocialGamingPlayer* getLocalPlayer(const std::string& moduleId = std::string()) const;
    // What a sign-in (a player) or a sign-out (null) answer of the platform records; retained.
    void setLocalPlayer(SocialGamingPlayer* player) { mLocalPlayer = player; }
    // Asks the module to sign the player in; the answer comes back as a native message. Without a platform
    // side the request is only counted.
    void login(const std::string& moduleId = std::string());
    int getLoginRequestCount() const { return mLoginRequests; }
    // The platform's screens; without a platform side the requests are only kept, in order, as the
    // operation's name and its arguments.
    void showAchievements(const std::string& moduleId = std::string());
    void showLeaderboard(const std::string& leaderboardId, int timeScope, int playerScope,
                         const std::string& moduleId = std::string());
    const std::vector<std::string>& getScreenRequests() const { return mScreenRequests; }
    // The player's achievements; without a platform side the request is only counted.
    void requestAchievements(const std::string& moduleId = std::string());
    int getAchievementRequestCount() const { return mAchievementRequests; }

    // The quests. Nothing happens before initModules; without a platform side the requests are only kept,
    // in order, as the operation's name and its arguments ("loadQuests", "acceptQuest <id>", "claimQuest
    // <id>"), and the quest events sent as "<identifier> <amount>". The answers come through the
    // delegates' quest callbacks.
    void loadQuests(const std::string& moduleId = std::string());
    void acceptQuest(const std::string& questId, const std::string& moduleId = std::string());
    void claimQuest(const std::string& questId, const std::string& moduleId = std::string());
    void sendQuestEvent(const std::string& eventId, int amount, const std::string& moduleId = std::string());
    const std::vector<std::string>& getQuestRequests() const { return mQuestRequests; }
    const std::vector<std::string>& getSentQuestEvents() const { return mSentQuestEvents; }
    void clearQuestRequests() {
        mQuestRequests.clear();
        mSentQuestEvents.clear();
    }

    using AbstractManager::onNativeMessage;
    // No answer of this service is passed on yet.
    void onNativeMessage(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments) override;

protected:
    mvinternal::SocialGamingConnector* createDefaultModule(const std::string& moduleId) override;

private:
    gannet::GNRetained<SocialGamingPlayer> mLocalPlayer;
    int mLoginRequests = 0;
    int mAchievementRequests = 0;
    std::vector<std::string> mScreenRequests;
    std::vector<std::string> mQuestRequests;
    std::vector<std::string> mSentQuestEvents;
};

} // namespace mvutil
