#pragma once

// What a platform-side multiplayer backend answers, besides setup and dispose; it answers the manager
// only through the answer operations of MultiplayerManagerPlatform. Created by class name through
// PlatformClasses. The requests run on the platform's main queue, the three queries on the caller's thread.

#include "service/platform/PlatformBackend.h"
#include "service/platform/SocialGamingBackend.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mvinternal {

class MultiplayerParticipantResult;

class MultiplayerBackend : public PlatformBackend {
public:
    using PlatformBackend::PlatformBackend;

    virtual void login() = 0;
    virtual void logout() = 0;
    virtual void checkGames() = 0;
    virtual void startTurnBasedGame(bool flag, int32_t minimumPlayers, int32_t maximumPlayers, int64_t variant,
                                    int32_t gameNumber) = 0;
    virtual void requestResumableMatches() = 0;
    virtual void sendTurnData(const std::string& matchId, const std::string& participantId,
                              const PlatformData& data) = 0;
    virtual void requestAvatar(const std::string& playerId, const std::string& avatarReference, bool flag) = 0;
    virtual bool canRematch(const std::string& matchId) = 0;
    virtual void requestRematch(const std::string& matchId) = 0;
    virtual void leaveTurnBasedGame(const std::string& matchId) = 0;
    virtual void cancelTurnBasedGame(const std::string& matchId) = 0;
    virtual void finishTurnBasedGame(const std::string& matchId, const PlatformData& data,
                                     const std::vector<std::shared_ptr<MultiplayerParticipantResult>>& results) = 0;
    virtual int getParticipantStatus(const std::string& matchId, const std::string& participantId) = 0;
    // Empty for none.
    virtual std::string getPendingMatch() = 0;
};

} // namespace mvinternal
