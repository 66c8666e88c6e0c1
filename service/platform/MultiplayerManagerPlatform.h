/*
 * Declares a two-way bridge: the free functions below the class are the way in, the fire and
 * create methods the way back. Requests return nothing, so a caller learns their outcome only from
 * a later answer message, which the backend sends under its module id. A module has to be created
 * before a request or query can reach its backend; the usual order is configure, createModule,
 * initModule, then requests and queries, and disposeModule last.
 */
#pragma once

// The multiplayer service's platform class "MultiplayerManager": the requests to a module's backend
// (handed to the platform's main queue; canRematch, getParticipantStatus and getPendingMatch answered at
// once) and the backends' answers to the manager as native messages. Main thread; the answers from any
// thread.

#include "service/platform/MultiplayerBackend.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mvinternal {

// Has static methods only and no data members, so there is no object to create or own. Every
// method except configure takes the module id first, since that id selects the backend or labels
// the answer.
class MultiplayerManagerPlatform {
public:
    // Takes no module id: the receiver is set for the service as a whole, not for one module.
    static void configure(int32_t receiverId);
    static bool createModule(const std::string& moduleId, const std::string& className,
                             const PlatformBackendData& data);
    static void initModule(const std::string& moduleId);
    static void disposeModule(const std::string& moduleId);

    // This and the other void requests down to finishTurnBasedGame only hand the call over, so
    // their return says nothing about success.
    static void login(const std::string& moduleId);
    static void logout(const std::string& moduleId);
    static void checkGames(const std::string& moduleId);
    static void requestResumableMatches(const std::string& moduleId);
    // The numbers reach the backend as given, so limits on them are for the caller or the backend
    // to keep.
    static void startTurnBasedGame(const std::string& moduleId, bool flag, int32_t minimumPlayers,
                                   int32_t maximumPlayers, int64_t variant, int32_t gameNumber);
    // The plain entry point passes an empty vector, not a null pointer, when there is no data;
    // other callers should do the same, so that backends meet a single form.
    static void sendTurnData(const std::string& moduleId, const std::string& matchId,
                             const std::string& participantId, const PlatformData& data);
    static void requestAvatar(const std::string& moduleId, const std::string& playerId,
                              const std::string& avatarReference, bool flag);
    // False also when the module has no multiplayer backend.
    static bool canRematch(const std::string& moduleId, const std::string& matchId);
    static void requestRematch(const std::string& moduleId, const std::string& matchId);
    static void leaveTurnBasedGame(const std::string& moduleId, const std::string& matchId);
    static void cancelTurnBasedGame(const std::string& moduleId, const std::string& matchId);
    static void finishTurnBasedGame(const std::string& moduleId, const std::string& matchId, const PlatformData& data,
                                    const std::vector<std::shared_ptr<MultiplayerParticipantResult>>& results);
    // 0 without a backend.
    static int getParticipantStatus(const std::string& moduleId, const std::string& matchId,
                                    const std::string& participantId);
    // Null without a backend.
    static std::unique_ptr<std::string> getPendingMatch(const std::string& moduleId);

