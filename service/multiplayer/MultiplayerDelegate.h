#pragma once

#include <string>

namespace mvutil {

class MultiplayerParticipant;
class TurnbasedMatch;

// Holds only what its callers need so far: the multiplayer service's answers to starting, resuming and
// rematching a match, to sending a turn's data, to signing in and to the count of waiting matches, and the
// arrival and removal of matches and invitations. Each names the module first; every callback does nothing unless overridden. Main
// thread only.
class MultiplayerDelegate {
public:
    virtual ~MultiplayerDelegate() = default;

    virtual void onStartTurnbasedGameSuccess(const std::string& moduleId, TurnbasedMatch* match) {
        (void)moduleId;
        (void)match;
    }
    // cancelled: the player backed out.
    virtual void onStartTurnbasedGameFailure(const std::string& moduleId, bool cancelled) {
        (void)moduleId;
        (void)cancelled;
    }
    virtual void onRequestRematchSuccess(const std::string& moduleId, TurnbasedMatch* match) {
        (void)moduleId;
        (void)match;
    }
    virtual void onRequestRematchFailure(const std::string& moduleId, const std::string& matchId) {
        (void)moduleId;
        (void)matchId;
    }
    virtual void onResumeMatchSuccess(const std::string& moduleId, TurnbasedMatch* match) {
        (void)moduleId;
        (void)match;
    }
    virtual void onResumeMatchFailure(const std::string& moduleId, bool cancelled) {
        (void)moduleId;
        (void)cancelled;
    }
    virtual void onSendTurndataSuccess(const std::string& moduleId, TurnbasedMatch* match) {
        (void)moduleId;
        (void)match;
    }
    virtual void onSendTurndataFailure(const std::string& moduleId, TurnbasedMatch* match) {
        (void)moduleId;
        (void)match;
    }
    // localParticipant: the signed-in player, or null.
    virtual void onLoginSuccess(const std::string& moduleId, MultiplayerParticipant* localParticipant) {
        (void)moduleId;
        (void)localParticipant;
    }
    virtual void onLoginFailed(const std::string& moduleId) { (void)moduleId; }
    virtual void onLogout(const std::string& moduleId) { (void)moduleId; }
    // count: the matches waiting for the player.
    virtual void onRequestResumableMatchesSuccess(const std::string& moduleId, int count) {
        (void)moduleId;
        (void)count;
    }
    virtual void onRequestResumableMatchesFailure(const std::string& moduleId) { (void)moduleId; }
    virtual void onMatchReceived(const std::string& moduleId, const std::string& matchId) {
        (void)moduleId;
        (void)matchId;
    }
    virtual void onMatchRemoved(const std::string& moduleId, const std::string& matchId) {
        (void)moduleId;
        (void)matchId;
    }
    virtual void onInvitationReceived(const std::string& moduleId, const std::string& matchId) {
        (void)moduleId;
        (void)matchId;
    }
    virtual void onInvitationRemoved(const std::string& moduleId, const std::string& matchId) {
        (void)moduleId;
        (void)matchId;
    }
};

} // namespace mvutil
