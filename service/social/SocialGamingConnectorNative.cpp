/*
 * Forwards each social gaming request to the operation of SocialGamingManagerPlatform with the
 * same name, putting the module identifier first. Some arguments are adapted on the way: the image
 * type and the scopes are widened to 64 bits, byte blocks are copied into shared data objects, and
 * showQuests without an argument sends an empty identifier. The methods keep no state of their own
 * and return nothing, and they leave the quests held by the base class untouched.
 */
#include "service/social/SocialGamingConnectorNative.h"

#include "service/platform/SocialGamingManagerPlatform.h"
#include "service/social/SocialGamingManager.h"

namespace mvinternal {

namespace {

// A block becomes a data object only when it has bytes.
PlatformData toPlatformData(const unsigned char* bytes, int64_t length) {
    // Null bytes and zero or negative lengths all end as a null object, so the pointer arithmetic
    // below only runs on a positive length.
    if (!bytes || length < 1) {
        return nullptr;
    }
    // The vector copies the range, so the object can outlive bytes that are lent only for the
    // call.
    return std::make_shared<const std::vector<unsigned char>>(bytes, bytes + length);
}

// The scopes travel widened; a negative int wraps as the platform's unsigned type would take it.
uint64_t widened(int32_t value) {
    // Going through int64_t spells out the sign extension: 2 stays 2, and -1 becomes
    // 0xFFFFFFFFFFFFFFFF. A step through uint32_t would give 0xFFFFFFFF instead.
    return static_cast<uint64_t>(static_cast<int64_t>(value));
}

} // namespace

// Uses the base constructor with four arguments, which also takes the backend's class name and the
// platform class; the dummy and local connectors pass only module and type.
SocialGamingConnectorNative::SocialGamingConnectorNative(const std::string& moduleId,
                                                         const std::string& backendType,
                                                         const std::string& platformClassName)
    : SocialGamingConnector(moduleId, backendType, platformClassName,
                            ConnectorBridge::toPlatformClass("SocialGamingManager")) {}

void SocialGamingConnectorNative::login() {
    // The call gives no result back, so returning from here says nothing about whether the player
    // is logged in.
    SocialGamingManagerPlatform::login(getModuleId());
}

void SocialGamingConnectorNative::logout() {
    SocialGamingManagerPlatform::logout(getModuleId());
}

void SocialGamingConnectorNative::requestImage(const std::string& identifier, int32_t imageType,
                                               const std::string& location) {
    // The image type is widened without a check against the known types, so an unknown number
    // reaches the platform as it is.
    SocialGamingManagerPlatform::requestImage(getModuleId(), identifier, widened(imageType), location);
}

void SocialGamingConnectorNative::sendScore(const std::string& leaderboardId, int64_t score) {
    // The score is already 64 bits wide and goes on without conversion.
    SocialGamingManagerPlatform::sendScore(getModuleId(), leaderboardId, score);
}

void SocialGamingConnectorNative::requestScores(const std::string& leaderboardId, int32_t playerScope,
                                                int32_t timeScope, bool flag) {
    // Player scope comes before time scope. Both are plain integers, so swapping them would
    // compile unnoticed.
    SocialGamingManagerPlatform::requestScores(getModuleId(), leaderboardId, widened(playerScope),
                                               widened(timeScope), flag);
}

void SocialGamingConnectorNative::showLeaderboard(const std::string& leaderboardId, int32_t playerScope,
                                                  int32_t timeScope) {
    SocialGamingManagerPlatform::showLeaderboard(getModuleId(), leaderboardId, widened(playerScope),
                                                 widened(timeScope));
}

void SocialGamingConnectorNative::unlockAchievement(const std::string& achievementId, bool forceSend) {
    SocialGamingManagerPlatform::unlockAchievement(getModuleId(), achievementId, forceSend);
}

void SocialGamingConnectorNative::setAchievementProgress(const std::string& achievementId, int32_t progress,
                                                         bool forceSend) {
    // Unlike the scopes, the progress is not widened, and it is not compared with the
    // achievement's total here.
    SocialGamingManagerPlatform::setAchievementProgress(getModuleId(), achievementId, progress, forceSend);
}

void SocialGamingConnectorNative::showAchievements() {
    SocialGamingManagerPlatform::showAchievements(getModuleId());
}

void SocialGamingConnectorNative::requestAchievements() {
    SocialGamingManagerPlatform::requestAchievements(getModuleId());
}

void SocialGamingConnectorNative::showRequests() {
    SocialGamingManagerPlatform::showRequests(getModuleId());
}

void SocialGamingConnectorNative::sendRequest(int32_t requestType, const unsigned char* payload,
                                              int32_t payloadLength, const unsigned char* image,
                                              int64_t imageLength, const std::string& message) {
    // Each block is converted on its own, so a request can carry a payload, an image, both or
    // neither. The 32-bit payload length fits the helper's int64_t without loss, and both copies
    // are complete before the platform operation starts.
    SocialGamingManagerPlatform::sendRequest(getModuleId(), requestType,
                                             toPlatformData(payload, payloadLength),
                                             toPlatformData(image, imageLength), message);
}

void SocialGamingConnectorNative::getRequests(bool flag) {
    SocialGamingManagerPlatform::getRequests(getModuleId(), flag);
}

void SocialGamingConnectorNative::acceptRequest(const std::string& requestId) {
    SocialGamingManagerPlatform::acceptRequest(getModuleId(), requestId);
}

void SocialGamingConnectorNative::dismissRequest(const std::string& requestId) {
    SocialGamingManagerPlatform::dismissRequest(getModuleId(), requestId);
}

void SocialGamingConnectorNative::showQuests(const std::string& questId) {
    SocialGamingManagerPlatform::showQuests(getModuleId(), questId);
}

void SocialGamingConnectorNative::showQuests() {
    // Both overloads end in the same platform operation, so this call and showQuests with an empty
    // identifier look alike to the platform.
    SocialGamingManagerPlatform::showQuests(getModuleId(), std::string());
}

void SocialGamingConnectorNative::loadQuests() {
    SocialGamingManagerPlatform::loadQuests(getModuleId());
}

void SocialGamingConnectorNative::acceptQuest(const std::string& questId) {
    // The kept quest does not change here; its state changes when a later report reaches
    // storeQuest.
    SocialGamingManagerPlatform::acceptQuest(getModuleId(), questId);
}

void SocialGamingConnectorNative::claimQuest(const std::string& questId, const std::string& milestoneId) {
    // The milestone comes from the caller and is not compared with the one stored in the kept
    // quest.
    SocialGamingManagerPlatform::claimQuest(getModuleId(), questId, milestoneId);
}

void SocialGamingConnectorNative::sendQuestEvent(const std::string& eventId, int32_t amount) {
    // The amount is passed on unfiltered, zero and negative values included.
    SocialGamingManagerPlatform::sendQuestEvent(getModuleId(), eventId, amount);
}

} // namespace mvinternal
