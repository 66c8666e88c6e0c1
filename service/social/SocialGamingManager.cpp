#include "service/social/SocialGamingManager.h"

#include "service/framework/GeneratedConfiguration.h"
#include "service/social/SocialGamingBackendDummy.h"

namespace mvutil {

SocialGamingManager::SocialGamingManager() : AbstractManager("SocialGamingManager") {
    mvinternal::GeneratedConfiguration::apply(*this);
}

SocialGamingPlayer* SocialGamingManager::getLocalPlayer(const std::string& moduleId) const {
    (void)moduleId;
    return mLocalPlayer;
}

void SocialGamingManager::login(const std::string& moduleId) {
    (void)moduleId;
    ++mLoginRequests;
}

void SocialGamingManager::requestAchievements(const std::string& moduleId) {
    (void)moduleId;
    ++mAchievementRequests;
}

void SocialGamingManager::showAchievements(const std::string& moduleId) {
    mScreenRequests.push_back("showAchievements " + moduleId);
}

void SocialGamingManager::showLeaderboard(const std::string& leaderboardId, int timeScope, int playerScope,
                                          const std::string& moduleId) {
    mScreenRequests.push_back("showLeaderboard " + leaderboardId + " " + std::to_string(timeScope) + " " +
                              std::to_string(playerScope) + " " + moduleId);
}

void SocialGamingManager::loadQuests(const std::string& moduleId) {
    (void)moduleId;
    if (isInitialized()) {
        mQuestRequests.push_back("loadQuests");
    }
}

void SocialGamingManager::acceptQuest(const std::string& questId, const std::string& moduleId) {
    (void)moduleId;
    if (isInitialized()) {
        mQuestRequests.push_back("acceptQuest " + questId);
    }
}

void SocialGamingManager::claimQuest(const std::string& questId, const std::string& moduleId) {
    (void)moduleId;
    if (isInitialized()) {
        mQuestRequests.push_back("claimQuest " + questId);
    }
}

void SocialGamingManager::sendQuestEvent(const std::string& eventId, int amount, const std::string& moduleId) {
    (void)moduleId;
    if (isInitialized()) {
        mSentQuestEvents.push_back(eventId + " " + std::to_string(amount));
    }
}

void SocialGamingManager::onNativeMessage(int32_t code, const std::string& moduleId,
                                          const std::vector<std::string>& arguments) {
    (void)code;
    (void)moduleId;
    (void)arguments;
}

mvinternal::SocialGamingConnector* SocialGamingManager::createDefaultModule(const std::string& moduleId) {
    return new mvinternal::SocialGamingBackendDummy(moduleId);
}

} // namespace mvutil
