/*
 * Declares the connector whose requests leave for the platform side. It fills in the requests that
 * SocialGamingConnector leaves abstract, while init, the quest table and the module identifier
 * come from its bases. Requests return nothing, so callers cannot read success or failure from the
 * call itself.
 */
#pragma once

#include "service/social/SocialGamingConnector.h"
#include "service/social/SocialGamingManager.h"

#include <string>

namespace mvinternal {

// The bridge to a social gaming backend object of this platform, made by class name through the platform
// class "SocialGamingManager"; every request goes to that class's operation of the same name.
class SocialGamingConnectorNative : public SocialGamingConnector {
public:
    // platformClassName names the backend object's class; the platform class it is made through is
    // fixed in the constructor and is not a parameter.
    SocialGamingConnectorNative(const std::string& moduleId, const std::string& backendType,
                                const std::string& platformClassName);

    // The requests are pure virtual in the base, so one added there needs an override here and in
    // the dummy, or neither class can be created.
    void login() override;
    void logout() override;
    void requestImage(const std::string& identifier, int32_t imageType, const std::string& location) override;
    void sendScore(const std::string& leaderboardId, int64_t score) override;
    void requestScores(const std::string& leaderboardId, int32_t playerScope, int32_t timeScope,
                       bool flag) override;
    void showLeaderboard(const std::string& leaderboardId, int32_t playerScope, int32_t timeScope) override;
    void unlockAchievement(const std::string& achievementId, bool forceSend) override;
    void setAchievementProgress(const std::string& achievementId, int32_t progress, bool forceSend) override;
    void showAchievements() override;
    void requestAchievements() override;
    void showRequests() override;
    // Both blocks are copied during the call, so the caller may free them afterwards. A null
    // pointer or a length below 1 is sent as no data.
    void sendRequest(int32_t requestType, const unsigned char* payload, int32_t payloadLength,
                     const unsigned char* image, int64_t imageLength, const std::string& message) override;
    void getRequests(bool flag) override;
    void acceptRequest(const std::string& requestId) override;
    void dismissRequest(const std::string& requestId) override;
    // Both overloads are declared here because overriding only one would hide the other from
    // callers that use this type directly.
    void showQuests(const std::string& questId) override;
    void showQuests() override;
    void loadQuests() override;
    void acceptQuest(const std::string& questId) override;
    void claimQuest(const std::string& questId, const std::string& milestoneId) override;
    void sendQuestEvent(const std::string& eventId, int32_t amount) override;
};

} // namespace mvinternal
