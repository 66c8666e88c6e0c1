/*
 * Connects the game's social gaming module to its platform backend in both directions. Requests
 * are wrapped in a lambda and handed, by module identifier, to PlatformServiceClass, which runs
 * them against a SocialGamingBackend. Answers come back through the fire operations, which turn
 * their values into a numeric event code, a list of strings and, for three events, a block of
 * binary data. Nothing is returned to the requester directly. The codes and the order of the
 * strings form a contract with the receiver, so both must change together on the two sides.
 */
#include "service/platform/SocialGamingManagerPlatform.h"

#include "service/platform/PlatformServiceClass.h"
#include "service/platform/SocialGamingAchievement.h"
#include "service/platform/SocialGamingRequest.h"
#include "service/platform/SocialGamingScore.h"

#include <functional>

namespace mvinternal {

namespace {

// Requests and events both look up the service class by this one name, so they meet at the same
// entry.
PlatformServiceClass& platformClass() {
    return PlatformServiceClass::named("SocialGamingManager");
}

// Every request passes through here. The lambdas capture their arguments by value, because the
// caller's references need not be valid any more if the request runs later.
void toBackend(const std::string& moduleId, std::function<void(SocialGamingBackend&)> request) {
    platformClass().dispatchTo<SocialGamingBackend>(moduleId, std::move(request));
}

// For events without binary data. With no arguments given, the event still goes out with its code
// and module identifier.
void fire(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments = {}) {
    platformClass().fire(code, moduleId, arguments);
}

// Flags travel as text like all other arguments; the receiver must compare with "1" and "0", not
// with words.
const char* flagText(bool flag) {
    return flag ? "1" : "0";
}

// The flag first, then each record, told to describe itself before its identifier is listed.
std::vector<std::string> describeRequests(const char* flag,
                                          const std::vector<std::shared_ptr<SocialGamingRequest>>& requests) {
    std::vector<std::string> arguments;
    // Room for the flag and every record. Null records are skipped, so this is an upper bound: a
    // true flag with records r1, null and r2 reserves four places and yields "1", "r1", "r2".
    arguments.reserve(requests.size() + 1);
    arguments.emplace_back(flag);
    for (const auto& request : requests) {
        if (!request) {
            continue;
        }
        // Must come before the event that lists the identifier, so the record has been described
        // by the time the receiver reads the list.
        request->createNativeRequest();
        arguments.push_back(request->requestIdentifier());
    }
    return arguments;
}

} // namespace

// The outcome arrives later as fireOnLogin or fireOnLoginFailed; this call itself tells the caller
// nothing.
void SocialGamingManagerPlatform::login(const std::string& moduleId) {
    toBackend(moduleId, [](SocialGamingBackend& backend) { backend.login(); });
}

void SocialGamingManagerPlatform::logout(const std::string& moduleId) {
    toBackend(moduleId, [](SocialGamingBackend& backend) { backend.logout(); });
}

void SocialGamingManagerPlatform::requestImage(const std::string& moduleId, const std::string& identifier,
                                               uint64_t imageType, const std::string& location) {
    // The identifier and image type come back in fireOnImageLoaded, which lets the receiver match
    // the answer to this request.
    toBackend(moduleId, [identifier, imageType, location](SocialGamingBackend& backend) {
        backend.requestImage(identifier, imageType, location);
    });
}

void SocialGamingManagerPlatform::sendScore(const std::string& moduleId, const std::string& leaderboardId,
                                            int64_t score) {
    toBackend(moduleId, [leaderboardId, score](SocialGamingBackend& backend) {
        backend.sendScore(leaderboardId, score);
    });
}

void SocialGamingManagerPlatform::requestScores(const std::string& moduleId, const std::string& leaderboardId,
                                                uint64_t playerScope, uint64_t timeScope, bool flag) {
    // The scopes and the flag pass through unchecked; their meaning is left to the backend.
    toBackend(moduleId, [leaderboardId, playerScope, timeScope, flag](SocialGamingBackend& backend) {
        backend.requestScores(leaderboardId, playerScope, timeScope, flag);
    });
}

void SocialGamingManagerPlatform::showLeaderboard(const std::string& moduleId,
                                                  const std::string& leaderboardId, uint64_t playerScope,
                                                  uint64_t timeScope) {
    toBackend(moduleId, [leaderboardId, playerScope, timeScope](SocialGamingBackend& backend) {
        backend.showLeaderboard(leaderboardId, playerScope, timeScope);
    });
}

// Answered by one event for the whole list or by a failure event without arguments, so two
// overlapping requests for the same module cannot be told apart by their answers.
void SocialGamingManagerPlatform::requestAchievements(const std::string& moduleId) {
    toBackend(moduleId, [](SocialGamingBackend& backend) { backend.requestAchievements(); });
}

void SocialGamingManagerPlatform::unlockAchievement(const std::string& moduleId,
                                                    const std::string& achievementId, bool forceSend) {
    toBackend(moduleId, [achievementId, forceSend](SocialGamingBackend& backend) {
        backend.unlockAchievement(achievementId, forceSend);
    });
}

void SocialGamingManagerPlatform::setAchievementProgress(const std::string& moduleId,
                                                         const std::string& achievementId, int32_t progress,
                                                         bool forceSend) {
    // The progress is a number of steps, not a percentage, and is forwarded without a range check.
    toBackend(moduleId, [achievementId, progress, forceSend](SocialGamingBackend& backend) {
        backend.setAchievementProgress(achievementId, progress, forceSend);
    });
}

void SocialGamingManagerPlatform::showAchievements(const std::string& moduleId) {
    toBackend(moduleId, [](SocialGamingBackend& backend) { backend.showAchievements(); });
}

void SocialGamingManagerPlatform::acceptRequest(const std::string& moduleId, const std::string& requestId) {
    toBackend(moduleId, [requestId](SocialGamingBackend& backend) { backend.acceptRequest(requestId); });
}

void SocialGamingManagerPlatform::dismissRequest(const std::string& moduleId, const std::string& requestId) {
    toBackend(moduleId, [requestId](SocialGamingBackend& backend) { backend.dismissRequest(requestId); });
}

void SocialGamingManagerPlatform::sendRequest(const std::string& moduleId, int32_t requestType,
                                              const PlatformData& payload, const PlatformData& image,
                                              const std::string& message) {
    // Payload and image are captured by value along with the message, so the lambda holds its own
    // PlatformData objects rather than references to the caller's.
    toBackend(moduleId, [requestType, payload, image, message](SocialGamingBackend& backend) {
        backend.sendRequest(requestType, payload, image, message);
    });
}

void SocialGamingManagerPlatform::getRequests(const std::string& moduleId, bool flag) {
    // The flag is echoed as the first argument of both the received and the failed event, so the
    // receiver can tell which kind of fetch was answered.
    toBackend(moduleId, [flag](SocialGamingBackend& backend) { backend.getRequests(flag); });
}

void SocialGamingManagerPlatform::showRequests(const std::string& moduleId) {
    toBackend(moduleId, [](SocialGamingBackend& backend) { backend.showRequests(); });
}

void SocialGamingManagerPlatform::showQuests(const std::string& moduleId, const std::string& questId) {
    // An empty quest identifier is forwarded as it is, since the backend takes it to mean every
    // quest.
    toBackend(moduleId, [questId](SocialGamingBackend& backend) { backend.showQuests(questId); });
}

void SocialGamingManagerPlatform::loadQuests(const std::string& moduleId) {
    toBackend(moduleId, [](SocialGamingBackend& backend) { backend.loadQuests(); });
}

void SocialGamingManagerPlatform::acceptQuest(const std::string& moduleId, const std::string& questId) {
    toBackend(moduleId, [questId](SocialGamingBackend& backend) { backend.acceptQuest(questId); });
}

void SocialGamingManagerPlatform::claimQuest(const std::string& moduleId, const std::string& questId,
                                             const std::string& milestoneId) {
    // Both identifiers are needed for the claim, but the success event returns just the quest
    // identifier while the failure event returns both.
    toBackend(moduleId, [questId, milestoneId](SocialGamingBackend& backend) {
        backend.claimQuest(questId, milestoneId);
    });
}

void SocialGamingManagerPlatform::sendQuestEvent(const std::string& moduleId, const std::string& eventId,
                                                 int32_t amount) {
    // No fire operation reports the result of a quest event, so the caller cannot wait for one.
    toBackend(moduleId,
              [eventId, amount](SocialGamingBackend& backend) { backend.sendQuestEvent(eventId, amount); });
}

void SocialGamingManagerPlatform::fireOnLogin(const std::string& moduleId, const std::string& playerId) {
    // Carries the identifier alone; name and picture location travel in fireOnCreatePlayer, which
    // the game service backend sends first.
    fire(0, moduleId, {playerId});
}

void SocialGamingManagerPlatform::fireOnLoginFailed(const std::string& moduleId) {
    fire(1, moduleId);
}

void SocialGamingManagerPlatform::fireOnLogout(const std::string& moduleId) {
    fire(2, moduleId);
}

void SocialGamingManagerPlatform::fireOnCreatePlayer(const std::string& moduleId, const std::string& playerId,
                                                     const std::string& playerName,
                                                     const std::string& pictureLocation) {
    // The code is higher than that of the login event although this one is sent earlier: codes
    // identify events and say nothing about their order.
    fire(3, moduleId, {playerId, playerName, pictureLocation});
}

void SocialGamingManagerPlatform::fireOnImageLoaded(const std::string& moduleId,
                                                    const std::string& identifier, int32_t imageType,
                                                    int64_t width, int64_t height,
                                                    const PlatformData& pixels) {
    // Success and failure share this event. The game service backend reports a failure with width
    // and height -1 and no pixels, so the strings become identifier, type, "-1", "-1"; a receiver
    // must check the size before using the data.
    platformClass().fire(
        4, moduleId, {identifier, std::to_string(imageType), std::to_string(width), std::to_string(height)},
        pixels);
}

void SocialGamingManagerPlatform::fireOnSocialGamingUIClosed(const std::string& moduleId) {
    // Also serves as the immediate answer when a backend has no UI to show, so it can arrive
    // without any UI having opened.
    fire(5, moduleId);
}

void SocialGamingManagerPlatform::fireOnScoreSubmitted(const std::string& moduleId,
                                                       const std::string& leaderboardId, int64_t score) {
    // The score is written as decimal text, which keeps the full signed 64-bit range. The failure
    // event uses the same two arguments, so the receiver can identify the score that was not
    // accepted.
    fire(6, moduleId, {leaderboardId, std::to_string(score)});
}

void SocialGamingManagerPlatform::fireOnFailedToSubmitScore(const std::string& moduleId,
                                                            const std::string& leaderboardId, int64_t score) {
    fire(7, moduleId, {leaderboardId, std::to_string(score)});
}

void SocialGamingManagerPlatform::fireOnScoresReceived(
    const std::string& moduleId, const std::string& leaderboardId,
    const std::vector<std::shared_ptr<SocialGamingScore>>& scores) {
    std::vector<std::string> arguments;
    // One leaderboard identifier plus two strings per score. Scores of 120 for p1 and 90 for p2
    // give the identifier, "p1", "120", "p2", "90", five strings in all.
    arguments.reserve(2 * scores.size() + 1);
    arguments.push_back(leaderboardId);
    for (const auto& score : scores) {
        // A null entry is left out as a whole pair, which keeps the list odd in length and the
        // pairs aligned. With no scores the event still goes out, holding just the leaderboard
        // identifier.
        if (score) {
            arguments.push_back(score->playerIdentifier());
            arguments.push_back(std::to_string(score->score()));
        }
    }
    fire(8, moduleId, arguments);
}

void SocialGamingManagerPlatform::fireOnFailedToReceiveScores(const std::string& moduleId,
                                                              const std::string& leaderboardId) {
    fire(9, moduleId, {leaderboardId});
}

void SocialGamingManagerPlatform::fireOnAchievementsReceived(
    const std::string& moduleId, const std::vector<std::shared_ptr<SocialGamingAchievement>>& achievements) {
    std::vector<std::string> arguments;
    // Four strings per achievement with no leading element, so the receiver can step through in
    // fours. A locked achievement at 3 of 10 steps gives its local identifier, "3", "10", "0"; an
    // empty list fires the event without arguments.
    arguments.reserve(4 * achievements.size());
    for (const auto& achievement : achievements) {
        if (achievement) {
            arguments.push_back(achievement->localIdentifier());
            // Can be "-1", the value clear() sets when the platform's progress is not known, so
            // the receiver must parse a signed number.
            arguments.push_back(std::to_string(achievement->currentProgress()));
            arguments.push_back(std::to_string(achievement->totalProgress()));
            arguments.emplace_back(flagText(achievement->isUnlocked()));
        }
    }
    fire(10, moduleId, arguments);
}

void SocialGamingManagerPlatform::fireOnFailedToReceiveAchievements(const std::string& moduleId) {
    fire(11, moduleId);
}

void SocialGamingManagerPlatform::fireOnAchievementUnlocked(const std::string& moduleId,
                                                            const std::string& achievementId) {
    // Separate from the submitted event: unlocking and delivery of progress have their own codes,
    // and both name the achievement.
    fire(12, moduleId, {achievementId});
}

void SocialGamingManagerPlatform::fireOnAchievementSubmitted(const std::string& moduleId,
                                                             const std::string& achievementId) {
    fire(13, moduleId, {achievementId});
}

void SocialGamingManagerPlatform::fireOnFailedToSubmitAchievement(const std::string& moduleId,
                                                                  const std::string& achievementId) {
    fire(14, moduleId, {achievementId});
}

void SocialGamingManagerPlatform::fireOnCreateNativeRequest(const std::string& moduleId,
                                                            const std::string& requestId,
                                                            const std::string& senderId, int32_t requestType,
                                                            const PlatformData& payload) {
    // The payload goes beside the strings as binary data, so it needs no text encoding; this is
    // why the class is called directly instead of through fire().
    platformClass().fire(15, moduleId, {requestId, senderId, std::to_string(requestType)}, payload);
}

void SocialGamingManagerPlatform::fireOnAddNativeRequestRecipient(const std::string& moduleId,
                                                                  const std::string& requestId,
                                                                  const std::string& recipientId,
                                                                  int32_t status, bool consumed) {
    // One event per recipient. The request identifier comes first so that the receiver can attach
    // the recipient to the request created by the preceding event.
    fire(16, moduleId, {requestId, recipientId, std::to_string(status), flagText(consumed)});
}

void SocialGamingManagerPlatform::fireOnRequestSent(const std::string& moduleId) {
    fire(17, moduleId);
}

void SocialGamingManagerPlatform::fireOnFailedToSendRequest(const std::string& moduleId, bool flag) {
    // The game service backend passes false here, which arrives as the single argument "0".
    fire(18, moduleId, {flagText(flag)});
}

void SocialGamingManagerPlatform::fireOnRequestAccepted(const std::string& moduleId,
                                                        const std::string& requestId) {
    fire(19, moduleId, {requestId});
}

void SocialGamingManagerPlatform::fireOnFailedToAcceptRequest(const std::string& moduleId,
                                                              const std::string& requestId) {
    fire(20, moduleId, {requestId});
}

void SocialGamingManagerPlatform::fireOnRequestDismissed(const std::string& moduleId,
                                                         const std::string& requestId) {
    fire(21, moduleId, {requestId});
}

void SocialGamingManagerPlatform::fireOnFailedToDismissRequest(const std::string& moduleId,
                                                               const std::string& requestId) {
    fire(22, moduleId, {requestId});
}

void SocialGamingManagerPlatform::fireOnReceivedRequests(
    const std::string& moduleId, bool flag,
    const std::vector<std::shared_ptr<SocialGamingRequest>>& requests) {
    // The arguments are built completely before the event is fired, so every listed record has
    // been described by then.
    fire(23, moduleId, describeRequests(flagText(flag), requests));
}

void SocialGamingManagerPlatform::fireOnFailedToReceiveRequests(const std::string& moduleId, bool flag) {
    fire(24, moduleId, {flagText(flag)});
}

void SocialGamingManagerPlatform::fireOnRequestReceived(const std::string& moduleId,
                                                        const std::shared_ptr<SocialGamingRequest>& request) {
    // Without a request there is no identifier to send, so nothing is fired. The list events
    // differ: they skip null records but still go out.
    if (!request) {
        return;
    }
    request->createNativeRequest();
    fire(25, moduleId, {request->requestIdentifier()});
}

void SocialGamingManagerPlatform::fireOnRequestRemoved(const std::string& moduleId,
                                                       const std::string& requestId) {
    fire(26, moduleId, {requestId});
}

void SocialGamingManagerPlatform::fireOnRequestsSelected(
    const std::string& moduleId, const std::vector<std::shared_ptr<SocialGamingRequest>>& requests,
    bool flag) {
    // The flag is the last parameter here but the first argument of the event, giving the same
    // layout as fireOnReceivedRequests.
    fire(27, moduleId, describeRequests(flagText(flag), requests));
}

void SocialGamingManagerPlatform::fireOnQuestAccepted(const std::string& moduleId,
                                                      const std::string& questId) {
    fire(28, moduleId, {questId});
}

void SocialGamingManagerPlatform::fireOnFailedToAcceptQuest(const std::string& moduleId,
                                                            const std::string& questId) {
    fire(29, moduleId, {questId});
}

void SocialGamingManagerPlatform::fireOnQuestClaimed(const std::string& moduleId,
                                                     const std::string& questId) {
    // Unlike the failure event below, this one does not name the milestone.
    fire(30, moduleId, {questId});
}

void SocialGamingManagerPlatform::fireOnFailedToClaimQuest(const std::string& moduleId,
                                                           const std::string& questId,
                                                           const std::string& milestoneId) {
    fire(31, moduleId, {questId, milestoneId});
}

void SocialGamingManagerPlatform::fireOnQuestReceived(const std::string& moduleId, const std::string& questId,
                                                      const std::string& name, const std::string& description,
                                                      const std::string& milestoneId, int64_t value1,
                                                      int64_t value2, const std::string& iconLocation,
                                                      const std::string& bannerLocation, int64_t value3,
                                                      int64_t value4, int32_t state,
                                                      const PlatformData& rewardData) {
    // The receiver reads these eleven strings by position: value1 and value2 are at index 4 and 5,
    // the two locations at 6 and 7, value3 and value4 at 8 and 9, and the state at 10. Inserting a
    // field shifts all later ones. The reward data travels separately as binary data.
    platformClass().fire(32, moduleId,
                         {questId, name, description, milestoneId, std::to_string(value1),
                          std::to_string(value2), iconLocation, bannerLocation, std::to_string(value3),
                          std::to_string(value4), std::to_string(state)},
                         rewardData);
}

void SocialGamingManagerPlatform::fireOnQuestsLoaded(const std::string& moduleId) {
    // Carries no quests; their contents are delivered one at a time by fireOnQuestReceived.
    fire(33, moduleId);
}

void SocialGamingManagerPlatform::fireOnFailedToLoadQuests(const std::string& moduleId) {
    fire(34, moduleId);
}

void SocialGamingManagerPlatform::fireOnQuestCompleted(const std::string& moduleId,
                                                       const std::string& questId,
                                                       const std::string& milestoneId) {
    // Names both quest and milestone, the same pair that claimQuest takes, so the receiver can
    // claim straight from this event.
    fire(35, moduleId, {questId, milestoneId});
}

} // namespace mvinternal
