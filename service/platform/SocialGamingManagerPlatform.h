/*
 * Forms a two-way bridge, with no data of its own, keyed by module identifier: one group of
 * operations carries a request to that module's backend, and the fire group carries outcomes back
 * to the manager. Every operation returns nothing, so an outcome arrives as a separate fire
 * operation for the same module. No request hands out a ticket for its answer; answers are matched
 * by the identifiers they repeat, such as the leaderboard or the quest. A record with several
 * parts, such as a request and its recipients, goes out as several messages in a fixed order.
 */
#pragma once

// The social gaming service's platform class "SocialGamingManager", beyond the four operations every
// platform class has (PlatformServiceClass): the requests to a module's backend, handed to the platform's
// main queue, and the backends' answers to the manager as native messages (the fire operations, codes 0 to
// 35 in declaration order). Main thread; the fire operations from any thread.

#include "service/platform/SocialGamingBackend.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mvinternal {

// Names are enough here, because the fire operations take these types only through shared_ptr;
// code that builds or reads the records needs their own headers.
class SocialGamingAchievement;
class SocialGamingRequest;
class SocialGamingScore;

class SocialGamingManagerPlatform {
public:
    static void login(const std::string& moduleId);
    static void logout(const std::string& moduleId);
    // The image type goes out as uint64_t but returns through fireOnImageLoaded as int32_t, so
    // only values up to 2147483647 come back unchanged.
    static void requestImage(const std::string& moduleId, const std::string& identifier, uint64_t imageType,
                             const std::string& location);
    // Both answers repeat the leaderboard and the score, so two different scores sent to one
    // leaderboard can be told apart.
    static void sendScore(const std::string& moduleId, const std::string& leaderboardId, int64_t score);
    // Neither answer repeats the scopes or the flag, so overlapping requests for one leaderboard
    // with different scopes look alike when answered.
    static void requestScores(const std::string& moduleId, const std::string& leaderboardId,
                              uint64_t playerScope, uint64_t timeScope, bool flag);
    static void showLeaderboard(const std::string& moduleId, const std::string& leaderboardId,
                                uint64_t playerScope, uint64_t timeScope);
    static void requestAchievements(const std::string& moduleId);
    static void unlockAchievement(const std::string& moduleId, const std::string& achievementId,
                                  bool forceSend);
    static void setAchievementProgress(const std::string& moduleId, const std::string& achievementId,
                                       int32_t progress, bool forceSend);
    static void showAchievements(const std::string& moduleId);
    static void acceptRequest(const std::string& moduleId, const std::string& requestId);
    static void dismissRequest(const std::string& moduleId, const std::string& requestId);
    // Takes no request identifier, and neither fireOnRequestSent nor fireOnFailedToSendRequest has
    // one, so overlapping sends from one module can't be matched to their answers. Payload and
    // image share a type: swapping them still compiles.
    static void sendRequest(const std::string& moduleId, int32_t requestType, const PlatformData& payload,
                            const PlatformData& image, const std::string& message);
    static void getRequests(const std::string& moduleId, bool flag);
    static void showRequests(const std::string& moduleId);
    static void showQuests(const std::string& moduleId, const std::string& questId);
    static void loadQuests(const std::string& moduleId);
    static void acceptQuest(const std::string& moduleId, const std::string& questId);
    // Success comes back with the quest alone, while fireOnFailedToClaimQuest also names the
    // milestone.
    static void claimQuest(const std::string& moduleId, const std::string& questId,
                           const std::string& milestoneId);
    // None of the fire operations carries an event identifier, so a sent event has no answer of
    // its own.
    static void sendQuestEvent(const std::string& moduleId, const std::string& eventId, int32_t amount);

