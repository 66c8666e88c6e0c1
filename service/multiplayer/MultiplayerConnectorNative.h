#pragma once

#include "service/multiplayer/MultiplayerConnector.h"

#include <string>

namespace mvinternal {

// The bridge to a multiplayer backend object of this platform, made by class name through the platform
// class "MultiplayerManager"; every request goes to that class's operation of the same name.
class MultiplayerConnectorNative : public MultiplayerConnector {
public:
    MultiplayerConnectorNative(const std::string& moduleId, const std::string& backendType,
                               const std::string& platformClassName);

    void login() override;
    void logout() override;
    void checkGames() override;
    void startTurnBasedGame(bool flag, int32_t minimumPlayers, int32_t maximumPlayers, int64_t variant,
                            int32_t gameNumber) override;
    void requestResumableMatches() override;
    void leaveTurnBasedGame(const std::string& matchId) override;
    void cancelTurnBasedGame(const std::string& matchId) override;
    void finishTurnBasedGame(const std::string& matchId, unsigned long dataLength, const unsigned char* data,
                             std::vector<mvutil::MultiplayerParticipantResult*> results) override;
    void sendTurnData(const std::string& matchId, const std::string& participantId, unsigned long dataLength,
                      const unsigned char* data) override;
    void requestAvatar(const std::string& playerId, const std::string& avatarReference, bool flag) override;
    int getParticipantStatus(const std::string& matchId, const std::string& participantId) override;
    bool canRematch(const std::string& matchId) override;
    void requestRematch(const std::string& matchId) override;
    std::string getPendingMatch() override;
};

} // namespace mvinternal
