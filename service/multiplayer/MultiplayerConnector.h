#pragma once

// The library-side object of one multiplayer module: the requests the manager forwards to its backend.
// Main thread only.

#include "service/framework/AbstractBackendConnector.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mvutil {
class MultiplayerManager;
class MultiplayerParticipantResult;
} // namespace mvutil

namespace mvinternal {

class MultiplayerConnector : public AbstractBackendConnector<mvutil::MultiplayerManager> {
public:
    using AbstractBackendConnector::AbstractBackendConnector;

    virtual void login() = 0;
    virtual void logout() = 0;
    virtual void checkGames() = 0;
    virtual void startTurnBasedGame(bool flag, int32_t minimumPlayers, int32_t maximumPlayers, int64_t variant,
                                    int32_t gameNumber) = 0;
    virtual void requestResumableMatches() = 0;
    virtual void leaveTurnBasedGame(const std::string& matchId) = 0;
    virtual void cancelTurnBasedGame(const std::string& matchId) = 0;
    virtual void finishTurnBasedGame(const std::string& matchId, unsigned long dataLength,
                                     const unsigned char* data,
                                     std::vector<mvutil::MultiplayerParticipantResult*> results) = 0;
    virtual void sendTurnData(const std::string& matchId, const std::string& participantId,
                              unsigned long dataLength, const unsigned char* data) = 0;
    virtual void requestAvatar(const std::string& playerId, const std::string& avatarReference, bool flag) = 0;
    virtual int getParticipantStatus(const std::string& matchId, const std::string& participantId) = 0;
    virtual bool canRematch(const std::string& matchId) = 0;
    virtual void requestRematch(const std::string& matchId) = 0;
    // The match the platform reports as waiting to be opened; empty for none.
    virtual std::string getPendingMatch() = 0;
};

} // namespace mvinternal
