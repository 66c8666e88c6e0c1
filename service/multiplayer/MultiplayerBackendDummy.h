/*
 * Implements the connector with empty bodies for its requests and fixed answers for its questions,
 * without keeping any state.
 */
#pragma once

#include "service/multiplayer/MultiplayerConnector.h"

namespace mvinternal {

// The stand-by backend: does nothing and answers that nothing is known.
class MultiplayerBackendDummy : public MultiplayerConnector {
public:
    // What getParticipantStatus answers for any match and participant; neither id is looked at.
    static constexpr int kUnknownStatus = 7;

    explicit MultiplayerBackendDummy(const std::string& moduleId) : MultiplayerConnector(moduleId, "dummy") {}

    void login() override {}
    void logout() override {}
    void checkGames() override {}
    // As with the other empty requests here, no success or failure is reported, so a caller must
    // not wait for an answer before it goes on.
    void startTurnBasedGame(bool, int32_t, int32_t, int64_t, int32_t) override {}
    void requestResumableMatches() override {}
    void leaveTurnBasedGame(const std::string&) override {}
    void cancelTurnBasedGame(const std::string&) override {}
    void finishTurnBasedGame(const std::string&, unsigned long, const unsigned char*,
                             std::vector<mvutil::MultiplayerParticipantResult*>) override {}
    void sendTurnData(const std::string&, const std::string&, unsigned long, const unsigned char*) override {}
    void requestAvatar(const std::string&, const std::string&, bool) override {}
    int getParticipantStatus(const std::string&, const std::string&) override { return kUnknownStatus; }
    bool canRematch(const std::string&) override { return false; }
    void requestRematch(const std::string&) override {}
    std::string getPendingMatch() override { return std::string(); }
};

} // namespace mvinternal
