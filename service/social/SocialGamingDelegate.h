#pragma once

#include <string>
#include <vector>

namespace mvutil {

class SocialGamingPlayer;
class SocialGamingQuest;

// Holds only what its callers need so far: the social gaming service's answers, of which the closing of
// the platform's game-centre screen, a failed sign-in, a sign-out and the quest answers reach the game.
// Called on the main thread.
class SocialGamingDelegate {
public:
    virtual ~SocialGamingDelegate() = default;

    // The platform's social gaming screen closed.
    virtual void onSocialGamingUIClosed(const std::string& moduleId) = 0;
    // A sign-in: the local player, or null; nothing unless overridden.
    virtual void onLogin(const std::string& moduleId, SocialGamingPlayer* localPlayer) {
        (void)moduleId;
        (void)localPlayer;
    }
    // A sign-in that did not succeed, and a sign-out; nothing unless overridden.
    virtual void onLoginFailed(const std::string& moduleId) { (void)moduleId; }
    virtual void onLogout(const std::string& moduleId) { (void)moduleId; }
    // The failed answer to requestAchievements; nothing unless overridden.
    virtual void onFailedToReceiveAchievements(const std::string& moduleId) { (void)moduleId; }
    // The quest answers; the quests stay the service's, a listener retains those it keeps.
    virtual void onQuestsLoaded(const std::string& moduleId, const std::vector<SocialGamingQuest*>& quests) {
        (void)moduleId;
        (void)quests;
    }
    virtual void onFailedToLoadQuests(const std::string& moduleId) { (void)moduleId; }
    virtual void onQuestCompleted(const std::string& moduleId, SocialGamingQuest* quest) {
        (void)moduleId;
        (void)quest;
    }
    virtual void onQuestClaimed(const std::string& moduleId, SocialGamingQuest* quest) {
        (void)moduleId;
        (void)quest;
    }
};

} // namespace mvutil
