/*
 * Declares the callbacks through which MultiplayerManager reports how a request ended or what
 * changed in a match. The manager turns an answer's code into one of these calls and looks up the
 * match or participant in its own store first. Successes about a match carry the stored object,
 * while failures carry just an id or a cancelled flag, because there may be no object to show.
 * Objects are lent for the call: a delegate that keeps one longer needs its own reference.
 */
#pragma once

#include <string>

namespace mvutil {

// Forward declarations are enough, as the callbacks pass these types by pointer only.
class MultiplayerParticipant;
class TurnbasedMatch;

// The multiplayer service's answers, each naming the answering module first. Every callback does nothing
// unless overridden. Main thread only.
class MultiplayerDelegate {
public:
    virtual ~MultiplayerDelegate() = default;

    // The signed-in player.
    virtual void onLoginSuccess(const std::string& moduleId, MultiplayerParticipant* localParticipant) {
        (void)moduleId;
        (void)localParticipant;
    }
    // Also called when a login succeeded on the platform but names a player the manager has not
    // stored.
    virtual void onLoginFailure(const std::string& moduleId) { (void)moduleId; }
    virtual void onLogoutSuccess(const std::string& moduleId) { (void)moduleId; }
    // The matches waiting for the player.
    virtual void onRequestResumableMatchesSuccess(const std::string& moduleId, int count) {
        (void)moduleId;
        (void)count;
    }
    virtual void onRequestResumableMatchesFailure(const std::string& moduleId) { (void)moduleId; }
    virtual void onStartTurnbasedGameSuccess(const std::string& moduleId, TurnbasedMatch* match) {
        (void)moduleId;
        (void)match;
    }
    // Cancelled: the player backed out.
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
    // Cancelled is false when the resumed match is merely unknown to the manager, so false covers
    // more than a refusal by the platform.
    virtual void onResumeMatchFailure(const std::string& moduleId, bool cancelled) {
        (void)moduleId;
        (void)cancelled;
    }
    virtual void onSendTurndataSuccess(const std::string& moduleId, TurnbasedMatch* match) {
        (void)moduleId;
        (void)match;
    }
    // Can follow a success answer too, if the match it names is not stored; matchId may then be
    // one that getMatch does not find.
    virtual void onSendTurndataFailure(const std::string& moduleId, const std::string& matchId) {
        (void)moduleId;
        (void)matchId;
    }
    virtual void onFinishMatchSuccess(const std::string& moduleId, TurnbasedMatch* match) {
        (void)moduleId;
        (void)match;
    }
    virtual void onFinishMatchFailure(const std::string& moduleId, const std::string& matchId) {
        (void)moduleId;
        (void)matchId;
    }
    virtual void onLeaveMatchSuccess(const std::string& moduleId, TurnbasedMatch* match) {
        (void)moduleId;
        (void)match;
    }
    virtual void onLeaveMatchFailure(const std::string& moduleId, const std::string& matchId) {
        (void)moduleId;
        (void)matchId;
    }
    virtual void onCancelMatchSuccess(const std::string& moduleId, TurnbasedMatch* match) {
        (void)moduleId;
        (void)match;
    }
    virtual void onCancelMatchFailure(const std::string& moduleId, const std::string& matchId) {
        (void)moduleId;
        (void)matchId;
    }
    // Called only for a match already stored, so the pointer is not null.
    virtual void onMatchReceived(const std::string& moduleId, TurnbasedMatch* match) {
        (void)moduleId;
        (void)match;
    }
    // Carries the id alone. The manager does not erase its stored match on this answer, so
    // getMatch may still find it.
    virtual void onMatchRemoved(const std::string& moduleId, const std::string& matchId) {
        (void)moduleId;
        (void)matchId;
    }
    // The participant is looked up by player id; an invitation from a player not yet stored brings
    // no call.
    virtual void onInvitationReceived(const std::string& moduleId, MultiplayerParticipant* participant) {
        (void)moduleId;
        (void)participant;
    }
    // The text is the first string of the answer, passed on as it came.
    virtual void onInvitationRemoved(const std::string& moduleId, const std::string& text) {
        (void)moduleId;
        (void)text;
    }
};

} // namespace mvutil
