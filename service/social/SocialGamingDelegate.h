#pragma once

// The social gaming service's answers, each with the module identifier that answered first. Lists and
// records are lent for the call; a listener retains the records it keeps. Called on the main thread.

#include "service/social/SocialGamingAchievementEntry.h"
#include "service/social/SocialGamingScoreEntry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mvutil {

class SocialGamingPlayer;
class SocialGamingQuest;
class SocialGamingRequest;

class SocialGamingDelegate {
public:
    virtual ~SocialGamingDelegate() = default;

    // The player is null when the service never described the signed-in identifier.
    virtual void onLogin(const std::string& moduleId, SocialGamingPlayer* player) = 0;
    virtual void onLoginFailed(const std::string& moduleId) = 0;
    virtual void onLogout(const std::string& moduleId) = 0;
    virtual void onScoreSubmitted(const std::string& moduleId, const std::string& leaderboardId,
                                  int64_t score) = 0;
    virtual void onFailedToSubmitScore(const std::string& moduleId, const std::string& leaderboardId,
                                       int64_t score) = 0;
    virtual void onScoresReceived(const std::string& moduleId, const std::string& leaderboardId,
                                  const std::vector<SocialGamingScoreEntry*>& scores) = 0;
    virtual void onFailedToReceiveScores(const std::string& moduleId, const std::string& leaderboardId) = 0;
    virtual void onAchievementsReceived(const std::string& moduleId,
                                        const std::vector<SocialGamingAchievementEntry*>& achievements) = 0;
    virtual void onFailedToReceiveAchievements(const std::string& moduleId) = 0;
    virtual void onAchievementUnlocked(const std::string& moduleId, const std::string& achievementId) = 0;
    virtual void onAchievementSubmitted(const std::string& moduleId, const std::string& achievementId) = 0;
    virtual void onFailedToSubmitAchievement(const std::string& moduleId,
                                             const std::string& achievementId) = 0;
    // The platform's social gaming screen closed.
    virtual void onSocialGamingUIClosed(const std::string& moduleId) = 0;
    virtual void onRequestSent(const std::string& moduleId) = 0;
    virtual void onFailedToSendRequest(const std::string& moduleId, bool flag) = 0;
    // The requests are null for identifiers the service never described.
    virtual void onRequestAccepted(const std::string& moduleId, SocialGamingRequest* request) = 0;
    virtual void onFailedToAcceptRequest(const std::string& moduleId, SocialGamingRequest* request) = 0;
    virtual void onRequestDismissed(const std::string& moduleId, SocialGamingRequest* request) = 0;
    virtual void onFailedToDismissRequest(const std::string& moduleId, SocialGamingRequest* request) = 0;
    virtual void onReceivedRequests(const std::string& moduleId, bool flag,
                                    const std::vector<SocialGamingRequest*>& requests) = 0;
    virtual void onFailedToReceiveRequests(const std::string& moduleId, bool flag) = 0;
    virtual void onRequestReceived(const std::string& moduleId, SocialGamingRequest* request) = 0;
    virtual void onRequestRemoved(const std::string& moduleId, SocialGamingRequest* request) = 0;
    virtual void onRequestsSelected(const std::string& moduleId,
                                    const std::vector<SocialGamingRequest*>& requests) = 0;
    virtual void onQuestsLoaded(const std::string& moduleId,
                                const std::vector<SocialGamingQuest*>& quests) = 0;
    virtual void onFailedToLoadQuests(const std::string& moduleId) = 0;
    // The quests are never null.
    virtual void onQuestAccepted(const std::string& moduleId, SocialGamingQuest* quest) = 0;
    virtual void onFailedToAcceptQuest(const std::string& moduleId, const std::string& questId) = 0;
    virtual void onQuestCompleted(const std::string& moduleId, SocialGamingQuest* quest) = 0;
    virtual void onQuestClaimed(const std::string& moduleId, SocialGamingQuest* quest) = 0;
    virtual void onFailedToClaimQuest(const std::string& moduleId, const std::string& questId) = 0;
};

} // namespace mvutil