    // Counting starts here: this is code 0, fireOnCreateNativeRequest is 15 and
    // fireOnQuestCompleted is 35. Inserting an operation between two others would shift the codes
    // of all that follow in this order.
    static void fireOnLogin(const std::string& moduleId, const std::string& playerId);
    static void fireOnLoginFailed(const std::string& moduleId);
    static void fireOnLogout(const std::string& moduleId);
    static void fireOnCreatePlayer(const std::string& moduleId, const std::string& playerId,
                                   const std::string& playerName, const std::string& pictureLocation);
    // The pixels are RGBA, 4 bytes each, rows from the top.
    static void fireOnImageLoaded(const std::string& moduleId, const std::string& identifier,
                                  int32_t imageType, int64_t width, int64_t height,
                                  const PlatformData& pixels);
    static void fireOnSocialGamingUIClosed(const std::string& moduleId);
    static void fireOnScoreSubmitted(const std::string& moduleId, const std::string& leaderboardId,
                                     int64_t score);
    static void fireOnFailedToSubmitScore(const std::string& moduleId, const std::string& leaderboardId,
                                          int64_t score);
    // A SocialGamingScore holds a player and a number but no leaderboard, so the leaderboard
    // travels beside the list.
    static void fireOnScoresReceived(const std::string& moduleId, const std::string& leaderboardId,
                                     const std::vector<std::shared_ptr<SocialGamingScore>>& scores);
    static void fireOnFailedToReceiveScores(const std::string& moduleId, const std::string& leaderboardId);
    static void
    fireOnAchievementsReceived(const std::string& moduleId,
                               const std::vector<std::shared_ptr<SocialGamingAchievement>>& achievements);
    static void fireOnFailedToReceiveAchievements(const std::string& moduleId);
    static void fireOnAchievementUnlocked(const std::string& moduleId, const std::string& achievementId);
    static void fireOnAchievementSubmitted(const std::string& moduleId, const std::string& achievementId);
    static void fireOnFailedToSubmitAchievement(const std::string& moduleId,
                                                const std::string& achievementId);
    // Opens the description of one request; SocialGamingRequest::createNativeRequest calls it
    // before adding recipients, which refer to it by requestId.
    static void fireOnCreateNativeRequest(const std::string& moduleId, const std::string& requestId,
                                          const std::string& senderId, int32_t requestType,
                                          const PlatformData& payload);
    // Called once per recipient, so a request with three recipients takes one message of code 15
    // and three of code 16.
    static void fireOnAddNativeRequestRecipient(const std::string& moduleId, const std::string& requestId,
                                                const std::string& recipientId, int32_t status,
                                                bool consumed);
    static void fireOnRequestSent(const std::string& moduleId);
    static void fireOnFailedToSendRequest(const std::string& moduleId, bool flag);
    static void fireOnRequestAccepted(const std::string& moduleId, const std::string& requestId);
    static void fireOnFailedToAcceptRequest(const std::string& moduleId, const std::string& requestId);
    static void fireOnRequestDismissed(const std::string& moduleId, const std::string& requestId);
    static void fireOnFailedToDismissRequest(const std::string& moduleId, const std::string& requestId);
    // Each record is described first (codes 15 and 16); the flag is the one of the getRequests answered,
    // sent ahead of the identifiers, as the manager reads it.
    static void fireOnReceivedRequests(const std::string& moduleId, bool flag,
                                       const std::vector<std::shared_ptr<SocialGamingRequest>>& requests);
    static void fireOnFailedToReceiveRequests(const std::string& moduleId, bool flag);
    static void fireOnRequestReceived(const std::string& moduleId,
                                      const std::shared_ptr<SocialGamingRequest>& request);
    static void fireOnRequestRemoved(const std::string& moduleId, const std::string& requestId);
    // Here the flag follows the list, unlike in fireOnReceivedRequests, where it precedes it.
    static void fireOnRequestsSelected(const std::string& moduleId,
                                       const std::vector<std::shared_ptr<SocialGamingRequest>>& requests,
                                       bool flag);
    static void fireOnQuestAccepted(const std::string& moduleId, const std::string& questId);
    static void fireOnFailedToAcceptQuest(const std::string& moduleId, const std::string& questId);
    static void fireOnQuestClaimed(const std::string& moduleId, const std::string& questId);
    static void fireOnFailedToClaimQuest(const std::string& moduleId, const std::string& questId,
                                         const std::string& milestoneId);
    // Describes one quest per call. The four int64_t values are told apart by position alone, so
    // swapping two still compiles and passes wrong data on.
    static void fireOnQuestReceived(const std::string& moduleId, const std::string& questId,
                                    const std::string& name, const std::string& description,
                                    const std::string& milestoneId, int64_t value1, int64_t value2,
                                    const std::string& iconLocation, const std::string& bannerLocation,
                                    int64_t value3, int64_t value4, int32_t state,
                                    const PlatformData& rewardData);
    // Carries no quests itself; their details go through fireOnQuestReceived, one call each.
    static void fireOnQuestsLoaded(const std::string& moduleId);
    static void fireOnFailedToLoadQuests(const std::string& moduleId);
    static void fireOnQuestCompleted(const std::string& moduleId, const std::string& questId,
                                     const std::string& milestoneId);
};

} // namespace mvinternal
