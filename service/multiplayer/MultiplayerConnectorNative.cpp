/*
 * Passes each multiplayer request on to a platform function, with the module id first so that the
 * receiving side can tell which module asks. Strings cross as C strings, byte buffers as a length
 * and a pointer, and participant results as two parallel arrays. Three of the calls, for a
 * participant's status, for whether a rematch is possible and for the pending match, hand their
 * answer straight back; the others return nothing here. The class adds no state of its own.
 */
#include "service/multiplayer/MultiplayerConnectorNative.h"

#include "service/multiplayer/MultiplayerManager.h"

#include "service/multiplayer/MultiplayerParticipantResult.h"
#include "service/platform/MultiplayerManagerPlatform.h"

namespace mvinternal {

// The caller chooses the backend's class by platformClassName; the class that receives the
// requests is fixed here, because the functions called below belong to it.
MultiplayerConnectorNative::MultiplayerConnectorNative(const std::string& moduleId, const std::string& backendType,
                                                       const std::string& platformClassName)
    : MultiplayerConnector(moduleId, backendType, platformClassName,
                           ConnectorBridge::toPlatformClass("MultiplayerManager")) {}

void MultiplayerConnectorNative::login() {
    multiplayerLogin(getModuleId().c_str());
}

void MultiplayerConnectorNative::logout() {
    multiplayerLogout(getModuleId().c_str());
}

void MultiplayerConnectorNative::checkGames() {
    multiplayerCheckGames(getModuleId().c_str());
}

void MultiplayerConnectorNative::startTurnBasedGame(bool flag, int32_t minimumPlayers, int32_t maximumPlayers,
                                                    int64_t variant, int32_t gameNumber) {
    multiplayerStartTurnBasedGame(getModuleId().c_str(), flag, minimumPlayers, maximumPlayers, variant, gameNumber);
}

void MultiplayerConnectorNative::requestResumableMatches() {
    multiplayerRequestResumableMatches(getModuleId().c_str());
}

void MultiplayerConnectorNative::leaveTurnBasedGame(const std::string& matchId) {
    multiplayerLeaveTurnBasedGame(getModuleId().c_str(), matchId.c_str());
}

void MultiplayerConnectorNative::cancelTurnBasedGame(const std::string& matchId) {
    multiplayerCancelTurnBasedGame(getModuleId().c_str(), matchId.c_str());
}

// Flattens the result objects, since only plain arrays cross to the platform function.
void MultiplayerConnectorNative::finishTurnBasedGame(const std::string& matchId, unsigned long dataLength,
                                                     const unsigned char* data,
                                                     std::vector<mvutil::MultiplayerParticipantResult*> results) {
    std::vector<const char*> participantIds;
    std::vector<int> codes;
    // A null result is left out of both lists, so index i of one still belongs to index i of the
    // other. Three results with the second null give two ids, two codes and a count of 2.
    for (const mvutil::MultiplayerParticipantResult* result : results) {
        if (result) {
            // Stores a pointer to the id's characters, not a copy: the result objects have to stay
            // alive and unchanged until the call below returns.
            participantIds.push_back(result->getParticipantId().c_str());
            codes.push_back(result->getResult());
        }
    }
    // The count is that of the entries kept, not of the results passed in; with no results it is 0
    // and the arrays are not to be read.
    multiplayerFinishTurnBasedGame(getModuleId().c_str(), matchId.c_str(), dataLength, data,
                                   static_cast<int>(codes.size()), participantIds.data(), codes.data());
}

void MultiplayerConnectorNative::sendTurnData(const std::string& matchId, const std::string& participantId,
                                              unsigned long dataLength, const unsigned char* data) {
    multiplayerSendTurnData(getModuleId().c_str(), matchId.c_str(), participantId.c_str(), dataLength, data);
}

void MultiplayerConnectorNative::requestAvatar(const std::string& playerId, const std::string& avatarReference,
                                               bool flag) {
    multiplayerRequestAvatar(getModuleId().c_str(), playerId.c_str(), avatarReference.c_str(), flag);
}

int MultiplayerConnectorNative::getParticipantStatus(const std::string& matchId, const std::string& participantId) {
    return multiplayerGetParticipantStatus(getModuleId().c_str(), matchId.c_str(), participantId.c_str());
}

bool MultiplayerConnectorNative::canRematch(const std::string& matchId) {
    return multiplayerCanRematch(getModuleId().c_str(), matchId.c_str());
}

void MultiplayerConnectorNative::requestRematch(const std::string& matchId) {
    multiplayerRequestRematch(getModuleId().c_str(), matchId.c_str());
}

// Gives only an id; MultiplayerManager::getPendingMatch looks up the match object for it.
std::string MultiplayerConnectorNative::getPendingMatch() {
    return multiplayerGetPendingMatch(getModuleId().c_str());
}

} // namespace mvinternal