    // From here on the calls go the other way, from a backend to the manager. Nothing is returned,
    // so the backend does not learn here whether the message was received.
    static void fireOnLoginSuccess(const std::string& moduleId, const std::string& playerId);
    static void fireOnLoginFailure(const std::string& moduleId);
    static void fireOnLogoutSuccess(const std::string& moduleId);
    static void fireOnCloseUI(const std::string& moduleId);
    static void fireOnStartTurnbasedGameSuccess(const std::string& moduleId, const std::string& matchId);
    // Call this for a cancelled start too, with true, since there is no separate message for it.
    static void fireOnStartTurnbasedGameFailure(const std::string& moduleId, bool cancelled);
    static void fireOnRequestResumableMatchesSuccess(const std::string& moduleId, int count);
    static void fireOnRequestResumableMatchesFailure(const std::string& moduleId);
    static void fireOnSendTurndataSuccess(const std::string& moduleId, const std::string& matchId);
    static void fireOnSendTurndataFailure(const std::string& moduleId, const std::string& matchId);
    static void fireOnResumeMatchSuccess(const std::string& moduleId, const std::string& matchId);
    static void fireOnResumeMatchFailure(const std::string& moduleId, bool cancelled);
    static void fireOnRequestRematchSuccess(const std::string& moduleId, const std::string& matchId);
    static void fireOnRequestRematchFailure(const std::string& moduleId, const std::string& matchId);
    static void fireOnFinishMatchSuccess(const std::string& moduleId, const std::string& matchId);
    static void fireOnFinishMatchFailure(const std::string& moduleId, const std::string& matchId);
    static void fireOnLeaveMatchSuccess(const std::string& moduleId, const std::string& matchId);
    static void fireOnLeaveMatchFailure(const std::string& moduleId, const std::string& matchId);
    static void fireOnCancelMatchSuccess(const std::string& moduleId, const std::string& matchId);
    static void fireOnCancelMatchFailure(const std::string& moduleId, const std::string& matchId);
    static void fireOnMatchReceived(const std::string& moduleId, const std::string& matchId);
    static void fireOnMatchRemoved(const std::string& moduleId, const std::string& matchId);
    static void fireOnInvitationReceived(const std::string& moduleId, const std::string& playerId);
    static void fireOnInvitationRemoved(const std::string& moduleId, const std::string& text);
    // The order of participantIds is kept in the message, so an index into this list still fits at
    // the receiver.
    static void createTurnbasedMatch(const std::string& moduleId, const std::string& matchId,
                                     const std::vector<std::string>& participantIds, int currentIndex, int status,
                                     const PlatformData& data, bool rematch);
    // The match id goes along so that the receiver can assign the participant to its match.
    static void createMultiplayerParticipant(const std::string& moduleId, const std::string& matchId,
                                             const std::string& playerId, const std::string& participantId,
                                             const std::string& displayName, const std::string& avatarReference);
    // The image file's bytes.
    static void createAvatar(const std::string& moduleId, const std::string& playerId, const PlatformData& data);
};

// The plain entry points a platform connector calls; strings are null-terminated (null reads as empty).
bool multiplayerCreateModule(const char* moduleId, const char* className);
// This and the functions after it convert their arguments and forward to the class method of the
// same purpose.
void multiplayerInitModule(const char* moduleId);
void multiplayerDisposeModule(const char* moduleId);
void multiplayerLogin(const char* moduleId);
void multiplayerLogout(const char* moduleId);
void multiplayerCheckGames(const char* moduleId);
void multiplayerRequestResumableMatches(const char* moduleId);
void multiplayerStartTurnBasedGame(const char* moduleId, bool flag, int32_t minimumPlayers, int32_t maximumPlayers,
                                   int64_t variant, int32_t gameNumber);
// dataLength counts bytes. They are copied before the function returns, so the buffer stays the
// caller's. Null data sends an empty block whatever the length.
void multiplayerSendTurnData(const char* moduleId, const char* matchId, const char* participantId,
                             unsigned long dataLength, const unsigned char* data);
void multiplayerRequestAvatar(const char* moduleId, const char* playerId, const char* avatarReference, bool flag);
bool multiplayerCanRematch(const char* moduleId, const char* matchId);
void multiplayerRequestRematch(const char* moduleId, const char* matchId);
void multiplayerLeaveTurnBasedGame(const char* moduleId, const char* matchId);
void multiplayerCancelTurnBasedGame(const char* moduleId, const char* matchId);
// One result per entry of the arrays, ranked by its position.
void multiplayerFinishTurnBasedGame(const char* moduleId, const char* matchId, unsigned long dataLength,
                                    const unsigned char* data, int resultCount, const char* const* participantIds,
                                    const int* results);
// A 0 does not tell whether the backend answered it or there was no backend to ask.
int multiplayerGetParticipantStatus(const char* moduleId, const char* matchId, const char* participantId);
// Empty when the backend answers nothing.
std::string multiplayerGetPendingMatch(const char* moduleId);

} // namespace mvinternal
