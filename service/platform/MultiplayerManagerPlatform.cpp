/*
 * Carries multiplayer calls both ways between plain C-style entry points and a module's backend.
 * The free functions turn nullable C strings, byte pointers and arrays into owned C++ values and
 * call the matching static method. A request then packs its arguments into a closure for the
 * backend, while a query asks the backend directly and returns its answer. In the other direction
 * the fire and create methods flatten an event into a numeric code and a list of strings, with a
 * byte block where one is needed.
 */
#include "service/platform/MultiplayerManagerPlatform.h"

#include "service/platform/FrameworkWrapper.h"
#include "service/platform/MultiplayerParticipantResult.h"
#include "service/platform/PlatformServiceClass.h"

#include <functional>
#include <utility>

namespace mvinternal {

namespace {

// Setup, requests, queries and answers all come through here, so they work on the one service
// class found under this name.
PlatformServiceClass& platformClass() {
    return PlatformServiceClass::named("MultiplayerManager");
}

// dynamic_cast gives null both for a null pointer and for a backend of another type, so a single
// null check in the queries covers a missing and a mismatched backend.
MultiplayerBackend* backendOf(const std::string& moduleId) {
    return dynamic_cast<MultiplayerBackend*>(platformClass().getBackend(moduleId));
}

// The request may run after the caller has returned, so a closure passed here must own what it
// uses: capture strings, data and vectors by value. The backend comes in as a parameter, so no
// pointer to it is held meanwhile.
void later(const std::string& moduleId, std::function<void(MultiplayerBackend&)> request) {
    platformClass().dispatchTo<MultiplayerBackend>(moduleId, std::move(request));
}

// For messages without a byte block; codes 24 and 26 carry one and call the service class
// directly. The codes 0 to 26 are each used once in this file and identify the message, so a new
// one needs its own number and the existing ones must keep theirs.
void fire(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments = {}) {
    platformClass().fire(code, moduleId, arguments);
}

// Message arguments are strings, so a bool travels as "1" or "0", and the receiving side has to
// read the same two texts.
const char* flagText(bool flag) {
    return flag ? "1" : "0";
}

// Building a std::string from a null pointer is undefined behaviour, so null becomes an empty
// string first. A null module id thus goes on as an empty id.
std::string text(const char* value) {
    return value ? std::string(value) : std::string();
}

// Copies the bytes, so the caller may free or reuse its buffer once the entry point returns, even
// though the request runs later. The result is never a null pointer: null bytes give an empty
// vector whatever the length says, so null with length 5 yields 0 bytes.
PlatformData dataOf(unsigned long length, const unsigned char* bytes) {
    if (!bytes) {
        return std::make_shared<const std::vector<unsigned char>>();
    }
    return std::make_shared<const std::vector<unsigned char>>(bytes, bytes + length);
}

} // namespace

void MultiplayerManagerPlatform::configure(int32_t receiverId) {
    platformClass().configure(receiverId);
}

bool MultiplayerManagerPlatform::createModule(const std::string& moduleId, const std::string& className,
                                              const PlatformBackendData& data) {
    return platformClass().createModule(moduleId, className, data);
}

void MultiplayerManagerPlatform::initModule(const std::string& moduleId) {
    platformClass().initModule(moduleId);
}

void MultiplayerManagerPlatform::disposeModule(const std::string& moduleId) {
    platformClass().disposeModule(moduleId);
}

void MultiplayerManagerPlatform::login(const std::string& moduleId) {
    later(moduleId, [](MultiplayerBackend& backend) { backend.login(); });
}

void MultiplayerManagerPlatform::logout(const std::string& moduleId) {
    later(moduleId, [](MultiplayerBackend& backend) { backend.logout(); });
}

void MultiplayerManagerPlatform::checkGames(const std::string& moduleId) {
    later(moduleId, [](MultiplayerBackend& backend) { backend.checkGames(); });
}

void MultiplayerManagerPlatform::requestResumableMatches(const std::string& moduleId) {
    later(moduleId, [](MultiplayerBackend& backend) { backend.requestResumableMatches(); });
}

void MultiplayerManagerPlatform::startTurnBasedGame(const std::string& moduleId, bool flag, int32_t minimumPlayers,
                                                    int32_t maximumPlayers, int64_t variant, int32_t gameNumber) {
    later(moduleId, [=](MultiplayerBackend& backend) {
        backend.startTurnBasedGame(flag, minimumPlayers, maximumPlayers, variant, gameNumber);
    });
}

void MultiplayerManagerPlatform::sendTurnData(const std::string& moduleId, const std::string& matchId,
                                              const std::string& participantId, const PlatformData& data) {
    // Capturing data copies the shared pointer and not the bytes, so a large turn is not
    // duplicated and its bytes live at least as long as the queued request.
    later(moduleId, [matchId, participantId, data](MultiplayerBackend& backend) {
        backend.sendTurnData(matchId, participantId, data);
    });
}

void MultiplayerManagerPlatform::requestAvatar(const std::string& moduleId, const std::string& playerId,
                                               const std::string& avatarReference, bool flag) {
    later(moduleId, [playerId, avatarReference, flag](MultiplayerBackend& backend) {
        backend.requestAvatar(playerId, avatarReference, flag);
    });
}

// Asks on the calling thread and stops at false when there is no backend, so false can mean either
// a refusal or that nobody could be asked.
bool MultiplayerManagerPlatform::canRematch(const std::string& moduleId, const std::string& matchId) {
    MultiplayerBackend* backend = backendOf(moduleId);
    return backend && backend->canRematch(matchId);
}

void MultiplayerManagerPlatform::requestRematch(const std::string& moduleId, const std::string& matchId) {
    later(moduleId, [matchId](MultiplayerBackend& backend) { backend.requestRematch(matchId); });
}

void MultiplayerManagerPlatform::leaveTurnBasedGame(const std::string& moduleId, const std::string& matchId) {
    later(moduleId, [matchId](MultiplayerBackend& backend) { backend.leaveTurnBasedGame(matchId); });
}

void MultiplayerManagerPlatform::cancelTurnBasedGame(const std::string& moduleId, const std::string& matchId) {
    later(moduleId, [matchId](MultiplayerBackend& backend) { backend.cancelTurnBasedGame(matchId); });
}

void MultiplayerManagerPlatform::finishTurnBasedGame(
    const std::string& moduleId, const std::string& matchId, const PlatformData& data,
    const std::vector<std::shared_ptr<MultiplayerParticipantResult>>& results) {
    // The vector is copied but its entries are shared, so the caller must not change the result
    // objects after this call; the backend would see the change.
    later(moduleId, [matchId, data, results](MultiplayerBackend& backend) {
        backend.finishTurnBasedGame(matchId, data, results);
    });
}

int MultiplayerManagerPlatform::getParticipantStatus(const std::string& moduleId, const std::string& matchId,
                                                     const std::string& participantId) {
    MultiplayerBackend* backend = backendOf(moduleId);
    return backend ? backend->getParticipantStatus(matchId, participantId) : 0;
}

// Keeps two outcomes apart: null means there was no backend to ask, while a pointer to an empty
// string means the backend was asked and has no pending match.
std::unique_ptr<std::string> MultiplayerManagerPlatform::getPendingMatch(const std::string& moduleId) {
    MultiplayerBackend* backend = backendOf(moduleId);
    return backend ? std::make_unique<std::string>(backend->getPendingMatch()) : nullptr;
}

void MultiplayerManagerPlatform::fireOnLoginSuccess(const std::string& moduleId, const std::string& playerId) {
    fire(0, moduleId, {playerId});
}

void MultiplayerManagerPlatform::fireOnLoginFailure(const std::string& moduleId) {
    fire(1, moduleId);
}

void MultiplayerManagerPlatform::fireOnLogoutSuccess(const std::string& moduleId) {
    fire(2, moduleId);
}

void MultiplayerManagerPlatform::fireOnCloseUI(const std::string& moduleId) {
    fire(3, moduleId);
}

// Codes 4 to 19 come in pairs, the even one for success and the odd one after it for failure.
void MultiplayerManagerPlatform::fireOnStartTurnbasedGameSuccess(const std::string& moduleId,
                                                                 const std::string& matchId) {
    fire(4, moduleId, {matchId});
}

// A cancelled start and a failed one share code 5; only the argument separates them, "1" for
// cancelled and "0" for failed.
void MultiplayerManagerPlatform::fireOnStartTurnbasedGameFailure(const std::string& moduleId, bool cancelled) {
    fire(5, moduleId, {flagText(cancelled)});
}

void MultiplayerManagerPlatform::fireOnRequestResumableMatchesSuccess(const std::string& moduleId, int count) {
    fire(6, moduleId, {std::to_string(count)});
}

void MultiplayerManagerPlatform::fireOnRequestResumableMatchesFailure(const std::string& moduleId) {
    fire(7, moduleId);
}

void MultiplayerManagerPlatform::fireOnSendTurndataSuccess(const std::string& moduleId, const std::string& matchId) {
    fire(8, moduleId, {matchId});
}

void MultiplayerManagerPlatform::fireOnSendTurndataFailure(const std::string& moduleId, const std::string& matchId) {
    fire(9, moduleId, {matchId});
}

void MultiplayerManagerPlatform::fireOnResumeMatchSuccess(const std::string& moduleId, const std::string& matchId) {
    fire(10, moduleId, {matchId});
}

// Uses the flag like a failed start does. No match id is sent, so the message does not say which
// match was meant.
void MultiplayerManagerPlatform::fireOnResumeMatchFailure(const std::string& moduleId, bool cancelled) {
    fire(11, moduleId, {flagText(cancelled)});
}

void MultiplayerManagerPlatform::fireOnRequestRematchSuccess(const std::string& moduleId,
                                                             const std::string& matchId) {
    fire(12, moduleId, {matchId});
}

void MultiplayerManagerPlatform::fireOnRequestRematchFailure(const std::string& moduleId,
                                                             const std::string& matchId) {
    fire(13, moduleId, {matchId});
}

void MultiplayerManagerPlatform::fireOnFinishMatchSuccess(const std::string& moduleId, const std::string& matchId) {
    fire(14, moduleId, {matchId});
}

void MultiplayerManagerPlatform::fireOnFinishMatchFailure(const std::string& moduleId, const std::string& matchId) {
    fire(15, moduleId, {matchId});
}

void MultiplayerManagerPlatform::fireOnLeaveMatchSuccess(const std::string& moduleId, const std::string& matchId) {
    fire(16, moduleId, {matchId});
}

void MultiplayerManagerPlatform::fireOnLeaveMatchFailure(const std::string& moduleId, const std::string& matchId) {
    fire(17, moduleId, {matchId});
}

void MultiplayerManagerPlatform::fireOnCancelMatchSuccess(const std::string& moduleId, const std::string& matchId) {
    fire(18, moduleId, {matchId});
}

void MultiplayerManagerPlatform::fireOnCancelMatchFailure(const std::string& moduleId, const std::string& matchId) {
    fire(19, moduleId, {matchId});
}

void MultiplayerManagerPlatform::fireOnMatchReceived(const std::string& moduleId, const std::string& matchId) {
    fire(20, moduleId, {matchId});
}

void MultiplayerManagerPlatform::fireOnMatchRemoved(const std::string& moduleId, const std::string& matchId) {
    fire(21, moduleId, {matchId});
}

void MultiplayerManagerPlatform::fireOnInvitationReceived(const std::string& moduleId, const std::string& playerId) {
    fire(22, moduleId, {playerId});
}

// The parameter hides the helper text() within this body, so {text} is the string itself; a call
// of the helper here would not compile.
void MultiplayerManagerPlatform::fireOnInvitationRemoved(const std::string& moduleId, const std::string& text) {
    fire(23, moduleId, {text});
}

void MultiplayerManagerPlatform::createTurnbasedMatch(const std::string& moduleId, const std::string& matchId,
                                                      const std::vector<std::string>& participantIds,
                                                      int currentIndex, int status, const PlatformData& data,
                                                      bool rematch) {
    // The fixed fields come first because the participant list varies in length: participants
    // start at index 4 and run to the end. Match "m" with participants "a" and "b", index 1,
    // status 2 and no rematch becomes "m", "1", "2", "0", "a", "b". Another fixed field would
    // shift the participants for the receiver.
    std::vector<std::string> arguments = {matchId, std::to_string(currentIndex), std::to_string(status),
                                          flagText(rematch)};
    arguments.insert(arguments.end(), participantIds.begin(), participantIds.end());
    platformClass().fire(24, moduleId, arguments, data);
}

void MultiplayerManagerPlatform::createMultiplayerParticipant(const std::string& moduleId, const std::string& matchId,
                                                              const std::string& playerId,
                                                              const std::string& participantId,
                                                              const std::string& displayName,
                                                              const std::string& avatarReference) {
    // Position alone tells the five strings apart, so a value that is not known has to go as an
    // empty string instead of being left out.
    fire(25, moduleId, {matchId, playerId, participantId, displayName, avatarReference});
}

void MultiplayerManagerPlatform::createAvatar(const std::string& moduleId, const std::string& playerId,
                                              const PlatformData& data) {
    platformClass().fire(26, moduleId, {playerId}, data);
}

bool multiplayerCreateModule(const char* moduleId, const char* className) {
    // The configuration is not a parameter: it has to be in FrameworkWrapper before this call, and
    // a null pointer there means the module is created with empty data. The conditional below
    // makes a temporary copy that lives until createModule returns.
    const std::map<std::string, std::string>* pending = FrameworkWrapper::getModuleConfiguration();
    return MultiplayerManagerPlatform::createModule(text(moduleId), text(className),
                                                    pending ? *pending : PlatformBackendData());
}

void multiplayerInitModule(const char* moduleId) {
    MultiplayerManagerPlatform::initModule(text(moduleId));
}

void multiplayerDisposeModule(const char* moduleId) {
    MultiplayerManagerPlatform::disposeModule(text(moduleId));
}

void multiplayerLogin(const char* moduleId) {
    MultiplayerManagerPlatform::login(text(moduleId));
}

void multiplayerLogout(const char* moduleId) {
    MultiplayerManagerPlatform::logout(text(moduleId));
}

void multiplayerCheckGames(const char* moduleId) {
    MultiplayerManagerPlatform::checkGames(text(moduleId));
}

void multiplayerRequestResumableMatches(const char* moduleId) {
    MultiplayerManagerPlatform::requestResumableMatches(text(moduleId));
}

void multiplayerStartTurnBasedGame(const char* moduleId, bool flag, int32_t minimumPlayers, int32_t maximumPlayers,
                                   int64_t variant, int32_t gameNumber) {
    MultiplayerManagerPlatform::startTurnBasedGame(text(moduleId), flag, minimumPlayers, maximumPlayers, variant,
                                                   gameNumber);
}

void multiplayerSendTurnData(const char* moduleId, const char* matchId, const char* participantId,
                             unsigned long dataLength, const unsigned char* data) {
    MultiplayerManagerPlatform::sendTurnData(text(moduleId), text(matchId), text(participantId),
                                             dataOf(dataLength, data));
}

void multiplayerRequestAvatar(const char* moduleId, const char* playerId, const char* avatarReference, bool flag) {
    MultiplayerManagerPlatform::requestAvatar(text(moduleId), text(playerId), text(avatarReference), flag);
}

bool multiplayerCanRematch(const char* moduleId, const char* matchId) {
    return MultiplayerManagerPlatform::canRematch(text(moduleId), text(matchId));
}

void multiplayerRequestRematch(const char* moduleId, const char* matchId) {
    MultiplayerManagerPlatform::requestRematch(text(moduleId), text(matchId));
}

void multiplayerLeaveTurnBasedGame(const char* moduleId, const char* matchId) {
    MultiplayerManagerPlatform::leaveTurnBasedGame(text(moduleId), text(matchId));
}

void multiplayerCancelTurnBasedGame(const char* moduleId, const char* matchId) {
    MultiplayerManagerPlatform::cancelTurnBasedGame(text(moduleId), text(matchId));
}

void multiplayerFinishTurnBasedGame(const char* moduleId, const char* matchId, unsigned long dataLength,
                                    const unsigned char* data, int resultCount, const char* const* participantIds,
                                    const int* results) {
    // The two arrays are read in step, and the array order is the ranking, starting at 0. Ids "a",
    // "b" with results 3, 1 become "a" with result 3 and rank 0, and "b" with result 1 and rank 1.
    std::vector<std::shared_ptr<MultiplayerParticipantResult>> entries;
    // The pointer tests sit in the loop condition, so a null array gives no entries, as does a
    // count of zero or less; the match is still finished, with an empty result list. resultCount
    // must not exceed the length of either array.
    for (int i = 0; i < resultCount && participantIds && results; ++i) {
        // Widening through int64_t spells out the sign extension: -1 becomes 18446744073709551615,
        // and a cast back to int64_t gives -1 again.
        entries.push_back(MultiplayerParticipantResult::createWithParticipantId(
            text(participantIds[i]), static_cast<uint64_t>(static_cast<int64_t>(results[i])), i));
    }
    MultiplayerManagerPlatform::finishTurnBasedGame(text(moduleId), text(matchId), dataOf(dataLength, data),
                                                    entries);
}

int multiplayerGetParticipantStatus(const char* moduleId, const char* matchId, const char* participantId) {
    return MultiplayerManagerPlatform::getParticipantStatus(text(moduleId), text(matchId), text(participantId));
}

std::string multiplayerGetPendingMatch(const char* moduleId) {
    // Folds both outcomes of getPendingMatch() into an empty string, so a caller here cannot tell
    // a missing backend from one without a pending match.
    std::unique_ptr<std::string> pending = MultiplayerManagerPlatform::getPendingMatch(text(moduleId));
    return pending ? *pending : std::string();
}

} // namespace mvinternal
