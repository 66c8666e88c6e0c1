#pragma once

// The game's adapter of the social gaming service's answers: every callback does nothing, so that a
// listener overrides only those it needs. Main thread only.

#include "service/social/SocialGamingDelegate.h"

namespace kestrelmoor {

class MySocialgamingDelegate : public mvutil::SocialGamingDelegate {
public:
    void onLogin(const std::string& /*moduleId*/, mvutil::SocialGamingPlayer* /*player*/) override {}
    void onLoginFailed(const std::string& /*moduleId*/) override {}
    void onLogout(const std::string& /*moduleId*/) override {}
    void onScoreSubmitted(const std::string& /*moduleId*/, const std::string& /*leaderboardId*/,
                          int64_t /*score*/) override {}
    void onFailedToSubmitScore(const std::string& /*moduleId*/, const std::string& /*leaderboardId*/,
                               int64_t /*score*/) override {}
    void onScoresReceived(const std::string& /*moduleId*/, const std::string& /*leaderboardId*/,
                          const std::vector<mvutil::SocialGamingScoreEntry*>& /*scores*/) override {}
    void onFailedToReceiveScores(const std::string& /*moduleId*/,
                                 const std::string& /*leaderboardId*/) override {}
    void onAchievementsReceived(
        const std::string& /*moduleId*/,
        const std::vector<mvutil::SocialGamingAchievementEntry*>& /*achievements*/) override {}
    void onFailedToReceiveAchievements(const std::string& /*moduleId*/) override {}
    void onAchievementUnlocked(const std::string& /*moduleId*/,
                               const std::string& /*achievementId*/) override {}
    void onAchievementSubmitted(const std::string& /*moduleId*/,
                                const std::string& /*achievementId*/) override {}
    void onFailedToSubmitAchievement(const std::string& /*moduleId*/,
                                     const std::string& /*achievementId*/) override {}
    void onSocialGamingUIClosed(const std::string& /*moduleId*/) override {}
    void onRequestSent(const std::string& /*moduleId*/) override {}
    void onFailedToSendRequest(const std::string& /*moduleId*/, bool /*flag*/) override {}
    void onRequestAccepted(const std::string& /*moduleId*/,
                           mvutil::SocialGamingRequest* /*request*/) override {}
    void onFailedToAcceptRequest(const std::string& /*moduleId*/,
                                 mvutil::SocialGamingRequest* /*request*/) override {}
    void onRequestDismissed(const std::string& /*moduleId*/,
                            mvutil::SocialGamingRequest* /*request*/) override {}
    void onFailedToDismissRequest(const std::string& /*moduleId*/,
                                  mvutil::SocialGamingRequest* /*request*/) override {}
    void onReceivedRequests(const std::string& /*moduleId*/, bool /*flag*/,
                            const std::vector<mvutil::SocialGamingRequest*>& /*requests*/) override {}
    void onFailedToReceiveRequests(const std::string& /*moduleId*/, bool /*flag*/) override {}
    void onRequestReceived(const std::string& /*moduleId*/,
                           mvutil::SocialGamingRequest* /*request*/) override {}
    void onRequestRemoved(const std::string& /*moduleId*/,
                          mvutil::SocialGamingRequest* /*request*/) override {}
    void onRequestsSelected(const std::string& /*moduleId*/,
                            const std::vector<mvutil::SocialGamingRequest*>& /*requests*/) override {}
    void onQuestsLoaded(const std::string& /*moduleId*/,
                        const std::vector<mvutil::SocialGamingQuest*>& /*quests*/) override {}
    void onFailedToLoadQuests(const std::string& /*moduleId*/) override {}
    void onQuestAccepted(const std::string& /*moduleId*/, mvutil::SocialGamingQuest* /*quest*/) override {}
    void onFailedToAcceptQuest(const std::string& /*moduleId*/, const std::string& /*questId*/) override {}
    void onQuestCompleted(const std::string& /*moduleId*/, mvutil::SocialGamingQuest* /*quest*/) override {}
    void onQuestClaimed(const std::string& /*moduleId*/, mvutil::SocialGamingQuest* /*quest*/) override {}
    void onFailedToClaimQuest(const std::string& /*moduleId*/, const std::string& /*questId*/) override {}
};

} // namespace kestrelmoor
